#pragma once

#include <QString>

// What the OIU part and the upgrade flow ask of the main window beyond
// IUpgraderShell: the OIU's address box, the settings file and Yes/No
// questions.
class IOiuShell {
  public:
    virtual ~IOiuShell() = default;
    // Shows "OIU IP Address:" and its box in place of the terminal's address
    // (true), or the terminal's again (false).
    virtual void ShowOiuAddress(bool show) = 0;
    virtual QString OiuAddressText() const = 0;
    // Writes the settings file's "OIU_IP".
    virtual void WriteOiuAddressSetting(const QString& address) = 0;
    // A modal question with Yes and No (question icon, the program's title);
    // true for Yes.
    virtual bool AskYesNo(const QString& text) = 0;
};

// What a contact with the OIU is for.
enum class OiuMode { ReadVersion, Restart };

// The OIU as the upgrade flow drives it.
class IOiuUnit {
  public:
    virtual ~IOiuUnit() = default;
    static constexpr OiuMode kModeReadVersion = OiuMode::ReadVersion;
    static constexpr OiuMode kModeRestart = OiuMode::Restart;
    // Contacts the OIU: read its version or restart it.
    virtual void ConnectOiu(OiuMode mode) = 0;
    // Replaces the package on the OIU when its version differs (or in
    // BOOTROM mode); sets uploadFailed on failure.
    virtual void UpdateOIUSoftware() = 0;
    // tmrConnectOIU; true when the id was the OIU's.
    virtual bool OnTimer(int id) = 0;
};

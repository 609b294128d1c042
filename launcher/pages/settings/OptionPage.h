#pragma once

#include "app/Page.h"
#include "forms/OptionValues.h"

#include <QString>
#include <array>
#include <optional>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QLineEdit;

// OPTION: the terminal's optional equipment, telephone ports TEL3 to TEL6,
// external buzzers, speed-dial buttons, GPS and diagnostic outputs and the
// option unit's IP address. Each block has its own SET and command. The page
// always reads the OPTION record afresh before it is shown.
class COptionPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kTelPorts = 4;
    static constexpr int kBuzzers = 4;
    static constexpr int kCallKinds = 4; // VOICE, AUDIO, UDI, RDI
    static constexpr int kButtons = 2;
    static constexpr int kMaxMinutes = OptionTelEntry::kMaxMinutes;
    static constexpr int kDialChars = OptionButtonEntry::kDialChars;
    static constexpr int kOctetChars = 3;
    // List positions.
    static constexpr int kOn = OptionTelEntry::kOn;     // secret code, call request and buzzers: "ON", "OFF"
    static constexpr int kHigh = OptionTelEntry::kHigh; // volume: "NORMAL", "HIGH"
    static constexpr int kTerminalOff = OptionButtonEntry::kTerminalOff;

    COptionPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

    // Fills the controls once the OPTION record is in, and reports false in
    // every case so that opening the page always reads the record again.
    bool Refresh() override;

  private:
    bool RecordHeld() const override;
    void Fill() override;
    struct TelRow {
        QComboBox* type = nullptr;
        QComboBox* secretCode = nullptr;
        QComboBox* volume = nullptr;
        QComboBox* callRequest = nullptr;
        QComboBox* callReception = nullptr;
        QLineEdit* minutes = nullptr;
    };
    struct ButtonRow {
        QComboBox* terminal = nullptr;
        QLineEdit* dial = nullptr;
    };

    void buildTelGroup();
    void buildBuzzerGroup();
    void buildButtonGroup();
    void buildGpsGroup();
    void buildDiagnosticGroup();
    void buildIpGroup();

    void onTerminalChanged(const ButtonRow& row);
    void onDialChanged(QLineEdit* dial);

    void onSetTel();
    void onSetBuzzer();
    void onSetButton();
    void onSetGps();
    void onSetDiagnostic();
    void onSetIp();

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    std::array<TelRow, kTelPorts> m_tel{};
    std::array<std::array<QComboBox*, kCallKinds>, kBuzzers> m_buzzer{};
    std::array<ButtonRow, kButtons> m_buttons{};
    QComboBox* m_gps = nullptr;
    QComboBox* m_diagnostic = nullptr;
    std::array<QLineEdit*, 4> m_ip{};
    std::array<QLineEdit*, 4> m_mask{}; // octet 1 read-only
};

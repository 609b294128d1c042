#pragma once

#include "app/Page.h"
#include "forms/ConnectionSettings.h"
#include "link/CmConnectionSequence.h"

#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class CLauncherApp;
class CLauncherDlg;
class CCMCtrl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// What the standard and streaming connection pages share: this PC's
// connection state, the list of the terminal's contexts, the connection
// settings (from a profile or typed by hand, kept in a ".conf" file), the
// connection for another LAN address and the TCP PEP switch. The pages do no
// protocol work: they ask the CM controller and redraw from its state.
class CConnectionPage : public CPage {
    Q_OBJECT
  public:
    // The control ids of one page's dialog.
    struct ControlIds {
        int status, list, update, disconnectSelected;
        std::array<int, 4> localIp;
        int multiple, profile, apnMode, apn, user, password, ipMode;
        std::array<int, 4> globalIp;
        int set, connect, pepState, pepSet;
    };
    static constexpr int kColumns = 6;
    static constexpr std::array<int, kColumns> kColumnWidths{35, 35, 120, 120, 120, 120};

    bool Refresh() override;
    // The profile list back to the single entry "Manual", selected.
    void ResetProfileList();

    QComboBox* profileList() const { return m_profile; }
    // The standard and streaming pages show one context list state: a change
    // redrawn by one of them is not redrawn by the other.
    void ShareContextListWith(CConnectionPage& twin) { twin.m_contextsDrawn = m_contextsDrawn; }

  protected:
    using Kind = ConnectionSettingsFile::Kind;

    CConnectionPage(Kind kind, int templateId, const QString& title, const ControlIds& ids, CLauncherApp& app,
                    CCMCtrl& cm, const CLauncherDlg& window, QWidget* parent);

    // The user's profile setting for this kind of connection: 0 none, 1..5
    // that profile, 6 manual.
    virtual int profileRight() const = 0;
    // The end of the construction, once the subclass's controls exist: the
    // settings file is read and the dependent controls follow it.
    void loadSettingsFile();

    virtual QString fileName() const = 0;
    virtual QString fileErrorLog() const = 0;
    virtual int fileErrorNotice() const = 0;
    // Streaming adds its rates to what is saved and sent, asks before every
    // connect and opens its own connection with its rates.
    virtual void readRates(ConnectionSettings& /*settings*/) const {}
    virtual void showRates(const ConnectionSettings& /*settings*/) {}
    virtual void fillRates(CmConnectParams& /*params*/) const {}
    virtual bool confirmConnect() { return true; }
    virtual bool connectOwn(const CmConnectParams& params);
    // Runs first in every refresh.
    virtual void refreshRates() {}
    virtual bool refreshAfterPepSet() const { return true; }

    QGroupBox* settingsGroup() const { return m_settingsGroup; }
    CLauncherApp& app() const { return m_app; }
    CCMCtrl& cm() const { return m_cm; }
    const CLauncherDlg& host() const { return m_window; }

  private:
    void buildStatusGroup(const ControlIds& ids);
    void buildSettingsGroup(const ControlIds& ids);
    void buildPepGroup(const ControlIds& ids);
    QLineEdit* octetEdit(QWidget* parent, const char* name, int index, int id, int x, int y);
    ConnectionSettings settingsFromFields() const;
    void showSettings(const ConnectionSettings& settings);

    void refreshProfileList();
    void refreshStatus();
    void refreshContextList();
    void refreshEnabling();
    void applyUserProfile();
    void refreshPep();
    QStringList rowFor(int cid) const;

    void enableSettings(bool enable);
    void onApnModeChanged();
    void onIpModeChanged();
    void onProfileChanged();
    void applyProfile(int number);
    void clearSettings();
    void onConnect();
    void onSet();
    void onDisconnectSelected();
    void onSelectionChanged();
    void onPepSet();
    // False, with notice 3, while the CM channel is down: no connection
    // request can start then.
    bool linkUpOrNotice() const;
    // Opens the connection the checked entries describe: for the PC at
    // lanOctets when given, else for this one.
    void connectWith(const ConnectionSettings& entries, const std::optional<std::array<QString, 4>>& lanOctets);

    Kind m_kind;
    CLauncherApp& m_app;
    CCMCtrl& m_cm;
    const CLauncherDlg& m_window;

    QGroupBox* m_settingsGroup = nullptr;
    QLineEdit* m_status = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_disconnectSelected = nullptr;
    std::array<QLineEdit*, 4> m_localIp{};
    QCheckBox* m_multiple = nullptr;
    QComboBox* m_profile = nullptr;
    QComboBox* m_apnMode = nullptr;
    QLineEdit* m_apn = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_ipMode = nullptr;
    std::array<QLineEdit*, 4> m_globalIp{};
    QPushButton* m_set = nullptr;
    QPushButton* m_connect = nullptr;
    QComboBox* m_pepState = nullptr;
    QPushButton* m_pepSet = nullptr;
    // The store generations the profile and context lists were drawn from.
    int m_profilesDrawn = 0;
    std::shared_ptr<int> m_contextsDrawn = std::make_shared<int>(0);
};

#pragma once

#include <QWidget>
#include <array>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Always activate" of the NETWORK page: three settings, each keeping a
// connection with one of the profiles up for a LAN address. The service and
// rates are the terminal's and are only shown.
class CAlaPage final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 198;
    static constexpr int kSettings = 3;
    // Index of "Streaming" in the service lists.
    static constexpr int kStreamingService = 1;

    CAlaPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

    // False, leaving the page as it is, until the five profiles are valid and
    // the three entries have been received.
    bool Refresh();

  private:
    struct Setting {
        QComboBox* profile = nullptr;
        std::array<QLineEdit*, 4> octets{};
        QComboBox* service = nullptr;
        QComboBox* desired = nullptr;
        QComboBox* minimum = nullptr;
        QPushButton* set = nullptr;
    };

    void buildSetting(int index);
    void resetProfileLists();
    // The address is editable only for a setting that names a profile.
    void applyEnableRule(int index);
    void onSet(int index);

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    std::array<Setting, kSettings> m_settings{};
    int m_profilesDrawn = 0; // the store's profile generation the lists show
};

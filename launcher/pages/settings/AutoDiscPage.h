#pragma once

#include "app/Page.h"
#include "forms/AutoDiscValues.h"

#include <QString>
#include <array>
#include <optional>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;

// AUTO DISCONNECT: after how many minutes the terminal ends a call or a
// connection by itself, per port and for the standard connection with its
// idle condition. The page shows the AD record of the terminal data.
class CAutoDiscPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kModeOff = AutoDiscEntries::kModeOff;
    static constexpr int kModes = AutoDiscEntries::kModes;
    static constexpr int kMaxMinutes = AutoDiscEntries::kMaxMinutes;

    CAutoDiscPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

  private:
    bool RecordHeld() const override;
    void Fill() override;
    void showStandardMinutes(int minutes);
    void onModeChosen();
    void onSet();

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    std::array<QLineEdit*, 5> m_minutes{};
    QComboBox* m_mode = nullptr;
    QLineEdit* m_standardMinutes = nullptr;
    QPushButton* m_set = nullptr;
};

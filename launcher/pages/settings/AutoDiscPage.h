#pragma once

#include "app/Page.h"

#include <QString>
#include <array>
#include <optional>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;

// What SET reads off the page: the edits as typed and the mode's list
// position.
struct AutoDiscEntries {
    std::array<QString, 5> minutesText; // HANDSET, TEL1, TEL2, ISDN, STREAM
    int modeIndex = 0;                  // 0 OFF, 1 AnyTime, 2 Send Idle, 3 Recv Idle, 4 Both Idle
    QString standardMinutesText;
};

// The values of the auto disconnect command.
struct AutoDiscValues {
    std::array<int, 5> minutes{};
    int standardMode = 0;
    int standardMinutes = 0;

    bool operator==(const AutoDiscValues&) const = default;
};

// The command values, or nothing when the page holds an illegal input. With
// the mode OFF the standard minutes are 0 whatever their edit holds.
std::optional<AutoDiscValues> AutoDiscValuesFrom(const AutoDiscEntries& entries);

// AUTO DISCONNECT: after how many minutes the terminal ends a call or a
// connection by itself, per port and for the standard connection with its
// idle condition. The page shows the AD record of the terminal data.
class CAutoDiscPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kModeOff = 0;
    static constexpr int kModes = 5;
    static constexpr int kMaxMinutes = 240;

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

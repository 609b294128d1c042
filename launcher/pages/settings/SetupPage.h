#pragma once

#include "app/Page.h"

#include <QString>
#include <optional>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;

// What the date/time SET reads off the page: the year as typed and the list
// positions, -1 where a list has no selection.
struct SetupSelections {
    QString yearText;
    int dayIndex = -1;
    int monthIndex = -1;
    int signIndex = -1; // 0 "+", 1 "-"
    int hoursIndex = -1;
    int minutesIndex = -1; // quarter hours
    int ledIndex = -1;     // 0 "ON", 1 "OFF"
};

// The values of the date/time setting command.
struct SetupValues {
    int year = 0;
    int month = 0;
    int day = 0;
    int timeOffset = 0; // quarter hours, signed
    bool panelLed = false;

    bool operator==(const SetupValues&) const = default;
};

// The command values, or nothing when the page holds an illegal input.
std::optional<SetupValues> SetupValuesFrom(const SetupSelections& selections);
// The tracking value: 0 AUTO, 1..4 GYRO with the interface at gyroIndex;
// nothing unless both lists have a selection.
std::optional<int> TrackingValueFrom(int trackingIndex, int gyroIndex);

// SETUP: the terminal's delivery date, local time offset and panel LED, and
// the antenna tracking with its gyro interface. The page shows the SETUP
// record of the terminal data and keeps nothing of its own.
class CSetupPage final : public CPage {
    Q_OBJECT
  public:
    // List positions.
    static constexpr int kSignMinus = 1;
    static constexpr int kLedOn = 0;
    static constexpr int kTrackingAuto = 0;
    static constexpr int kTrackingGyro = 1;
    static constexpr int kGyroNmea48 = 1;
    static constexpr int kGyroLan = 3;
    static constexpr int kMaxOffsetHours = 15;

    CSetupPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

    // The MERA-S1 has no LAN gyro interface: a selected "LAN" becomes
    // "NMEA(4.8K)" and the entry goes. Only once.
    void ApplySmallTerminal();

  private:
    bool RecordHeld() const override;
    void Fill() override;
    void buildDateGroup();
    void buildTrackingGroup();
    void enableGyro();
    void onSetDate();
    void onSetTracking();

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    QComboBox* m_day = nullptr;
    QComboBox* m_month = nullptr;
    QLineEdit* m_year = nullptr;
    QComboBox* m_sign = nullptr;
    QComboBox* m_hours = nullptr;
    QComboBox* m_minutes = nullptr;
    QComboBox* m_led = nullptr;
    QPushButton* m_setDate = nullptr;
    QComboBox* m_tracking = nullptr;
    QComboBox* m_gyro = nullptr;
    QPushButton* m_setTracking = nullptr;
};

#pragma once

#include "app/Page.h"
#include "forms/SetupValues.h"

#include <QString>
#include <optional>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;

// SETUP: the terminal's delivery date, local time offset and panel LED, and
// the antenna tracking with its gyro interface. The page shows the SETUP
// record of the terminal data and keeps nothing of its own.
class CSetupPage final : public CPage {
    Q_OBJECT
  public:
    // List positions.
    static constexpr int kSignMinus = SetupSelections::kSignMinus;
    static constexpr int kLedOn = SetupSelections::kLedOn;
    static constexpr int kTrackingAuto = SetupSelections::kTrackingAuto;
    static constexpr int kTrackingGyro = 1;
    static constexpr int kGyroNmea48 = 1;
    static constexpr int kGyroLan = SetupSelections::kGyroLan;
    static constexpr int kMaxOffsetHours = SetupSelections::kMaxOffsetHours;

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

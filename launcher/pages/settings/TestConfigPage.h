#pragma once

#include "app/Page.h"
#include "forms/TestConfigValues.h"

#include <QString>
#include <optional>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// TEST CONFIG: test settings of the below-deck equipment (HPA output, a test
// date, time and position) and of the antenna unit (mode, step track, fixed
// heading, azimuth and elevation, servo switch, rate sense). The page shows
// the TEST CONFIG record of the terminal data; every SET sends one command.
class CTestConfigPage final : public CPage {
    Q_OBJECT
  public:
    // List positions.
    static constexpr int kOn = TestDateTimeEntries::kOn;
    static constexpr int kOff = 1;
    static constexpr int kSouth = 1;
    static constexpr int kWest = 1;
    static constexpr int kAduModes = 3; // DEFAULT, GYRO, Test
    // Angle limits in degrees.
    static constexpr int kMaxHeading = TestAngles::kMaxHeading;
    static constexpr int kMaxAzimuth = TestAngles::kMaxAzimuth;
    static constexpr int kMaxElevation = TestAngles::kMaxElevation;

    CTestConfigPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

  private:
    using OnOffCommand = void (CIBCtrl::*)(bool);
    using AngleCommand = void (CIBCtrl::*)(int);

    void buildBdeGroup();
    void buildDateTimePositionGroup(QGroupBox* bde);
    void buildAduGroup();
    bool RecordHeld() const override;
    void Fill() override;
    QComboBox* onOffRow(QWidget* parent, const char* label, const char* comboName, int comboId, const char* buttonName,
                        int buttonId, int y, OnOffCommand command);
    QLineEdit* angleRow(QWidget* parent, const char* label, const char* editName, int editId, const char* buttonName,
                        int buttonId, int y, int maximum, AngleCommand command);
    void sendOnOff(const QComboBox* list, OnOffCommand command);
    void sendAngle(const QLineEdit* edit, int maximum, AngleCommand command);
    void onSetAduMode();
    void onSetDateTimePosition();

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    QComboBox* m_hpa = nullptr;
    QComboBox* m_day = nullptr;
    QComboBox* m_month = nullptr;
    QLineEdit* m_year = nullptr;
    QComboBox* m_hour = nullptr;
    QComboBox* m_minute = nullptr;
    QComboBox* m_second = nullptr;
    QComboBox* m_latitudeHemisphere = nullptr;
    QLineEdit* m_latitudeDegrees = nullptr;
    QLineEdit* m_latitudeMinutes = nullptr;
    QLineEdit* m_latitudeSeconds = nullptr;
    QComboBox* m_longitudeHemisphere = nullptr;
    QLineEdit* m_longitudeDegrees = nullptr;
    QLineEdit* m_longitudeMinutes = nullptr;
    QLineEdit* m_longitudeSeconds = nullptr;
    QComboBox* m_function = nullptr;
    QComboBox* m_aduMode = nullptr;
    QComboBox* m_stepTrack = nullptr;
    QLineEdit* m_heading = nullptr;
    QLineEdit* m_azimuth = nullptr;
    QLineEdit* m_elevation = nullptr;
    QComboBox* m_servoSwitch = nullptr;
    QComboBox* m_rateSense = nullptr;
};

#pragma once

#include "app/Page.h"

#include <QString>
#include <optional>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// What the date/time/position SET reads off the page: the edits as typed and
// the list positions, -1 where a list has no selection.
struct TestDateTimeEntries {
    int functionIndex = -1; // 0 "ON", 1 "OFF"
    QString yearText;
    int monthIndex = -1;
    int dayIndex = -1;
    int hourIndex = -1;
    int minuteIndex = -1;
    int secondIndex = -1;
    int latitudeHemisphereIndex = -1; // 0 "N", 1 "S"
    QString latitudeDegreesText;
    QString latitudeMinutesText;
    QString latitudeSecondsText;
    int longitudeHemisphereIndex = -1; // 0 "E", 1 "W"
    QString longitudeDegreesText;
    QString longitudeMinutesText;
    QString longitudeSecondsText;
};

// The values of the test date/time/position command.
struct TestDateTimeValues {
    bool function = false;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int latitudeSeconds = 0;  // seconds of arc, negative south
    int longitudeSeconds = 0; // seconds of arc, negative west

    bool operator==(const TestDateTimeValues&) const = default;
};

// The command values, or nothing when the page holds an illegal input.
std::optional<TestDateTimeValues> TestDateTimeValuesFrom(const TestDateTimeEntries& entries);
// A heading, azimuth or elevation edit: the number its first four characters
// start with (0 without leading digits), from 0 to maximum; nothing otherwise.
std::optional<int> TestAngleFrom(const QString& text, int maximum);

// TEST CONFIG: test settings of the below-deck equipment (HPA output, a test
// date, time and position) and of the antenna unit (mode, step track, fixed
// heading, azimuth and elevation, servo switch, rate sense). The page shows
// the TEST CONFIG record of the terminal data; every SET sends one command.
class CTestConfigPage final : public CPage {
    Q_OBJECT
  public:
    // List positions.
    static constexpr int kOn = 0;
    static constexpr int kOff = 1;
    static constexpr int kSouth = 1;
    static constexpr int kWest = 1;
    static constexpr int kAduModes = 3; // DEFAULT, GYRO, Test
    // Angle limits in degrees.
    static constexpr int kMaxHeading = 359;
    static constexpr int kMaxAzimuth = 359;
    static constexpr int kMaxElevation = 90;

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

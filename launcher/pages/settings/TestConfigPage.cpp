#include "TestConfigPage.h"

#include "app/LauncherApp.h"
#include "app/PageWidgets.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

namespace {
using PageWidgets::settingCombo;
using PageWidgets::settingEdit;
using PageWidgets::settingLabel;
constexpr int kDays = 31;
constexpr int kHours = 24;
constexpr int kMinutes = 60;

bool selected(int index, int count)
{
    return index >= 0 && index < count;
}

QStringList numbers(int first, int last)
{
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << QString::number(n);
    return list;
}

const QStringList& onOffItems()
{
    static const QStringList items{QStringLiteral("ON"), QStringLiteral("OFF")};
    return items;
}

// The degree, minute and second edits of a position show the magnitude; the
// hemisphere list carries the sign.
void showDms(int degrees, int minutes, int seconds, QLineEdit* degreesEdit, QLineEdit* minutesEdit,
             QLineEdit* secondsEdit)
{
    degreesEdit->setText(QString::number(std::abs(degrees)));
    minutesEdit->setText(QString::number(minutes));
    secondsEdit->setText(QString::number(seconds));
}
// Every row's SET button stands at the right edge of its group.
QPushButton* rowSetButton(QWidget* group, const char* name, int id, int y)
{
    return PageWidgets::setButton(group, QLatin1String(name), id, group->width() - 100, y);
}

} // namespace

CTestConfigPage::CTestConfigPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(147, QStringLiteral("TEST CONFIG"), app, parent), m_app(app), m_ib(ib)
{
    buildBdeGroup();
    buildAduGroup();
}

QComboBox* CTestConfigPage::onOffRow(QWidget* parent, const char* text, const char* comboName, int comboId,
                                     const char* buttonName, int buttonId, int y, OnOffCommand command)
{
    settingLabel(parent, QLatin1String(text), 12, y, 120);
    QComboBox* list = settingCombo(parent, comboName, comboId, onOffItems(), 140, y, 80);
    QPushButton* set = rowSetButton(parent, buttonName, buttonId, y);
    connect(set, &QPushButton::clicked, this, [this, list, command] { sendOnOff(list, command); });
    return list;
}

QLineEdit* CTestConfigPage::angleRow(QWidget* parent, const char* text, const char* editName, int editId,
                                     const char* buttonName, int buttonId, int y, int maximum, AngleCommand command)
{
    settingLabel(parent, QLatin1String(text), 12, y, 120);
    QLineEdit* angle = settingEdit(parent, editName, editId, 0, 140, y, 60);
    QPushButton* set = rowSetButton(parent, buttonName, buttonId, y);
    connect(set, &QPushButton::clicked, this, [this, angle, maximum, command] { sendAngle(angle, maximum, command); });
    return angle;
}

void CTestConfigPage::buildBdeGroup()
{
    auto* group = new QGroupBox(QStringLiteral("BDE SETTING"), this);
    group->setObjectName(QStringLiteral("bdeGroup"));
    group->setGeometry(8, kBodyTop, kWidth - 16, 232);

    m_hpa = onOffRow(group, "HPA Output", "hpaCombo", 1221, "setHpaButton", 1235, 20, &CIBCtrl::SetHpaOutput);
    buildDateTimePositionGroup(group);
}

void CTestConfigPage::buildDateTimePositionGroup(QGroupBox* bde)
{
    // A single '&' would mark a shortcut; doubled it shows as itself.
    auto* group = new QGroupBox(QStringLiteral("Date/Time && Position"), bde);
    group->setObjectName(QStringLiteral("dateTimePositionGroup"));
    group->setGeometry(8, 50, bde->width() - 16, 176);

    settingLabel(group, QStringLiteral("DATE"), 12, 22, 100);
    m_day = settingCombo(group, "dayCombo", 1222, numbers(1, kDays), 120, 22, 56);
    m_month = settingCombo(group, "monthCombo", 1223,
                           {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
                            QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
                            QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")},
                           182, 22, 70);
    m_year = settingEdit(group, "yearEdit", 1224, 0, 258, 22, 60);

    settingLabel(group, QStringLiteral("TIME"), 12, 52, 100);
    m_hour = settingCombo(group, "hourCombo", 1225, numbers(0, kHours - 1), 120, 52, 56);
    settingLabel(group, QStringLiteral(":"), 178, 52, 8);
    m_minute = settingCombo(group, "minuteCombo", 1226, numbers(0, kMinutes - 1), 188, 52, 56);
    settingLabel(group, QStringLiteral(":"), 246, 52, 8);
    m_second = settingCombo(group, "secondCombo", 1236, numbers(0, kMinutes - 1), 256, 52, 56);

    settingLabel(group, QStringLiteral("POSITION"), 12, 82, 100);
    m_latitudeHemisphere =
        settingCombo(group, "latitudeHemisphereCombo", 1228, {QStringLiteral("N"), QStringLiteral("S")}, 120, 82, 50);
    m_latitudeDegrees = settingEdit(group, "latitudeDegreesEdit", 1151, 0, 176, 82, 50);
    m_latitudeMinutes = settingEdit(group, "latitudeMinutesEdit", 1153, 0, 232, 82, 40);
    m_latitudeSeconds = settingEdit(group, "latitudeSecondsEdit", 1155, 0, 278, 82, 40);
    m_longitudeHemisphere =
        settingCombo(group, "longitudeHemisphereCombo", 1229, {QStringLiteral("E"), QStringLiteral("W")}, 120, 112, 50);
    m_longitudeDegrees = settingEdit(group, "longitudeDegreesEdit", 1152, 0, 176, 112, 50);
    m_longitudeMinutes = settingEdit(group, "longitudeMinutesEdit", 1154, 0, 232, 112, 40);
    m_longitudeSeconds = settingEdit(group, "longitudeSecondsEdit", 1156, 0, 278, 112, 40);

    settingLabel(group, QStringLiteral("FUNCTION"), 12, 142, 100);
    m_function = settingCombo(group, "functionCombo", 1227, onOffItems(), 120, 142, 80);
    QPushButton* set = rowSetButton(group, "setDateTimePositionButton", 1168, 142);
    connect(set, &QPushButton::clicked, this, &CTestConfigPage::onSetDateTimePosition);
}

void CTestConfigPage::buildAduGroup()
{
    auto* group = new QGroupBox(QStringLiteral("ADU SETTING"), this);
    group->setObjectName(QStringLiteral("aduGroup"));
    group->setGeometry(8, kBodyTop + 240, kWidth - 16, 220);

    constexpr int kRow = 28;
    int y = 20;
    settingLabel(group, QStringLiteral("ADU Mode"), 12, y, 120);
    m_aduMode = settingCombo(group, "aduModeCombo", 1230,
                             {QStringLiteral("DEFAULT"), QStringLiteral("GYRO"), QStringLiteral("Test")}, 140, y, 100);
    QPushButton* setMode = rowSetButton(group, "setAduModeButton", 1169, y);
    connect(setMode, &QPushButton::clicked, this, &CTestConfigPage::onSetAduMode);

    m_stepTrack = onOffRow(group, "Step Track", "stepTrackCombo", 1231, "setStepTrackButton", 1170, y += kRow,
                           &CIBCtrl::SetStepTrack);
    m_heading = angleRow(group, "HD(0-359)", "headingEdit", 1232, "setHeadingButton", 1171, y += kRow, kMaxHeading,
                         &CIBCtrl::SetTestHeading);
    m_azimuth = angleRow(group, "AZ(0-359)", "azimuthEdit", 1161, "setAzimuthButton", 1172, y += kRow, kMaxAzimuth,
                         &CIBCtrl::SetTestAzimuth);
    m_elevation = angleRow(group, "EL(0-90)", "elevationEdit", 1162, "setElevationButton", 1173, y += kRow,
                           kMaxElevation, &CIBCtrl::SetTestElevation);
    m_servoSwitch = onOffRow(group, "Servo SW", "servoSwitchCombo", 1233, "setServoSwitchButton", 1174, y += kRow,
                             &CIBCtrl::SetServoSwitch);
    m_rateSense = onOffRow(group, "Rate Sense", "rateSenseCombo", 1234, "setRateSenseButton", 1175, y += kRow,
                           &CIBCtrl::SetRateSense);
}

bool CTestConfigPage::RecordHeld() const
{
    return m_app.ibStore().testConfig.state == CIbStore::kCommitted;
}

void CTestConfigPage::Fill()
{
    const CIbStore::TestConfig& t = m_app.ibStore().testConfig;
    const auto onOff = [](bool on) { return on ? kOn : kOff; };

    m_hpa->setCurrentIndex(onOff(t.hpaOutput));
    m_day->setCurrentIndex(t.day - 1);
    m_month->setCurrentIndex(t.month - 1);
    m_year->setText(QString::number(t.year));
    m_hour->setCurrentIndex(t.hour);
    m_minute->setCurrentIndex(t.minute);
    m_second->setCurrentIndex(t.second);
    m_latitudeHemisphere->setCurrentIndex(t.latitudeDegrees < 0 ? kSouth : 0);
    showDms(t.latitudeDegrees, t.latitudeMinutes, t.latitudeSeconds, m_latitudeDegrees, m_latitudeMinutes,
            m_latitudeSeconds);
    m_longitudeHemisphere->setCurrentIndex(t.longitudeDegrees < 0 ? kWest : 0);
    showDms(t.longitudeDegrees, t.longitudeMinutes, t.longitudeSeconds, m_longitudeDegrees, m_longitudeMinutes,
            m_longitudeSeconds);
    m_function->setCurrentIndex(onOff(t.function));

    m_aduMode->setCurrentIndex(t.aduMode);
    m_stepTrack->setCurrentIndex(onOff(t.stepTrack));
    m_heading->setText(QString::number(t.heading));
    m_azimuth->setText(QString::number(t.azimuth));
    m_elevation->setText(QString::number(t.elevation));
    m_servoSwitch->setCurrentIndex(onOff(t.servoSwitch));
    m_rateSense->setCurrentIndex(onOff(t.rateSense));
}

void CTestConfigPage::sendOnOff(const QComboBox* list, OnOffCommand command)
{
    Submit(selected(list->currentIndex(), 2),
           [ib = &m_ib, list, command] { (ib->*command)(list->currentIndex() == kOn); });
}

void CTestConfigPage::sendAngle(const QLineEdit* angleEdit, int maximum, AngleCommand command)
{
    Submit(TestAngleFrom(angleEdit->text(), maximum), [ib = &m_ib, command](int degrees) { (ib->*command)(degrees); });
}

void CTestConfigPage::onSetAduMode()
{
    Submit(selected(m_aduMode->currentIndex(), kAduModes), [this] { m_ib.SetAduMode(m_aduMode->currentIndex()); });
}

void CTestConfigPage::onSetDateTimePosition()
{
    TestDateTimeEntries e;
    e.functionIndex = m_function->currentIndex();
    e.yearText = m_year->text();
    e.monthIndex = m_month->currentIndex();
    e.dayIndex = m_day->currentIndex();
    e.hourIndex = m_hour->currentIndex();
    e.minuteIndex = m_minute->currentIndex();
    e.secondIndex = m_second->currentIndex();
    e.latitudeHemisphereIndex = m_latitudeHemisphere->currentIndex();
    e.latitudeDegreesText = m_latitudeDegrees->text();
    e.latitudeMinutesText = m_latitudeMinutes->text();
    e.latitudeSecondsText = m_latitudeSeconds->text();
    e.longitudeHemisphereIndex = m_longitudeHemisphere->currentIndex();
    e.longitudeDegreesText = m_longitudeDegrees->text();
    e.longitudeMinutesText = m_longitudeMinutes->text();
    e.longitudeSecondsText = m_longitudeSeconds->text();
    Submit(TestDateTimeValuesFrom(e), [this](const TestDateTimeValues& values) {
        CIBCtrl::TestDateTimePosition command;
        command.function = values.function;
        command.year = values.year;
        command.month = values.month;
        command.day = values.day;
        command.hour = values.hour;
        command.minute = values.minute;
        command.second = values.second;
        command.latitudeSeconds = values.latitudeSeconds;
        command.longitudeSeconds = values.longitudeSeconds;
        m_ib.SetTestDateTimePosition(command);
    });
}

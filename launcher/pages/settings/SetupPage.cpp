#include "SetupPage.h"

#include "app/LauncherApp.h"
#include "app/PageWidgets.h"
#include "data/CmData.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "texts/SettingsTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
using PageWidgets::setButton;
using PageWidgets::settingCombo;
using PageWidgets::settingEdit;
using PageWidgets::settingLabel;
constexpr int kYearChars = SetupSelections::kYearChars;

} // namespace

CSetupPage::CSetupPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(137, QStringLiteral("SETUP"), app, parent), m_app(app), m_ib(ib)
{
    buildDateGroup();
    buildTrackingGroup();
}

void CSetupPage::buildDateGroup()
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("dateGroup"));
    group->setGeometry(8, kBodyTop, kWidth - 16, 150);

    settingLabel(group, QStringLiteral("DELIVERY DATE"), 12, 20, 120);
    m_day = settingCombo(group, "dayCombo", 1098, SettingsTexts::Days(), 140, 20, 56);
    settingLabel(group, QStringLiteral("/"), 200, 20, 8);
    m_month = settingCombo(group, "monthCombo", 1099, SettingsTexts::Months(), 212, 20, 70);
    settingLabel(group, QStringLiteral("/"), 286, 20, 8);
    m_year = settingEdit(group, "yearEdit", 1027, kYearChars, 298, 20, 56);

    settingLabel(group, QStringLiteral("LOCAL TIME"), 12, 56, 120);
    m_sign = settingCombo(group, "signCombo", 1101, SettingsTexts::OffsetSigns(), 140, 56, 44);
    m_hours = settingCombo(group, "hoursCombo", 1102, SettingsTexts::OffsetHours(), 190, 56, 56);
    settingLabel(group, QStringLiteral(":"), 250, 56, 8);
    m_minutes = settingCombo(group, "minutesCombo", 1104, SettingsTexts::OffsetMinutes(), 262, 56, 56);

    settingLabel(group, QStringLiteral("PANEL LED"), 12, 92, 120);
    m_led = settingCombo(group, "ledCombo", 1106, SettingsTexts::OnOff(), 140, 92, 70);

    m_setDate = setButton(group, "setDateButton", 1103, kWidth - 120, 112);
    connect(m_setDate, &QPushButton::clicked, this, &CSetupPage::onSetDate);
}

void CSetupPage::buildTrackingGroup()
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("trackingGroup"));
    group->setGeometry(8, kBodyTop + 160, kWidth - 16, 80);

    settingLabel(group, QStringLiteral("TRACKING"), 12, 20, 120);
    m_tracking = settingCombo(group, "trackingCombo", 1107, SettingsTexts::TrackingModes(), 140, 20, 80);
    m_gyro = settingCombo(group, "gyroCombo", 1108, SettingsTexts::GyroInterfaces(), 230, 20, 130);
    connect(m_tracking, &QComboBox::currentIndexChanged, this, &CSetupPage::enableGyro);

    m_setTracking = setButton(group, "setTrackingButton", 1109, kWidth - 120, 42);
    connect(m_setTracking, &QPushButton::clicked, this, &CSetupPage::onSetTracking);
}

bool CSetupPage::RecordHeld() const
{
    return m_app.ibStore().setup.state == CIbStore::kCommitted;
}

void CSetupPage::Fill()
{
    const CCmStore& cmStore = m_app.cmStore();
    const CIbStore& ibStore = m_app.ibStore();
    const CIbStore::Setup& setup = ibStore.setup;
    if (cmStore.model == ModelMeraS1)
        ApplySmallTerminal();

    m_day->setCurrentIndex(setup.deliveryDay - 1);
    m_month->setCurrentIndex(setup.deliveryMonth - 1);
    m_year->setText(QString::asprintf("%04d", setup.deliveryYear));

    m_sign->setCurrentIndex(setup.timeOffset < 0 ? kSignMinus : 0);
    const int quarters = std::abs(setup.timeOffset);
    m_hours->setCurrentIndex(std::min(quarters / 4, kMaxOffsetHours));
    m_minutes->setCurrentIndex(quarters % 4);

    m_led->setCurrentIndex(setup.panelLed ? kLedOn : 1);
    m_tracking->setCurrentIndex(setup.trackingAuto ? kTrackingAuto : kTrackingGyro);
    // Without "LAN" a LAN interface leaves the list without a selection.
    m_gyro->setCurrentIndex(setup.gyroInterface % 4);
    enableGyro();
}

void CSetupPage::ApplySmallTerminal()
{
    if (m_gyro->count() != kGyroLan + 1)
        return;
    if (m_gyro->currentIndex() == kGyroLan)
        m_gyro->setCurrentIndex(kGyroNmea48);
    m_gyro->removeItem(kGyroLan);
}

void CSetupPage::enableGyro()
{
    m_gyro->setEnabled(m_tracking->currentIndex() == kTrackingGyro);
}

void CSetupPage::onSetDate()
{
    SetupSelections s;
    s.yearText = m_year->text();
    s.dayIndex = m_day->currentIndex();
    s.monthIndex = m_month->currentIndex();
    s.signIndex = m_sign->currentIndex();
    s.hoursIndex = m_hours->currentIndex();
    s.minutesIndex = m_minutes->currentIndex();
    s.ledIndex = m_led->currentIndex();
    Submit(SetupValuesFrom(s),
           [this](const SetupValues& v) { m_ib.SetSetup(v.year, v.month, v.day, v.timeOffset, v.panelLed); });
}

void CSetupPage::onSetTracking()
{
    Submit(
        TrackingValueFrom(m_tracking->currentIndex(), m_gyro->currentIndex()),
        [this](int value) { m_ib.SetTracking(value); }, Reboot::Confirm);
}

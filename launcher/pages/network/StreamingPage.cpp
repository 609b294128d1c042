#include "StreamingPage.h"

#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/MessageBoxService.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "link/CMCtrl.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {
const CConnectionPage::ControlIds kIds{1248, 1246, 1168, 1237, {1056, 1059, 1061, 1062}, 1308, 1242, 1238,
                                       1249, 1250, 1161, 1239, {1055, 1057, 1058, 1060}, 1251, 1252, 1143,
                                       1167};
constexpr int kDesiredId = 1240;
constexpr int kMinimumId = 1241;
constexpr int kRate128 = 4;
constexpr int kRate256 = 5;

QComboBox* rateList(QWidget* parent, const char* name, int id, int x, int y)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setProperty("controlId", id);
    for (int rate : ConnectionSettings::kRateValues)
        list->addItem(QStringLiteral("%1K").arg(rate));
    list->setGeometry(x, y, 80, 24);
    return list;
}
} // namespace

CStreamingPage::CStreamingPage(CLauncherApp& app, CCMCtrl& cm, const CLauncherDlg& window, QWidget* parent)
    : CConnectionPage(Kind::Streaming, 135, QStringLiteral("STREAMING CONNECTION"), kIds, app, cm, window, parent)
{
    // The two rates in a frame of their own, left of SET and CONNECT.
    auto* rate = new QGroupBox(QStringLiteral("RATE"), settingsGroup());
    rate->setObjectName(QStringLiteral("rateGroup"));
    rate->setGeometry(10, 166, 336, 64);
    auto* desired = new QLabel(QStringLiteral("Desired"), rate);
    desired->setGeometry(10, 28, 56, 22);
    m_desired = rateList(rate, "desiredCombo", kDesiredId, 68, 28);
    auto* minimum = new QLabel(QStringLiteral("Minimum"), rate);
    minimum->setGeometry(164, 28, 60, 22);
    m_minimum = rateList(rate, "minimumCombo", kMinimumId, 228, 28);
    connect(m_desired, &QComboBox::activated, this, &CStreamingPage::onDesiredChanged);
    connect(m_minimum, &QComboBox::activated, this, &CStreamingPage::onMinimumChanged);
    m_desired->setCurrentIndex(0);
    m_minimum->setCurrentIndex(0);
    loadSettingsFile();
}

int CStreamingPage::profileRight() const
{
    return host().streamingRight;
}

int CStreamingPage::fileErrorNotice() const
{
    return Notice::StreamingFileOpenError;
}

void CStreamingPage::readRates(ConnectionSettings& settings) const
{
    settings.desiredRate = m_desired->currentIndex();
    settings.minimumRate = m_minimum->currentIndex();
}

void CStreamingPage::showRates(const ConnectionSettings& settings)
{
    m_desired->setCurrentIndex(settings.desiredRate < m_desired->count() ? settings.desiredRate : -1);
    m_minimum->setCurrentIndex(settings.minimumRate < m_minimum->count() ? settings.minimumRate : -1);
}

void CStreamingPage::fillRates(CmConnectParams& params) const
{
    params.desiredRate = ConnectionSettings::RateOf(m_desired->currentIndex());
    params.minimumRate = ConnectionSettings::RateOf(m_minimum->currentIndex());
}

bool CStreamingPage::confirmConnect()
{
    return app().messageBoxes().Show(this, QLatin1String(kChargingQuestion), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

bool CStreamingPage::connectOwn(const CmConnectParams& params)
{
    return cm().ConnectStreaming(params);
}

void CStreamingPage::refreshRates()
{
    // The small terminal carries at most 128 kbit/s.
    if (app().cmStore().model == ModelMeraS1 && m_desired->count() == ConnectionSettings::kRates) {
        for (QComboBox* list : {m_desired, m_minimum}) {
            if (list->currentIndex() == kRate256)
                list->setCurrentIndex(kRate128);
            list->removeItem(kRate256);
        }
    }
    const bool enabled = profileRight() != 0;
    m_desired->setEnabled(enabled);
    m_minimum->setEnabled(enabled);
}

void CStreamingPage::onDesiredChanged()
{
    if (m_desired->currentIndex() < m_minimum->currentIndex())
        m_minimum->setCurrentIndex(m_desired->currentIndex());
}

void CStreamingPage::onMinimumChanged()
{
    if (m_desired->currentIndex() < m_minimum->currentIndex())
        m_desired->setCurrentIndex(m_minimum->currentIndex());
}

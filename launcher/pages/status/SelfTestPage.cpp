#include "SelfTestPage.h"

#include "app/LauncherApp.h"
#include "app/PageWidgets.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"

#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kAdeId = 1196;
constexpr int kHandsetId = 1197;

QLineEdit* resultField(QWidget* parent, const QString& labelText, const char* name, int id, int y)
{
    PageWidgets::settingLabel(parent, labelText, 8, y, 120);
    QLineEdit* edit = PageWidgets::settingEdit(parent, QLatin1String(name), id, 0, 132, y, 160);
    edit->setText(QStringLiteral("Unknown"));
    edit->setReadOnly(true);
    return edit;
}

QString resultText(bool ok)
{
    return ok ? QStringLiteral("success") : QStringLiteral("failure detected");
}
} // namespace

CSelfTestPage::CSelfTestPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(132, QStringLiteral("SELF TEST"), parent), m_app(app), m_ib(ib)
{
    m_ade = resultField(this, QStringLiteral("ADE Comm."), "adeCommEdit", kAdeId, kBodyTop + 8);
    m_handset = resultField(this, QStringLiteral("Handset Comm."), "handsetCommEdit", kHandsetId, kBodyTop + 40);
}

bool CSelfTestPage::Refresh()
{
    const SelfTestResult& result = m_app.ibStore().selfTest;
    if (result.state != Complete) {
        m_ade->setText(QStringLiteral("Unknown"));
        m_handset->setText(QStringLiteral("Unknown"));
        return false;
    }
    m_ade->setText(resultText(result.adeOk));
    m_handset->setText(resultText(result.handsetOk));
    return true;
}

void CSelfTestPage::Open()
{
    // The record's arrival shows the page while its button is still selected.
    if (Refresh())
        show();
    else
        m_ib.RequestSelfTest();
}

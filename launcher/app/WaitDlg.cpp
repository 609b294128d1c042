#include "WaitDlg.h"

#include "core/Messages.h"
#include "core/TimerService.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

CWaitDlg::CWaitDlg(ITimerService& timers, QWidget* parent) : QDialog(parent), m_timers(timers)
{
    setObjectName(QStringLiteral("waitDlg"));
    setWindowTitle(QStringLiteral("KRO Launcher V2"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Please wait..."), this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    setFixedSize(220, 80);
}

void CWaitDlg::Run()
{
    m_running = true;
    m_timers.SetTimer(TimerIds::WaitLimit, kLimitMs);
    exec();
    m_timers.KillTimer(TimerIds::WaitLimit);
    m_running = false;
}

void CWaitDlg::OnTimer(int id)
{
    if (id == TimerIds::WaitLimit && m_running)
        reject();
}

void CWaitDlg::PostMessageToSelf(int message)
{
    QCoreApplication::postEvent(this, new CPostedMessage(message, 0, 0));
}

void CWaitDlg::customEvent(QEvent* event)
{
    if (event->type() == CPostedMessage::eventType() &&
        static_cast<CPostedMessage*>(event)->message() == UM_CLOSE_WAIT) {
        if (m_running)
            reject();
        return;
    }
    QDialog::customEvent(event);
}

void CWaitDlg::reject()
{
    m_timers.KillTimer(TimerIds::WaitLimit);
    QDialog::reject();
}

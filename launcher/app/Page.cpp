#include "Page.h"

#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/PageKeyboard.h"
#include "core/Notices.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

CPage::CPage(int templateId, const QString& title, QWidget* parent) : QWidget(parent), m_templateId(templateId)
{
    setProperty("templateId", templateId);
    setGeometry(kX, kY, kWidth, kHeight);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("pageTitle"));
    QFont big = heading->font();
    big.setPointSize(15);
    big.setBold(true);
    heading->setFont(big);
    heading->setGeometry(8, 4, kWidth - 16, 30);
    hide();
}

CPage::CPage(int templateId, const QString& title, CLauncherApp& app, QWidget* parent)
    : CPage(templateId, title, parent)
{
    m_app = &app;
}

bool CPage::Refresh()
{
    if (!RecordHeld())
        return false;
    Fill();
    return true;
}

void CPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    PageKeyboard::NameFields(this);
    PageKeyboard::OrderTabs(this);
}

void CPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && isAncestorOf(button) && button->isEnabled()) {
            event->accept();
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

CLauncherApp& CPage::app() const
{
    Q_ASSERT(m_app); // a settings page is built with the application
    return *m_app;
}

bool PageSubmit::Accept(CLauncherApp& app, QWidget* page, bool legal, Reboot reboot)
{
    if (reboot == Reboot::ConfirmFirst && !app.ConfirmReboot(page))
        return false;
    if (!legal) {
        app.mainWindow()->PostNotice(Notice::IllegalInput);
        return false;
    }
    return reboot != Reboot::Confirm || app.ConfirmReboot(page);
}

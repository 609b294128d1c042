#include "RomClearPage.h"

#include "app/LauncherApp.h"
#include "app/MessageBoxService.h"
#include "ibproto/IBCtrl.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

CRomClearPage::CRomClearPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(148, QStringLiteral("ROM CLEAR"), parent), m_app(app), m_ib(ib)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("romClearGroup"));
    group->setGeometry(8, kBodyTop, kWidth - 16, 70);

    m_target = new QComboBox(group);
    m_target->setObjectName(QStringLiteral("clearTargetCombo"));
    m_target->setProperty("controlId", 1194);
    m_target->addItems({QStringLiteral("ALARM PACK"), QStringLiteral("ALL")});
    m_target->setCurrentIndex(kAlarmPack);
    m_target->setGeometry(12, 24, 160, 24);

    auto* clear = new QPushButton(QStringLiteral("CLEAR"), group);
    clear->setObjectName(QStringLiteral("clearButton"));
    clear->setProperty("controlId", 1195);
    clear->setGeometry(190, 23, 80, 26);
    connect(clear, &QPushButton::clicked, this, &CRomClearPage::onClear);
}

void CRomClearPage::onClear()
{
    const int target = m_target->currentIndex();
    if (target != kAlarmPack && target != kAll)
        return;
    if (m_app.messageBoxes().Show(this, QStringLiteral("Sure ?"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (target == kAlarmPack)
        m_ib.ClearAlarmPackRom();
    else
        m_ib.ClearAllRom();
}

#include "app/frmUpgrade.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QString frmUpgrade::Text()
{
    return QStringLiteral("If terminal is not connected to your PC, connect it. If the voice and IP packet service are "
                          "connected to the network, disconnect these services.\r\n");
}

frmUpgrade::frmUpgrade(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_now(new QRadioButton(QStringLiteral("&Complete upgrade now"), this)),
      m_later(new QRadioButton(QStringLiteral("Complete &upgrade later"), this))
{
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowTitle(QStringLiteral("Skylan Darudiza"));
    setModal(true);
    auto* text = new QLabel(Text().trimmed(), this);
    text->setObjectName(QStringLiteral("lblText"));
    text->setWordWrap(true);
    m_now->setObjectName(QStringLiteral("optNow"));
    m_later->setObjectName(QStringLiteral("optLater"));
    m_now->setChecked(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmUpgrade::cmdOK_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_now);
    layout->addWidget(m_later);
    layout->addWidget(ok, 0, Qt::AlignRight);
    setFixedWidth(380);
}

void frmUpgrade::cmdOK_Click()
{
    blnExitApplication = !m_now->isChecked();
    accept();
}

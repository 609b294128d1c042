#include "BdeIpDlg.h"

#include "app/MessageBoxService.h"
#include "link/TerminalAddressFile.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CBdeIpDlg::CBdeIpDlg(const QString& programDir, IMessageBoxService& boxes, QWidget* parent)
    : QDialog(parent), m_programDir(programDir), m_boxes(boxes)
{
    setObjectName(QStringLiteral("bdeIpDlg"));
    setWindowTitle(QStringLiteral("Please input BDE IP"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            row->addWidget(new QLabel(QStringLiteral("."), this));
        m_octets[i] = new QLineEdit(this);
        m_octets[i]->setObjectName(QStringLiteral("octet%1").arg(i + 1));
        m_octets[i]->setProperty("controlId", 1148 + i);
        m_octets[i]->setMaxLength(3);
        m_octets[i]->setFixedWidth(48);
        row->addWidget(m_octets[i]);
    }
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBdeIpDlg::TryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CBdeIpDlg::IsPrivate(int a, int b)
{
    return a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

bool CBdeIpDlg::TryAccept()
{
    int octets[4];
    for (int i = 0; i < 4; ++i)
        octets[i] = m_octets[i]->text().toInt() & 0xFF;
    if (!IsPrivate(octets[0], octets[1])) {
        m_boxes.Show(this, QStringLiteral("Outside range"), MB_OK);
        return false;
    }
    if (!TerminalAddressFile::Save(m_programDir, octets[0], octets[1], octets[2], octets[3])) {
        m_boxes.Show(this, QStringLiteral("Write error."), MB_OK);
        return false;
    }
    accept();
    return true;
}

#include "Page.h"

#include <QLabel>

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

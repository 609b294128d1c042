#include "AboutDlg.h"

#include "BuildInfo.h"
#include "app/Bitmaps.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDlg"));
    setWindowTitle(QStringLiteral("About KROL"));
    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(Bitmaps::Load(Bitmaps::kLogo).scaled(64, 16, Qt::KeepAspectRatio));
    grid->addWidget(icon, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("KRO Launcher V2"), this), 0, 1);
    auto* version = new QLineEdit(FileVersionText(), this);
    version->setObjectName(QStringLiteral("fileVersionEdit"));
    version->setReadOnly(true);
    auto* date = new QLineEdit(BuildDateText(), this);
    date->setObjectName(QStringLiteral("buildDateEdit"));
    date->setReadOnly(true);
    grid->addWidget(version, 1, 1);
    grid->addWidget(date, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 3, 0, 1, 2);
}

QString CAboutDlg::FileVersionText()
{
    return QString::asprintf("%d.%d.%d.%d", BuildInfo::kVersionMajor, BuildInfo::kVersionMinor,
                             BuildInfo::kVersionPatch, BuildInfo::kVersionBuild);
}

QString CAboutDlg::BuildDateText(int day, int month, int year)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* name = month >= 1 && month <= 12 ? months[month - 1] : "???";
    return QString::asprintf("%2d/%s/%d", day, name, year);
}

QString CAboutDlg::BuildDateText()
{
    return BuildDateText(BuildInfo::kBuildDay, BuildInfo::kBuildMonth, BuildInfo::kBuildYear);
}

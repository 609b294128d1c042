#include "StandardPage.h"

#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "core/Notices.h"

namespace {
const CConnectionPage::ControlIds kIds{1049, 1026, 1051, 1050, {1029, 1030, 1031, 1032}, 1307, 1055, 1052,
                                       1027, 1028, 1053, 1054, {1247, 1248, 1249, 1250}, 1056, 1059, 1143,
                                       1167};
} // namespace

CStandardPage::CStandardPage(CLauncherApp& app, CCMCtrl& cm, const CLauncherDlg& window, QWidget* parent)
    : CConnectionPage(Kind::Standard, 134, QStringLiteral("STANDARD CONNECTION"), kIds, app, cm, window, parent)
{
    loadSettingsFile();
}

int CStandardPage::profileRight() const
{
    return host().standardRight;
}

int CStandardPage::fileErrorNotice() const
{
    return Notice::StandardFileOpenError;
}

#include "ExportPage.h"

#include "app/FileDialogService.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "core/Notices.h"
#include "transfer/file/SettingsFile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace {

using namespace SettingsFile;

const char* const kDefaultNames[kSelections] = {"all",  "setup",    "portctrl", "port",
                                                "user", "autodisc", "network",  "option"};
const QString kFilter = QStringLiteral("KRO Launcher data(*.zld)|*.zld||");

} // namespace

CExportPage::CExportPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent)
    : CPage(144, QStringLiteral("EXPORT"), parent), m_app(app), m_cm(cm), m_ib(ib)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("exportGroup"));
    group->setGeometry(8, kBodyTop, kWidth - 16, 90);

    m_selection = new QComboBox(group);
    m_selection->setObjectName(QStringLiteral("selectionCombo"));
    m_selection->setProperty("controlId", 1198);
    m_selection->addItems(SelectionNames());
    m_selection->setGeometry(20, 30, 220, 26);
    m_selection->setCurrentIndex(All);

    m_export = new QPushButton(QStringLiteral("EXPORT"), group);
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setProperty("controlId", 1199);
    m_export->setGeometry(kWidth - 130, 30, 90, 26);
    connect(m_export, &QPushButton::clicked, this, &CExportPage::OnExport);
}

void CExportPage::RemoveOptionEntry()
{
    if (m_selection->count() != kSelections)
        return;
    if (m_selection->currentIndex() == Option)
        m_selection->setCurrentIndex(Network);
    m_selection->removeItem(Option);
}

void CExportPage::OnExport()
{
    const int selection = m_selection->currentIndex();
    if (selection < 0 || selection >= kSelections)
        return;
    const bool requested = RequestMissingForExport(m_app.terminalData(), m_cm, m_ib, selection);
    m_pendingSelection = selection;
    if (!requested)
        ContinueExport();
}

void CExportPage::ContinueExport()
{
    if (m_pendingSelection == kNoExport)
        return;
    if (!ExportSelectionReady(m_app.terminalData(), m_pendingSelection))
        return;
    const int selection = m_pendingSelection;
    // Notifications that arrive while the dialog is open find nothing waiting.
    m_pendingSelection = kNoExport;
    const QString path =
        m_app.fileDialogs().SaveFileName(this, QLatin1String(kDefaultNames[selection]), QStringLiteral("zld"), kFilter);
    if (path.isEmpty())
        return;
    writeFile(selection, path);
}

void CExportPage::writeFile(int selection, const QString& path)
{
    switch (WriteExportFile(m_app.terminalData(), selection, path)) {
    case ExportWriteResult::Written:
        break;
    case ExportWriteResult::OpenError:
        m_app.mainWindow()->PostNotice(Notice::ExportFileOpenError);
        break;
    case ExportWriteResult::WriteError:
        m_app.mainWindow()->PostNotice(Notice::ExportFileWriteError);
        break;
    }
}

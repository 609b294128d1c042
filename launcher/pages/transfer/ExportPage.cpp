#include "ExportPage.h"

#include "app/FileDialogService.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "core/EventLog.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "transfer/SettingsFile.h"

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
    const ExportRequests requests = RequestMissingForExport(m_app.cmStore(), m_app.ibStore(), m_cm, m_ib, selection);
    if (requests.filterListRefused) {
        m_pendingSelection = kNoExport;
        failForFilterList();
        return;
    }
    // With the board away its records were refused (notice 3), not asked
    // for: nothing is left waiting to open the save dialog when they come.
    if (requests.requested && !m_ib.IsConnected()) {
        m_pendingSelection = kNoExport;
        m_app.eventLog().Write(LOG_NORMAL, QStringLiteral("Export cancelled"));
        return;
    }
    m_pendingSelection = selection;
    if (!requests.requested)
        ContinueExport();
}

void CExportPage::CancelExport()
{
    ++m_cancellations;
    if (m_pendingSelection == kNoExport)
        return;
    m_pendingSelection = kNoExport;
    m_app.eventLog().Write(LOG_NORMAL, QStringLiteral("Export cancelled"));
}

void CExportPage::OnCmLinkLost()
{
    if (m_pendingSelection == kNoExport || !ExportNeedsFilterList(m_pendingSelection) || m_app.cmStore().filtersRead)
        return;
    m_pendingSelection = kNoExport;
    failForFilterList();
}

void CExportPage::failForFilterList()
{
    m_app.eventLog().Write(LOG_NORMAL, QStringLiteral("Export cancelled, packet filter list not read"));
    m_app.mainWindow()->PostNotice(Notice::ExportFilterListNotRead);
}

void CExportPage::ContinueExport()
{
    if (m_pendingSelection == kNoExport)
        return;
    if (!ExportSelectionReady(m_app.cmStore(), m_app.ibStore(), m_pendingSelection))
        return;
    const int selection = m_pendingSelection;
    // Notifications that arrive while the dialog is open find nothing waiting.
    m_pendingSelection = kNoExport;
    const int cancellations = m_cancellations;
    const QString path =
        m_app.fileDialogs().SaveFileName(this, QLatin1String(kDefaultNames[selection]), QStringLiteral("zld"), kFilter);
    if (path.isEmpty())
        return;
    // A link loss or a logout while the dialog was open: the store may have
    // been emptied meanwhile, and nobody may be logged in any more.
    if (cancellations != m_cancellations || !ExportSelectionReady(m_app.cmStore(), m_app.ibStore(), selection)) {
        m_app.eventLog().Write(LOG_NORMAL, QStringLiteral("Export cancelled"));
        return;
    }
    writeFile(selection, path);
}

void CExportPage::writeFile(int selection, const QString& path)
{
    switch (WriteExportFile(m_app.cmStore(), m_app.ibStore(), selection, path)) {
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

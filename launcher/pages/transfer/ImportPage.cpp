#include "ImportPage.h"
#include "SettingsDiffDialog.h"

#include "app/FileDialogService.h"
#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/MessageBoxService.h"
#include "core/EventLog.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
const QString kFilter = QStringLiteral("KRO Launcher data(*.zld)|*.zld||");
} // namespace

CImportPage::CImportPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent)
    : CPage(145, QStringLiteral("IMPORT"), parent), m_app(app), m_ib(ib), m_cm(cm), m_commands(ib, cm),
      m_restoreTarget(m_commands), m_reader(m_restoreTarget, app.cmStore(), app.ibStore())
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("importGroup"));
    group->setGeometry(8, kBodyTop, kWidth - 16, kHeight - kBodyTop - 8);

    auto* fileLabel = new QLabel(QStringLiteral("File"), group);
    fileLabel->setGeometry(12, 20, 40, 24);
    m_path = new QLineEdit(group);
    m_path->setObjectName(QStringLiteral("pathEdit"));
    m_path->setProperty("controlId", 1200);
    m_path->setMaxLength(kPathChars);
    m_path->setGeometry(56, 20, 380, 24);

    m_browse = new QPushButton(QStringLiteral("Browse..."), group);
    m_browse->setObjectName(QStringLiteral("browseButton"));
    m_browse->setProperty("controlId", 1201);
    m_browse->setGeometry(444, 20, 110, 24);
    connect(m_browse, &QPushButton::clicked, this, &CImportPage::OnBrowse);

    m_import = new QPushButton(QStringLiteral("IMPORT"), group);
    m_import->setObjectName(QStringLiteral("importButton"));
    m_import->setProperty("controlId", 1202);
    m_import->setGeometry(444, 56, 110, 26);
    connect(m_import, &QPushButton::clicked, this, &CImportPage::OnImport);

    // Beside IMPORT: what differs, and restoring only what is chosen.
    m_diff = new QPushButton(QStringLiteral("DIFF"), group);
    m_diff->setObjectName(QStringLiteral("diffButton"));
    m_diff->setAccessibleName(QStringLiteral("DIFF"));
    m_diff->setGeometry(326, 56, 110, 26);
    connect(m_diff, &QPushButton::clicked, this, &CImportPage::OnDiff);
    m_diffDialog = new CSettingsDiffDialog(app, cm, ib, this);
    connect(m_diffDialog, &CSettingsDiffDialog::restoreRequested, this, &CImportPage::RestoreChosen);

    m_progress = new QListWidget(group);
    m_progress->setObjectName(QStringLiteral("progressList"));
    m_progress->setProperty("controlId", 1257);
    m_progress->setSelectionMode(QAbstractItemView::NoSelection);
    m_progress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_progress->setGeometry(12, 92, kWidth - 40, kHeight - kBodyTop - 120);

    // Collects the answers until the terminal acknowledges the end.
    m_results = new QListWidget(group);
    m_results->setObjectName(QStringLiteral("resultList"));
    m_results->setProperty("controlId", 1272);
    m_results->hide();

    CGrowth::of(this).follow(group, CGrowth::Wider | CGrowth::Taller);
    CGrowth::of(group)
        .follow(m_path, CGrowth::Wider)
        .follow(m_browse, CGrowth::MoveRight)
        .follow(m_import, CGrowth::MoveRight)
        .follow(m_diff, CGrowth::MoveRight)
        .follow(m_progress, CGrowth::Wider | CGrowth::Taller);
}

void CImportPage::Clear()
{
    // A result held for the operator stays until it has been seen.
    if (!m_heldSummary.isEmpty())
        return;
    m_path->clear();
    m_progress->clear();
}

void CImportPage::ShowHeldResult()
{
    if (m_heldSummary.isEmpty())
        return;
    const QString summary = m_heldSummary;
    m_heldSummary.clear();
    m_app.messageBoxes().Show(this, summary, MB_OK | MB_ICONINFORMATION);
}

void CImportPage::OnBrowse()
{
    const QString path = m_app.fileDialogs().OpenFileName(this, QStringLiteral("zld"), kFilter);
    if (path.isEmpty())
        return;
    m_path->setText(path);
    m_progress->clear();
}

bool CImportPage::beginImport()
{
    m_committed = false;
    m_refused = false;
    m_systemRebootNeeded = false;
    m_results->clear();
    if (m_path->text().isEmpty()) {
        m_app.mainWindow()->PostNotice(Notice::IllegalInput);
        return false;
    }
    // Without the board the import cannot begin: nothing of the file may go
    // out, the packet filters on the module's channel included.
    if (!m_ib.IsConnected()) {
        m_app.mainWindow()->PostNotice(Notice::NotConnected);
        return false;
    }
    return true;
}

void CImportPage::OnImport()
{
    if (!beginImport())
        return;
    if (!m_app.ConfirmReboot(this))
        return;
    m_progress->clear();
    QFile file(m_path->text());
    if (!file.open(QIODevice::ReadOnly)) {
        m_app.mainWindow()->PostNotice(Notice::ImportFileOpenError);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    sendImport(bytes, std::nullopt);
}

void CImportPage::sendImport(const QByteArray& bytes, std::optional<std::set<int>> users)
{
    m_heldSummary.clear();
    m_commands.ResetSeries();
    m_restoreTarget.SetUsers(std::move(users));
    m_ib.BeginImport();
    m_running = true;
    m_reader.Read(bytes);
    m_progress->addItems(m_reader.progress());
    m_results->addItems(m_reader.results());
    m_committed = m_reader.committed();
    m_systemRebootNeeded = m_reader.systemRebootNeeded();
    m_ib.EndImport();
}

void CImportPage::AddReplyLine(int number, QStringView result, QStringView extra)
{
    if (result != u"OK")
        m_refused = true;
    if (number == ImportReplies::kBeginImport) {
        m_progress->addItem(QStringLiteral("Start"));
        return;
    }
    if (number == ImportReplies::kEndImport) {
        m_progress->addItem(QStringLiteral("Complete"));
        return;
    }
    m_results->addItem(ImportReplyLine(number, result, extra));
}

void CImportPage::ShowImportResult()
{
    finishWhenDone();
}

void CImportPage::OnIbLinkLost()
{
    finishWhenDone();
}

void CImportPage::finishWhenDone()
{
    if (!m_running)
        return;
    const CIBCtrl::ImportState state = m_ib.importState();
    if (state == CIBCtrl::ImportState::Open)
        return;
    // The summary tells the operator to close the launcher: the filter table
    // must have been stored by then.
    if (m_commands.series() == CImportCommands::Series::Started && m_cm.FilterSeriesRunning())
        return;
    m_running = false;
    // "42" refused: its "Complete" is listed, and no summary follows.
    if (state == CIBCtrl::ImportState::EndRefused)
        return;
    const ImportEnding ending = ImportEndingLines(m_commands.series(), m_cm.filterSeriesResult(),
                                                  state == CIBCtrl::ImportState::Cut, m_ib.importUnanswered());
    m_results->addItems(ending.lines);
    if (ending.failed)
        m_refused = true;
    if (m_results->count() > 0) {
        m_progress->addItem(QStringLiteral("Result:"));
        for (int i = 0; i < m_results->count(); ++i)
            m_progress->addItem(m_results->item(i)->text());
    }
    const QString summary = ImportSummaryText(m_committed, m_refused, m_systemRebootNeeded);
    m_app.eventLog().Write(LOG_NORMAL, QString(summary).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (!m_app.mainWindow()->IsLoggedIn()) {
        m_heldSummary = summary;
        return;
    }
    m_app.messageBoxes().Show(this, summary, MB_OK | MB_ICONINFORMATION);
}

void CImportPage::OnDiff()
{
    if (m_path->text().isEmpty()) {
        m_app.mainWindow()->PostNotice(Notice::IllegalInput);
        return;
    }
    m_diffDialog->SetFile(m_path->text());
    m_diffDialog->ShowOver(this);
    m_diffDialog->OnCompare();
}

void CImportPage::ContinueDiff()
{
    m_diffDialog->ContinueCompare();
}

void CImportPage::RestoreChosen(const RestoreChoice& choice)
{
    if (!beginImport())
        return;
    QFile file(m_path->text());
    if (!file.open(QIODevice::ReadOnly)) {
        m_app.mainWindow()->PostNotice(Notice::ImportFileOpenError);
        return;
    }
    const RestorePlan plan = PlanRestore(file.readAll(), choice, m_app.cmStore(), m_app.ibStore());
    file.close();
    if (!plan.refusal.isEmpty()) {
        m_app.eventLog().Write(LOG_NORMAL,
                               QStringLiteral("%1: %2").arg(Notices::FormatNotice(plan.notice), plan.refusal));
        m_app.mainWindow()->PostNotice(plan.notice);
        return;
    }
    if (!m_app.ConfirmReboot(this))
        return;
    m_diffDialog->hide();
    m_progress->clear();
    sendImport(plan.file, plan.users);
}

#include "SettingsDiffDialog.h"

#include "app/FileDialogService.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "core/EventLog.h"
#include "core/Notices.h"
#include "core/TimerIds.h"
#include "core/TimerService.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "link/ReplyLimits.h"
#include "transfer/SettingsExport.h"
#include "transfer/SettingsFile.h"

#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
const QString kFilter = QStringLiteral("KRO Launcher data(*.zld)|*.zld||");
constexpr int kSectionRole = Qt::UserRole;
constexpr int kUserRole = Qt::UserRole + 1;
// As long as an import waits for the board's next answer.
constexpr int kQuietMs = ReplyLimits::kImportReplyMs;
} // namespace

CSettingsDiffDialog::CSettingsDiffDialog(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent)
    : QDialog(parent), m_app(app), m_cm(cm), m_ib(ib)
{
    setObjectName(QStringLiteral("settingsDiffDialog"));
    setWindowTitle(QStringLiteral("DIFF"));
    setAccessibleName(QStringLiteral("DIFF"));
    setFont(parent ? parent->font() : font());
    resize(760, 520);
    auto* grid = new QGridLayout(this);

    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("diffFileLabel"));
    grid->addWidget(m_fileLabel, 0, 0, 1, 4);

    m_againstTerminal = new QRadioButton(QStringLiteral("&Terminal"), this);
    m_againstTerminal->setObjectName(QStringLiteral("againstTerminalRadio"));
    m_againstTerminal->setChecked(true);
    m_againstFile = new QRadioButton(QStringLiteral("&Second file"), this);
    m_againstFile->setObjectName(QStringLiteral("againstFileRadio"));
    m_secondPath = new QLineEdit(this);
    m_secondPath->setObjectName(QStringLiteral("secondPathEdit"));
    m_secondPath->setAccessibleName(QStringLiteral("Second file"));
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QStringLiteral("secondBrowseButton"));
    grid->addWidget(m_againstTerminal, 1, 0);
    grid->addWidget(m_againstFile, 2, 0);
    grid->addWidget(m_secondPath, 2, 1, 1, 2);
    grid->addWidget(m_browse, 2, 3);

    m_compare = new QPushButton(QStringLiteral("&COMPARE"), this);
    m_compare->setObjectName(QStringLiteral("compareButton"));
    grid->addWidget(m_compare, 1, 3);

    m_rows = new QTreeWidget(this);
    m_rows->setObjectName(QStringLiteral("diffTree"));
    m_rows->setAccessibleName(QStringLiteral("Differences"));
    m_rows->setHeaderLabels(
        {QStringLiteral("PAGE"), QStringLiteral("FIELD"), QStringLiteral("FILE"), QStringLiteral("NOW")});
    m_rows->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->addWidget(m_rows, 3, 0, 1, 4);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("diffStatusLabel"));
    m_status->setWordWrap(true);
    grid->addWidget(m_status, 4, 0, 1, 3);
    m_restore = new QPushButton(QStringLiteral("&RESTORE CHOSEN"), this);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    m_restore->setEnabled(false);
    grid->addWidget(m_restore, 4, 3);

    connect(m_compare, &QPushButton::clicked, this, &CSettingsDiffDialog::OnCompare);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QString path = m_app.fileDialogs().OpenFileName(this, QStringLiteral("zld"), kFilter);
        if (path.isEmpty())
            return;
        m_secondPath->setText(path);
        m_againstFile->setChecked(true);
    });
    connect(m_restore, &QPushButton::clicked, this, [this] { emit restoreRequested(Chosen()); });
    // A ticked section ticks its users, as it restores them all.
    connect(m_rows, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0 || item->parent())
            return;
        for (int i = 0; i < item->childCount(); ++i)
            if (item->child(i)->data(0, kUserRole).toInt() > 0)
                item->child(i)->setCheckState(0, item->checkState(0));
    });
}

void CSettingsDiffDialog::SetFile(const QString& path)
{
    m_file = path;
    m_fileLabel->setText(QStringLiteral("FILE: %1").arg(path));
    m_rows->clear();
    m_status->clear();
    m_restore->setEnabled(false);
}

void CSettingsDiffDialog::ShowOver(QWidget* owner)
{
    QWidget* window = owner ? owner->window() : nullptr;
    if (window && parentWidget() != window)
        setParent(window, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    show();
    if (window)
        move(pos() + window->frameGeometry().center() - frameGeometry().center());
    raise();
    activateWindow();
}

void CSettingsDiffDialog::fail(int notice, const QString& detail)
{
    if (m_waitingFor >= 0)
        m_app.timers().KillTimer(TimerIds::DiffReplyLimit);
    m_waitingFor = -1;
    m_rows->clear();
    m_restore->setEnabled(false);
    const QString text = detail.isEmpty() ? Notices::FormatNotice(notice)
                                          : Notices::FormatNotice(notice) + QStringLiteral(": ") + detail;
    m_status->setText(text);
    m_app.eventLog().Write(LOG_NORMAL, QStringLiteral("Settings diff: %1").arg(text));
    m_app.mainWindow()->PostNotice(notice);
}

void CSettingsDiffDialog::OnReplyLimit()
{
    if (m_waitingFor < 0) {
        m_app.timers().KillTimer(TimerIds::DiffReplyLimit);
        return;
    }
    fail(Notice::DiffNoAnswer);
}

void CSettingsDiffDialog::OnCompare()
{
    if (m_waitingFor >= 0)
        m_app.timers().KillTimer(TimerIds::DiffReplyLimit);
    m_waitingFor = -1;
    QFile file(m_file);
    if (m_file.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        fail(Notice::SettingsFileUnreadable, m_file);
        return;
    }
    m_fileBytes = file.readAll();
    const SettingsDiff::ParsedFile parsed = SettingsDiff::Parse(m_fileBytes);
    if (!parsed.ok()) {
        fail(Notice::SettingsFileUnreadable, parsed.error);
        return;
    }
    if (m_againstFile->isChecked()) {
        QFile second(m_secondPath->text());
        if (m_secondPath->text().isEmpty() || !second.open(QIODevice::ReadOnly)) {
            fail(Notice::SettingsFileUnreadable, m_secondPath->text());
            return;
        }
        showResult(SettingsDiff::Compare(parsed, SettingsDiff::Parse(second.readAll())));
        return;
    }
    if (!m_ib.IsConnected()) {
        fail(Notice::NotConnected);
        return;
    }
    // What the terminal holds now, read afresh: an import or another PC may
    // have changed it since the store last heard of it.
    const int selection = parsed.selection;
    ForgetSettingsForExport(m_app.ibStore(), selection);
    const ExportRequests requests = RequestMissingForExport(m_app.cmStore(), m_app.ibStore(), m_cm, m_ib, selection);
    if (requests.filterListRefused) {
        fail(Notice::ExportFilterListNotRead);
        return;
    }
    m_waitingFor = selection;
    m_rows->clear();
    m_restore->setEnabled(false);
    m_status->setText(QStringLiteral("Reading the terminal's settings..."));
    m_app.timers().SetTimer(TimerIds::DiffReplyLimit, kQuietMs);
    ContinueCompare();
}

void CSettingsDiffDialog::ContinueCompare()
{
    if (m_waitingFor < 0)
        return;
    // Each answer starts the quiet time again.
    m_app.timers().SetTimer(TimerIds::DiffReplyLimit, kQuietMs);
    if (!ExportSelectionReady(m_app.cmStore(), m_app.ibStore(), m_waitingFor))
        return;
    m_app.timers().KillTimer(TimerIds::DiffReplyLimit);
    const int selection = m_waitingFor;
    m_waitingFor = -1;
    const std::optional<QByteArray> now = SettingsFile::Write(m_app.cmStore(), m_app.ibStore(), selection);
    showResult(
        SettingsDiff::Compare(SettingsDiff::Parse(m_fileBytes), SettingsDiff::Parse(now.value_or(QByteArray()))));
}

void CSettingsDiffDialog::showResult(const SettingsDiff::Result& result)
{
    m_rows->clear();
    if (!result.refusal.isEmpty()) {
        fail(result.notice, result.refusal);
        return;
    }
    // One item per section, its rows beneath; a user's rows under that user.
    std::map<int, QTreeWidgetItem*> sections;
    std::map<int, QTreeWidgetItem*> users;
    for (const SettingsDiff::Row& row : result.rows) {
        QTreeWidgetItem*& section = sections[row.section];
        if (!section) {
            section = new QTreeWidgetItem(m_rows, {SettingsFile::SelectionNames()[row.section]});
            section->setData(0, kSectionRole, row.section);
            section->setFlags(section->flags() | Qt::ItemIsUserCheckable);
            section->setCheckState(0, Qt::Unchecked);
            section->setExpanded(true);
        }
        QTreeWidgetItem* parent = section;
        if (row.user > 0) {
            QTreeWidgetItem*& user = users[row.user];
            if (!user) {
                user = new QTreeWidgetItem(section, {QStringLiteral("User %1").arg(row.user)});
                user->setData(0, kUserRole, row.user);
                user->setFlags(user->flags() | Qt::ItemIsUserCheckable);
                user->setCheckState(0, Qt::Unchecked);
                user->setExpanded(true);
            }
            parent = user;
        }
        new QTreeWidgetItem(parent, {row.page, row.field, row.oldValue, row.newValue});
    }
    const auto count = static_cast<int>(result.rows.size());
    m_status->setText(count == 0   ? QStringLiteral("no differences")
                      : count == 1 ? QStringLiteral("1 difference")
                                   : QStringLiteral("%1 differences").arg(count));
    m_restore->setEnabled(count > 0);
    m_app.eventLog().Write(LOG_NORMAL, QStringLiteral("Settings diff: %1").arg(m_status->text()));
}

RestoreChoice CSettingsDiffDialog::Chosen() const
{
    RestoreChoice choice;
    for (int i = 0; i < m_rows->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* section = m_rows->topLevelItem(i);
        if (section->checkState(0) == Qt::Checked) {
            choice.sections.insert(section->data(0, kSectionRole).toInt());
            continue;
        }
        for (int k = 0; k < section->childCount(); ++k) {
            const QTreeWidgetItem* user = section->child(k);
            if (user->data(0, kUserRole).toInt() > 0 && user->checkState(0) == Qt::Checked)
                choice.users.insert(user->data(0, kUserRole).toInt());
        }
    }
    return choice;
}

#include "AlarmPackPage.h"

#include "app/FileDialogService.h"
#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/PageWidgets.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "texts/AlarmPackTexts.h"
#include "util/TextFile.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {
using PageWidgets::setId;
constexpr int kVersionListId = 1218;
constexpr int kSnapshotComboId = 1219;
constexpr int kFileId = 1204;
constexpr int kParameterListId = 1220;
constexpr int kVersionListHeight = 160;
constexpr int kParameterWidth = 300;
constexpr int kValueWidth = 200;

QTreeWidget* parameterValueList(QWidget* parent, const char* name, int id, int y, int height)
{
    auto* list = new QTreeWidget(parent);
    setId(list, name, id);
    list->setGeometry(8, y, CPage::kWidth - 16, height);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows); // full-row select
    list->setHeaderLabels({QStringLiteral("PARAMETER"), QStringLiteral("VALUE")});
    list->setColumnWidth(0, kParameterWidth);
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(1, kValueWidth);
    return list;
}

void fillRows(QTreeWidget* list, const QList<AlarmPackTexts::Row>& rows)
{
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const AlarmPackTexts::Row& row : rows)
        items << new QTreeWidgetItem(QStringList{row.label, row.value});
    list->addTopLevelItems(items);
}
} // namespace

CAlarmPackPage::CAlarmPackPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(133, QStringLiteral("ALARM PACK"), parent), m_app(app), m_ib(ib)
{
    // A dialog resource doubles the ampersand; a plain label shows it as is.
    auto* versionsLabel = new QLabel(QStringLiteral("SERIAL NO. & MAINTENANCE NO."), this);
    versionsLabel->setObjectName(QStringLiteral("versionsLabel"));
    versionsLabel->setGeometry(8, kBodyTop, 300, 20);
    m_versions = parameterValueList(this, "versionList", kVersionListId, kBodyTop + 22, kVersionListHeight);

    const int y = kBodyTop + 22 + kVersionListHeight + 10;
    m_snapshots = new QComboBox(this);
    setId(m_snapshots, "snapshotCombo", kSnapshotComboId);
    m_snapshots->setGeometry(8, y, 280, 24);
    m_snapshots->addItem(QStringLiteral("CURRENT"));
    connect(m_snapshots, &QComboBox::currentIndexChanged, this, &CAlarmPackPage::showSnapshot);

    m_file = new QPushButton(QStringLiteral("FILE"), this);
    setId(m_file, "fileButton", kFileId);
    m_file->setGeometry(kWidth - 88, y - 1, 80, 26);
    connect(m_file, &QPushButton::clicked, this, &CAlarmPackPage::onFile);

    const int listTop = y + 34;
    m_parameters = parameterValueList(this, "parameterList", kParameterListId, listTop, kHeight - 8 - listTop);
    // The versions are a fixed few: only the snapshot's parameters take the height.
    CGrowth::of(this)
        .follow(m_versions, CGrowth::Wider)
        .follow(m_file, CGrowth::MoveRight)
        .follow(m_parameters, CGrowth::Wider | CGrowth::Taller);
}

bool CAlarmPackPage::Refresh()
{
    const CCmStore& cmStore = m_app.cmStore();
    const CIbStore& ibStore = m_app.ibStore();
    if (ibStore.versions.state == Complete)
        fillRows(m_versions, AlarmPackTexts::ListedVersionRows(ibStore.versions, systemVersion(), cmStore.model));
    if (ibStore.alarmPackState != Complete)
        return false;
    {
        const QSignalBlocker quiet(m_snapshots);
        m_snapshots->clear();
        m_snapshots->addItems(AlarmPackTexts::SnapshotChoices(ibStore.alarmPackCurrent, ibStore.alarmPackLogged));
        m_snapshots->setCurrentIndex(0);
    }
    showSnapshot(0);
    return true;
}

void CAlarmPackPage::Open()
{
    // The record's arrival shows the page while its button is still selected.
    if (m_app.ibStore().alarmPackState == Complete) {
        m_ib.RequestAlarmPack(1);
        return;
    }
    m_ib.RequestVersions();
    m_ib.RequestAlarmPack(0);
}

void CAlarmPackPage::showSnapshot(int index)
{
    const CCmStore& cmStore = m_app.cmStore();
    const CIbStore& ibStore = m_app.ibStore();
    if (index < 0 || index > AlarmPackTexts::kLogged)
        return;
    const CIbStore::AlarmPackEntry& entry =
        index == 0 ? ibStore.alarmPackCurrent : ibStore.alarmPackLogged[size_t(index - 1)];
    fillRows(m_parameters, AlarmPackTexts::ParameterRows(entry, cmStore.model));
}

void CAlarmPackPage::onFile()
{
    const QString path = m_app.fileDialogs().SaveFileName(this, QStringLiteral("alarmpack"), QStringLiteral("txt"),
                                                          QStringLiteral("Alarmpack data(*.txt)|*.txt||"));
    if (path.isEmpty())
        return;
    const CCmStore& cmStore = m_app.cmStore();
    const CIbStore& ibStore = m_app.ibStore();
    // A file that cannot be created is skipped without a word.
    TextFile::Write(path, AlarmPackTexts::ExportText(ibStore.versions, systemVersion(), ibStore.alarmPackCurrent,
                                                     ibStore.alarmPackLogged, cmStore.model));
}

QString CAlarmPackPage::systemVersion() const
{
    const CLauncherDlg* window = m_app.mainWindow();
    return window ? window->SystemVersion() : QString();
}

#include "UserRegPage.h"

#include "app/ColumnFit.h"
#include "app/FileDialogService.h"
#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/PageWidgets.h"
#include "data/IbStore.h"
#include "forms/UserRegTable.h"
#include "ibproto/IBCtrl.h"
#include "util/TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

namespace {
using PageWidgets::button;
using PageWidgets::label;
using PageWidgets::setId;
constexpr int kListId = 1104;
constexpr int kNumberId = 1107;
constexpr int kNameId = 1105;
constexpr int kCodeId = 1106;
constexpr int kStandardId = 1143;
constexpr int kStreamingId = 1144;
constexpr int kMultiId = 1306;
constexpr int kSetId = 1108;
constexpr int kDeleteId = 1109;
constexpr int kFileId = 1110;
constexpr int kListHeight = 300;

} // namespace

CUserRegPage::CUserRegPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(140, QStringLiteral("USER REGISTRATION"), app, parent), m_app(app), m_ib(ib)
{
    buildList();
    buildEditor();
    CGrowth::of(this).moveDownFrom(kBodyTop + kListHeight + 1).follow(m_list, CGrowth::Wider | CGrowth::Taller);
}

void CUserRegPage::buildList()
{
    m_list = new QTreeWidget(this);
    setId(m_list, "userList", kListId);
    m_list->setGeometry(8, kBodyTop, kWidth - 16, kListHeight);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_list->setHeaderLabels({QStringLiteral("NO."), QStringLiteral("LEVEL"), QStringLiteral("USER"),
                             QStringLiteral("CODE"), QStringLiteral("Standard"), QStringLiteral("Streaming"),
                             QStringLiteral("Single/Multi")});
    CColumnFit::install(m_list, {60, 70, 80, 60, 90, 90, 80});
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CUserRegPage::onRowSelected);
}

void CUserRegPage::buildEditor()
{
    int y = kBodyTop + kListHeight + 12;
    label(this, QStringLiteral("NO."), 8, y, 30);
    m_number = new QLineEdit(this);
    setId(m_number, "numberEdit", kNumberId);
    m_number->setReadOnly(true);
    m_number->setGeometry(40, y, 40, 22);

    label(this, QStringLiteral("USER"), 92, y, 40);
    m_name = new QLineEdit(this);
    setId(m_name, "nameEdit", kNameId);
    m_name->setMaxLength(UserRegTable::kNameChars);
    m_name->setGeometry(134, y, 110, 22);

    label(this, QStringLiteral("CODE"), 256, y, 40);
    m_code = new QLineEdit(this);
    setId(m_code, "codeEdit", kCodeId);
    m_code->setEchoMode(QLineEdit::Password);
    m_code->setMaxLength(UserRegTable::kCodeChars);
    m_code->setGeometry(298, y, 60, 22);

    m_multi = new QCheckBox(QStringLiteral("MULTI"), this);
    setId(m_multi, "multiCheck", kMultiId);
    m_multi->setGeometry(376, y, 80, 22);

    y += 34;
    auto* profileGroup = new QGroupBox(QStringLiteral("Profile"), this);
    profileGroup->setGeometry(8, y, 360, 64);
    label(profileGroup, QStringLiteral("Standard"), 8, 26, 64);
    m_standard = PageWidgets::settingCombo(profileGroup, "standardCombo", kStandardId, {}, 74, 24, 100);
    label(profileGroup, QStringLiteral("Streaming"), 184, 26, 70);
    m_streaming = PageWidgets::settingCombo(profileGroup, "streamingCombo", kStreamingId, {}, 254, 24, 100);

    y += 20;
    m_set = button(this, QStringLiteral("SET"), "setButton", kSetId, 380, y);
    m_delete = button(this, QStringLiteral("DELETE"), "deleteButton", kDeleteId, 466, y);
    m_file = button(this, QStringLiteral("FILE"), "fileButton", kFileId, 466, y + 40);
    connect(m_set, &QPushButton::clicked, this, &CUserRegPage::onSet);
    connect(m_delete, &QPushButton::clicked, this, &CUserRegPage::onDelete);
    connect(m_file, &QPushButton::clicked, this, &CUserRegPage::onFile);
}

bool CUserRegPage::RecordHeld() const
{
    // The rows name the users' profiles: all of them must be in as well.
    const CIbStore& ibStore = m_app.ibStore();
    if (ibStore.userRegState != CIbStore::kCommitted)
        return false;
    for (int n = 1; n <= CIbStore::kProfiles; ++n)
        if (!ibStore.profiles[size_t(n)].valid)
            return false;
    return true;
}

void CUserRegPage::Fill()
{
    const CIbStore& ibStore = m_app.ibStore();
    if (m_profilesDrawn != ibStore.profilesGeneration) {
        m_profilesDrawn = ibStore.profilesGeneration;
        m_standard->clear();
        m_streaming->clear();
    }
    if (m_standard->count() == 0)
        fillProfileChoices();

    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        QList<QTreeWidgetItem*> rows;
        for (int n = 1; n <= CIbStore::kUserSlots; ++n)
            rows << new QTreeWidgetItem(UserRegTable::RowTexts(n, ibStore.users[size_t(n)], ibStore.profiles));
        m_list->addTopLevelItems(rows);
    }
    m_list->setFocus();
    if (QTreeWidgetItem* row = m_list->topLevelItem(m_rememberedRow))
        m_list->setCurrentItem(row);
    m_list->doItemsLayout(); // the scroll range, also while the page is hidden
    m_list->verticalScrollBar()->setValue(m_rememberedScroll);
}

void CUserRegPage::fillProfileChoices()
{
    const QStringList choices = UserRegTable::ProfileChoices(m_app.ibStore().profiles);
    for (QComboBox* box : {m_standard, m_streaming}) {
        box->addItems(choices);
        box->setCurrentIndex(0);
    }
}

void CUserRegPage::ResetPosition()
{
    m_rememberedRow = 0;
    m_rememberedScroll = 0;
    clearFields();
}

void CUserRegPage::clearFields()
{
    m_number->clear();
    m_name->clear();
    m_code->clear();
}

void CUserRegPage::onRowSelected()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* row = selected.first();
    const std::optional<int> number = UserRegTable::SlotNumber(row->text(0));
    if (!number)
        return;
    const CIbStore::UserSlot& slot = m_app.ibStore().users[size_t(*number)];
    m_number->setText(row->text(0));
    m_name->setText(slot.level != 0 ? slot.name : QString());
    m_code->setText(slot.level != 0 ? slot.code : QString());
    // The slot's own settings pick the entries, not the names in its row:
    // profiles may share a name or have none, and SET must keep what the
    // terminal holds.
    m_standard->setCurrentIndex(std::clamp(slot.standardRight, 0, UserRegTable::kManual));
    m_streaming->setCurrentIndex(std::clamp(slot.streamingRight, 0, UserRegTable::kManual));
    m_multi->setChecked(slot.multiRight);
    m_rememberedRow = m_list->indexOfTopLevelItem(row);
}

void CUserRegPage::rememberScrollPosition()
{
    m_rememberedScroll = m_list->verticalScrollBar()->value();
}

void CUserRegPage::onSet()
{
    rememberScrollPosition();
    UserRegTable::Form form;
    form.number = m_number->text();
    form.name = m_name->text();
    form.code = m_code->text();
    form.standardSetting = m_standard->currentIndex();
    form.streamingSetting = m_streaming->currentIndex();
    form.multi = m_multi->isChecked();
    Submit(UserRegTable::RegistrationFrom(form, m_app.ibStore().users), [this](const UserRegTable::Registration& user) {
        m_ib.SetUser(user.number, user.name, user.code, user.standardSetting, user.streamingSetting, user.multi);
    });
}

void CUserRegPage::onDelete()
{
    rememberScrollPosition();
    Submit(UserRegTable::SlotNumber(m_number->text()), [this](int number) { m_ib.DeleteUser(number); });
}

void CUserRegPage::onFile()
{
    const QString path = m_app.fileDialogs().SaveFileName(this, QStringLiteral("userreg"), QStringLiteral("txt"),
                                                          QStringLiteral("User data(*.txt)|*.txt||"));
    if (path.isEmpty())
        return;
    const CIbStore& ibStore = m_app.ibStore();
    // A file that cannot be created is skipped without a word.
    TextFile::Write(path, UserRegTable::ExportText(ibStore.users, ibStore.profiles));
}

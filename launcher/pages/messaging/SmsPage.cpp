#include "SmsPage.h"

#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/CMCtrl.h"
#include "pages/messaging/SmsSubPages.h"
#include "sms/SmsCodec.h"
#include "util/TerminalText.h"

#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <algorithm>

namespace {
QString messageText(const SmsMessage& message)
{
    return SmsCodec::SmsToDisplayText(message.ucs2, message.ucs2Text, message.codes);
}

// The address and the text as the list shows them; the text keeps its line
// breaks for the text view.
QStringList cellsOf(const SmsMessage& message)
{
    return {TerminalText::Shown(message.address),
            TerminalText::Shown(messageText(message), TerminalText::LineBreaks::Keep)};
}
} // namespace

CSmsPage::CSmsPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent)
    : CPage(136, QStringLiteral("SMS"), parent), m_app(app), m_cm(cm), m_ib(ib)
{
    m_selector = new QComboBox(this);
    m_selector->setObjectName(QStringLiteral("smsSelector"));
    m_selector->setProperty("controlId", 1242);
    m_selector->addItems({QStringLiteral("New Message"), QStringLiteral("Inbox"), QStringLiteral("Sent"),
                          QStringLiteral("Draft"), QStringLiteral("Setting and Information")});
    m_selector->setGeometry(8, kBodyTop, 220, 24);
    m_reload = new QPushButton(QStringLiteral("RELOAD"), this);
    m_reload->setObjectName(QStringLiteral("reloadButton"));
    m_reload->setProperty("controlId", 1167);
    m_reload->setGeometry(kWidth - 108, kBodyTop, 100, 26);

    ReloadLocalSettings();
    m_new = new CSmsNewPage(*this);
    m_inbox = new CSmsListPage(*this, CSmsListPage::Kind::Inbox);
    m_sent = new CSmsListPage(*this, CSmsListPage::Kind::Sent);
    m_draft = new CSmsListPage(*this, CSmsListPage::Kind::Draft);
    m_setting = new CSmsSettingPage(*this);
    CGrowth::of(this).follow(m_reload, CGrowth::MoveRight);
    for (QWidget* sub : std::initializer_list<QWidget*>{m_new, m_inbox, m_sent, m_draft, m_setting})
        CGrowth::of(this).follow(sub, CGrowth::Wider | CGrowth::Taller);

    connect(m_selector, &QComboBox::activated, this, &CSmsPage::SelectSubPage);
    connect(m_reload, &QPushButton::clicked, this, [this] {
        m_cm.ReadSms();
        m_cm.ReadPhonebook();
    });
    m_setting->ShowLocalSettings();
    m_new->UpdateCounter();
    SelectSubPage(Inbox);
}

QString CSmsPage::localSettingsPath() const
{
    return m_app.programDir() + QLatin1String(SmsLocalSettings::kFileName);
}

void CSmsPage::ReloadLocalSettings()
{
    m_local = SmsLocalSettings::Load(localSettingsPath());
}

void CSmsPage::SelectSubPage(int index)
{
    if (index < 0 || index >= SubPageCount)
        return;
    m_selector->setCurrentIndex(index);
    const std::array<QWidget*, SubPageCount> subPages{m_new, m_inbox, m_sent, m_draft, m_setting};
    for (QWidget* sub : subPages)
        sub->hide();
    subPages[size_t(index)]->show();
}

int CSmsPage::currentSubPage() const
{
    return m_selector->currentIndex();
}

int CSmsPage::used() const
{
    return m_app.cmStore().SmsUsedForReaders();
}

int CSmsPage::total() const
{
    return m_app.cmStore().SmsTotalForReaders();
}

bool CSmsPage::hasRoom() const
{
    return used() >= 0 && total() >= 0 && used() < total();
}

QString CSmsPage::phonebookNumber(int item) const
{
    return item >= 0 && item < m_phonebookNumbers.size() ? m_phonebookNumbers[item] : QString();
}

void CSmsPage::ShowNotice(int code) const
{
    m_app.mainWindow()->PostNotice(code);
}

void CSmsPage::OpenNewMessage(const QString& to, const QString& text, const QString& overwriteIndex, bool showOverwrite,
                              bool overwrite)
{
    m_new->Prepare(to, text, overwriteIndex, showOverwrite, overwrite);
    SelectSubPage(NewMessage);
}

void CSmsPage::ClearNewMessage()
{
    m_new->Clear();
}

void CSmsPage::EnableActions(bool enable)
{
    m_new->EnableActions(enable);
    for (CSmsListPage* page : {m_inbox, m_sent, m_draft})
        page->EnableActions(enable);
    m_setting->EnableActions(enable);
    m_setting->ShowCapacity(used(), total());
}

bool CSmsPage::Refresh()
{
    if (m_app.cmLinkUp) {
        refreshPhonebook();
        m_setting->ShowCapacity(used(), total());
        if (used() >= 0 && total() >= 0)
            m_new->SetCapacityState(hasRoom());
        refreshLists();
    }
    bool complete = false;
    if (m_app.ibStore().smsSettings.state == CIbStore::kCommitted) {
        m_setting->ShowNetworkSettings();
        complete = true;
    }
    ReloadLocalSettings();
    m_setting->ShowLocalSettings();
    return complete;
}

void CSmsPage::refreshPhonebook()
{
    const CCmStore& cmStore = m_app.cmStore();
    QStringList items;
    m_phonebookNumbers.clear();
    const int capacity = cmStore.PhonebookCapacityForReaders();
    for (int index = 1; index <= capacity && index <= CCmStore::kPhonebookSlots; ++index) {
        const PhonebookEntry& entry = cmStore.phonebook[size_t(index)];
        if (entry.number.isEmpty())
            continue;
        items << (entry.name.isEmpty() ? entry.number : entry.name);
        m_phonebookNumbers << entry.number;
    }
    m_new->SetPhonebook(items);
}

void CSmsPage::refreshLists()
{
    const CCmStore& cmStore = m_app.cmStore();
    for (CSmsListPage* page : {m_inbox, m_sent, m_draft})
        page->ClearList();
    std::vector<int> received;
    for (int index = 1; index <= total() && index <= CCmStore::kSmsSlots; ++index) {
        const SmsMessage& message = cmStore.sms[size_t(index)];
        if (!message.present)
            continue;
        switch (message.status) {
        case SmsMessage::StoredUnsent:
            m_draft->AddRow(index, cellsOf(message));
            break;
        case SmsMessage::StoredSent:
            m_sent->AddRow(index, cellsOf(message));
            break;
        default:
            received.push_back(index);
            break;
        }
    }
    if (const CCMCtrl::UnconfirmedSms& unconfirmed = m_cm.unconfirmedSms(); unconfirmed.present)
        m_draft->AddRow(CSmsListPage::kUnconfirmedIndex,
                        {TerminalText::Shown(unconfirmed.number),
                         TerminalText::Shown(messageText(unconfirmed.message), TerminalText::LineBreaks::Keep)},
                        CSmsListPage::kMaybeSentMark);
    // Newest first; messages of the same time keep their storage order.
    std::stable_sort(received.begin(), received.end(),
                     [&](int a, int b) { return cmStore.sms[size_t(a)].time > cmStore.sms[size_t(b)].time; });
    const QLocale c = QLocale::c();
    for (int index : received) {
        const SmsMessage& message = cmStore.sms[size_t(index)];
        m_inbox->AddRow(index, QStringList{c.toString(message.time, QStringLiteral("HH:mm:ss dd/MMM/yyyy"))} +
                                   cellsOf(message));
    }
}

#include "SmsSubPages.h"

#include "app/ColumnFit.h"
#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/MessageBoxService.h"
#include "app/Page.h"
#include "app/PageWidgets.h"
#include "core/EventLog.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "pages/messaging/SmsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace {
template <typename T> T* make(QWidget* parent, const char* name, int id, int x, int y, int w, int h)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setProperty("controlId", id);
    widget->setGeometry(x, y, w, h);
    return widget;
}

QPushButton* button(QWidget* parent, const QString& text, const char* name, int id, int x, int y)
{
    auto* b = make<QPushButton>(parent, name, id, x, y, 100, 26);
    b->setText(text);
    return b;
}

constexpr int kLabelWidth = 90;

// A sub-page fills the SMS page under its drop-down; its controls are placed
// for that size and grow from it.
void placeSubPage(QWidget* sub)
{
    sub->setGeometry(0, CSmsPage::kSubPageTop, CPage::kWidth, CPage::kHeight - CSmsPage::kSubPageTop);
}

// The multi-line edits hold line feeds; the display form of a message has CR LF.
QString forEdit(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

constexpr int kStorageIndexLimit = 254;
constexpr int kIndexRole = Qt::UserRole;
constexpr int kTextRole = Qt::UserRole + 1; // the message without the row's mark
} // namespace

// ---- New Message --------------------------------------------------------------

CSmsNewPage::CSmsNewPage(CSmsPage& host) : QWidget(&host), m_host(host)
{
    placeSubPage(this);
    PageWidgets::label(this, QStringLiteral("To:"), 8, 8, kLabelWidth);
    m_to = make<QLineEdit>(this, "toEdit", 1063, 100, 8, 200, 22);
    m_to->setMaxLength(20);
    QLabel* phonebookLabel = PageWidgets::label(this, QStringLiteral("Refer to Phonebook"), 310, 8, 130);
    m_phonebook = make<QComboBox>(this, "phonebookCombo", 1064, 440, 8, 140, 24);
    PageWidgets::label(this, QStringLiteral("Text"), 8, 40, kLabelWidth);
    m_text = make<QPlainTextEdit>(this, "textEdit", 1027, 100, 40, 480, 200);
    m_count = make<QLineEdit>(this, "countEdit", 1070, 100, 248, 60, 22);
    m_count->setReadOnly(true);
    PageWidgets::label(this, QStringLiteral("/"), 166, 248, 10);
    m_max = make<QLineEdit>(this, "maxEdit", 1028, 180, 248, 60, 22);
    m_max->setReadOnly(true);
    m_count->setAccessibleName(QStringLiteral("Text length"));
    m_max->setAccessibleName(QStringLiteral("Text length limit"));
    m_overwrite = make<QCheckBox>(this, "overwriteCheck", 1066, 260, 248, 120, 22);
    m_overwrite->setText(QStringLiteral("Overwrite"));
    m_overwrite->hide();
    m_overwriteIndex = make<QLineEdit>(this, "overwriteIndexEdit", 1097, 0, 0, 0, 0);
    m_overwriteIndex->hide();
    m_clear = button(this, QStringLiteral("CLEAR"), "clearButton", 1067, 260, 290);
    m_save = button(this, QStringLiteral("SAVE"), "saveButton", 1068, 370, 290);
    m_send = button(this, QStringLiteral("SEND"), "sendButton", 1069, 480, 290);
    CGrowth::of(this)
        .moveDownFrom(m_count->y())
        .follow(m_text, CGrowth::Wider | CGrowth::Taller)
        .follow(phonebookLabel, CGrowth::MoveRight)
        .follow(m_phonebook, CGrowth::MoveRight);
    for (QPushButton* b : {m_clear, m_save, m_send})
        CGrowth::of(this).follow(b, CGrowth::MoveRight);

    connect(m_text, &QPlainTextEdit::textChanged, this, &CSmsNewPage::UpdateCounter);
    connect(m_phonebook, &QComboBox::activated, this, &CSmsNewPage::onPhonebookChosen);
    connect(m_to, &QLineEdit::textChanged, this, &CSmsNewPage::onToChanged);
    connect(m_clear, &QPushButton::clicked, this, &CSmsNewPage::Clear);
    connect(m_save, &QPushButton::clicked, this, &CSmsNewPage::onSave);
    connect(m_send, &QPushButton::clicked, this, &CSmsNewPage::onSend);
}

void CSmsNewPage::UpdateCounter()
{
    if (m_updatingCounter)
        return;
    const int max = SmsCompose::MaxCount(m_host.localSettings());
    m_max->setText(QString::number(max));
    const SmsCompose::Counted counted = SmsCompose::Count(m_text->toPlainText(), max);
    if (counted.cut) {
        m_updatingCounter = true;
        m_text->setPlainText(counted.text);
        m_text->moveCursor(QTextCursor::End);
        m_updatingCounter = false;
    }
    m_count->setText(QString::number(counted.count));
}

void CSmsNewPage::Prepare(const QString& to, const QString& text, const QString& overwriteIndex, bool showOverwrite,
                          bool overwrite)
{
    m_to->setText(to);
    m_phonebook->setCurrentIndex(-1);
    m_text->setPlainText(forEdit(text));
    m_overwriteIndex->setText(overwriteIndex);
    m_overwrite->setChecked(overwrite);
    m_overwrite->setVisible(showOverwrite);
    UpdateCounter();
}

void CSmsNewPage::Clear()
{
    m_overwriteIndex->clear();
    m_to->clear();
    m_text->clear();
    m_overwrite->setChecked(false);
    m_overwrite->hide();
    UpdateCounter();
}

void CSmsNewPage::SetPhonebook(const QStringList& items)
{
    m_phonebook->clear();
    m_phonebook->addItems(items);
    m_phonebook->setCurrentIndex(-1);
}

void CSmsNewPage::SetCapacityState(bool room)
{
    m_to->setEnabled(room);
    m_text->setEnabled(room);
    m_phonebook->setEnabled(room);
    m_save->setEnabled(room);
    m_send->setEnabled(room);
    m_save->setText(room ? QStringLiteral("SAVE") : QStringLiteral("DATA"));
    m_send->setText(room ? QStringLiteral("SEND") : QStringLiteral("FULL"));
}

void CSmsNewPage::EnableActions(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_text, m_to, m_phonebook, m_save, m_send})
        w->setEnabled(enable);
}

void CSmsNewPage::onPhonebookChosen(int index)
{
    m_to->setText(m_host.phonebookNumber(index));
}

void CSmsNewPage::onToChanged()
{
    if (m_to->text() != m_host.phonebookNumber(m_phonebook->currentIndex()))
        m_phonebook->setCurrentIndex(-1);
}

int CSmsNewPage::overwriteIndex() const
{
    if (!m_overwrite->isChecked())
        return 0;
    bool ok = false;
    const int index = m_overwriteIndex->text().toInt(&ok);
    return ok && index >= 0 && index <= kStorageIndexLimit ? index : 0;
}

SmsMessage CSmsNewPage::composedMessage(bool appendSignature) const
{
    const SmsCompose::Composed composed =
        SmsCompose::Compose(m_text->toPlainText(), m_host.localSettings(), appendSignature, &m_host.app().eventLog());
    SmsMessage message;
    message.ucs2 = composed.ucs2;
    message.codes = composed.codes;
    message.ucs2Text = composed.ucs2Text;
    message.length = composed.length;
    return message;
}

void CSmsNewPage::onSave()
{
    PageSubmit::Submit(m_host.app(), this, SmsCompose::IsNumber(m_to->text()), [this] {
        if (m_to->text().isEmpty() && m_text->toPlainText().isEmpty())
            return;
        const SmsMessage message = composedMessage(false);
        m_host.EnableActions(false);
        // A save that cannot start would leave the page without its buttons.
        if (!m_host.cm().SaveSms(overwriteIndex(), SmsMessage::StoredUnsent, message, m_to->text()))
            m_host.EnableActions(true);
    });
}

void CSmsNewPage::onSend()
{
    const QString to = m_to->text();
    PageSubmit::Submit(m_host.app(), this, !to.isEmpty() && SmsCompose::IsNumber(to), [this, &to] {
        const SmsMessage message = composedMessage(true);
        m_host.EnableActions(false);
        if (!m_host.cm().SendSms(overwriteIndex(), message, to))
            m_host.EnableActions(true);
    });
}

// ---- Inbox, Sent, Draft --------------------------------------------------------

namespace {
struct ListLayout {
    QStringList columns;
    QList<int> widths;
    int numberId;
    const char* numberLabel;
    int shownId;
    const char* first; // REPLY, RESEND, EDIT
    std::array<int, 3> buttonIds;
};

ListLayout layoutOf(CSmsListPage::Kind kind)
{
    switch (kind) {
    case CSmsListPage::Kind::Inbox:
        return {{QStringLiteral("Date"), QStringLiteral("Number"), QStringLiteral("Message")},
                {155, 120, 250},
                1071,
                "From",
                1095,
                "REPLY",
                {1072, 1073, 1074}};
    case CSmsListPage::Kind::Sent:
        return {{QStringLiteral("Number"), QStringLiteral("Message")},
                {120, 400},
                1075,
                "To",
                1094,
                "RESEND",
                {1076, 1077, 1078}};
    case CSmsListPage::Kind::Draft:
        break;
    }
    return {{QStringLiteral("Number"), QStringLiteral("Message")},
            {120, 400},
            1079,
            "To",
            1096,
            "EDIT",
            {1080, 1081, 1082}};
}
} // namespace

CSmsListPage::CSmsListPage(CSmsPage& host, Kind kind) : QWidget(&host), m_host(host), m_kind(kind)
{
    placeSubPage(this);
    const ListLayout layout = layoutOf(kind);
    m_list = make<QTreeWidget>(this, "messageList", 1026, 8, 0, 576, 200);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels(layout.columns);
    CColumnFit::install(m_list, {layout.widths.begin(), layout.widths.end()});
    PageWidgets::label(this, QLatin1String(layout.numberLabel), 8, 210, kLabelWidth);
    m_number = make<QLineEdit>(this, "numberEdit", layout.numberId, 100, 210, 200, 22);
    m_number->setReadOnly(kind == Kind::Inbox);
    int y = 240;
    if (kind == Kind::Inbox) {
        PageWidgets::label(this, QStringLiteral("Date"), 8, y, kLabelWidth);
        m_date = make<QLineEdit>(this, "dateEdit", 1027, 100, y, 200, 22);
        m_date->setReadOnly(true);
        y += 30;
    }
    PageWidgets::label(this, QStringLiteral("Text"), 8, y, kLabelWidth);
    m_text = make<QPlainTextEdit>(this, "textEdit", kind == Kind::Inbox ? 1028 : 1027, 100, y, 480, 120);
    m_text->setReadOnly(kind == Kind::Inbox);
    m_shownIndex = make<QLineEdit>(this, "shownIndexEdit", layout.shownId, 0, 0, 0, 0);
    m_shownIndex->hide();
    const int buttonsY = y + 130;
    m_first = button(this, QLatin1String(layout.first), "firstButton", layout.buttonIds[0], 260, buttonsY);
    m_forward = button(this, QStringLiteral("FORWARD"), "forwardButton", layout.buttonIds[1], 370, buttonsY);
    m_delete = button(this, QStringLiteral("DELETE"), "deleteButton", layout.buttonIds[2], 480, buttonsY);
    for (QPushButton* b : {m_first, m_forward, m_delete})
        b->setEnabled(false);
    // The list takes the height; the message under it the width.
    CGrowth::of(this)
        .moveDownFrom(m_number->y())
        .follow(m_list, CGrowth::Wider | CGrowth::Taller)
        .follow(m_text, CGrowth::Wider);
    for (QPushButton* b : {m_first, m_forward, m_delete})
        CGrowth::of(this).follow(b, CGrowth::MoveRight);

    connect(m_list, &QTreeWidget::currentItemChanged, this, &CSmsListPage::onItemChanged);
    connect(m_first, &QPushButton::clicked, this, &CSmsListPage::onFirst);
    connect(m_forward, &QPushButton::clicked, this, &CSmsListPage::onForward);
    connect(m_delete, &QPushButton::clicked, this, &CSmsListPage::onDelete);
}

void CSmsListPage::ClearList()
{
    m_list->clear();
    m_number->clear();
    if (m_date)
        m_date->clear();
    m_text->clear();
    m_shownIndex->clear();
    m_list->setEnabled(true);
    // Nothing is shown any more: nothing to act on.
    for (QPushButton* b : {m_first, m_forward, m_delete})
        b->setEnabled(false);
    // The list takes the height; the message under it the width.
    CGrowth::of(this)
        .moveDownFrom(m_number->y())
        .follow(m_list, CGrowth::Wider | CGrowth::Taller)
        .follow(m_text, CGrowth::Wider);
    for (QPushButton* b : {m_first, m_forward, m_delete})
        CGrowth::of(this).follow(b, CGrowth::MoveRight);
}

const QString CSmsListPage::kMaybeSentMark = QStringLiteral("(may have been sent) ");

void CSmsListPage::AddRow(int index, const QStringList& cells, const QString& mark)
{
    auto* item = new QTreeWidgetItem(cells);
    item->setData(0, kIndexRole, index);
    const int message = int(cells.size()) - 1;
    item->setData(message, kTextRole, cells.value(message));
    item->setText(message, mark + cells.value(message));
    m_list->addTopLevelItem(item);
}

int CSmsListPage::shownIndex() const
{
    bool ok = false;
    const int index = m_shownIndex->text().toInt(&ok);
    return ok ? index : 0;
}

void CSmsListPage::EnableActions(bool enable)
{
    m_list->setEnabled(enable);
    const bool shown = shownIndex() != 0;
    m_first->setEnabled(enable && shown && m_host.hasRoom());
    m_forward->setEnabled(enable && shown && m_host.hasRoom());
    m_delete->setEnabled(enable && shown);
}

void CSmsListPage::onItemChanged(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int index = item->data(0, kIndexRole).toInt();
    if (index == shownIndex())
        return;
    m_shownIndex->setText(QString::number(index));
    const int first = m_kind == Kind::Inbox ? 1 : 0;
    if (m_date)
        m_date->setText(item->text(0));
    m_number->setText(item->text(first));
    m_text->setPlainText(forEdit(item->data(first + 1, kTextRole).toString()));
    m_first->setEnabled(m_host.hasRoom());
    m_forward->setEnabled(m_host.hasRoom());
    m_delete->setEnabled(true);
}

QString CSmsListPage::shownNumber() const
{
    return m_number->text();
}

QString CSmsListPage::shownText() const
{
    return m_text->toPlainText();
}

void CSmsListPage::onFirst()
{
    const QString index = QString::number(shownIndex());
    switch (m_kind) {
    case Kind::Inbox:
        m_host.OpenNewMessage(shownNumber(), QString(), QStringLiteral("0"), false, false);
        break;
    case Kind::Sent:
        m_host.OpenNewMessage(shownNumber(), shownText(), index, true, false);
        break;
    case Kind::Draft:
        if (shownIndex() == kUnconfirmedIndex) // not stored: nothing to replace
            m_host.OpenNewMessage(shownNumber(), shownText(), QString(), false, false);
        else
            m_host.OpenNewMessage(shownNumber(), shownText(), index, true, true);
        break;
    }
}

void CSmsListPage::onForward()
{
    m_host.OpenNewMessage(QString(), shownText(), m_kind == Kind::Draft ? QString() : QStringLiteral("0"), false,
                          false);
}

void CSmsListPage::onDelete()
{
    const int index = shownIndex();
    if (index == kUnconfirmedIndex && m_kind == Kind::Draft) {
        // Only this PC holds it: the operator has dealt with it.
        m_host.cm().DiscardUnconfirmedSms();
        m_host.Refresh();
        return;
    }
    if (index < 1 || index > kStorageIndexLimit)
        return;
    m_host.EnableActions(false);
    if (!m_host.cm().DeleteSms(index, 0))
        m_host.EnableActions(true);
}

// ---- Setting and Information ---------------------------------------------------

namespace {
constexpr int kDeleteAllFlag = 3; // read, sent and unsent go; unread received stay
constexpr int kMaxSignatureChars = 70;
} // namespace

CSmsSettingPage::CSmsSettingPage(CSmsPage& host) : QWidget(&host), m_host(host)
{
    placeSubPage(this);
    PageWidgets::label(this, QStringLiteral("Capacity"), 8, 8, kLabelWidth);
    m_used = make<QLineEdit>(this, "usedEdit", 1090, 100, 8, 60, 22);
    m_used->setReadOnly(true);
    PageWidgets::label(this, QStringLiteral("/"), 166, 8, 10);
    m_total = make<QLineEdit>(this, "totalEdit", 1028, 180, 8, 60, 22);
    m_total->setReadOnly(true);
    m_deleteAll = button(this, QStringLiteral("DELETE ALL"), "deleteAllButton", 1083, 480, 6);

    PageWidgets::label(this, QStringLiteral("Service Center Address"), 8, 48, 160);
    m_sca = make<QLineEdit>(this, "scaEdit", 1084, 180, 48, 200, 22);
    m_sca->setMaxLength(20);
    PageWidgets::label(this, QStringLiteral("Validity"), 8, 78, kLabelWidth);
    m_validity = make<QComboBox>(this, "validityCombo", 1085, 180, 78, 140, 24);
    m_validity->addItems({QStringLiteral("1 Hour"), QStringLiteral("6 Hours"), QStringLiteral("1 Day"),
                          QStringLiteral("1 Week"), QStringLiteral("Maximum")});
    PageWidgets::label(this, QStringLiteral("Class"), 8, 108, kLabelWidth);
    m_class = make<QComboBox>(this, "classCombo", 1086, 180, 108, 140, 24);
    m_class->addItems({QStringLiteral("No Class"), QStringLiteral("Class 0"), QStringLiteral("Class 1"),
                       QStringLiteral("Class 2"), QStringLiteral("Class 3")});
    PageWidgets::label(this, QStringLiteral("Send Status Report"), 8, 138, 160);
    m_statusReport = make<QComboBox>(this, "statusReportCombo", 1087, 180, 138, 140, 24);
    m_statusReport->addItems({QStringLiteral("ON"), QStringLiteral("OFF")});
    auto* setNetwork = button(this, QStringLiteral("SET"), "setNetworkButton", 1089, 480, 136);

    PageWidgets::label(this, QStringLiteral("Local Setting"), 8, 186, 160);
    PageWidgets::label(this, QStringLiteral("Send Character Code"), 8, 214, 160);
    m_code = make<QComboBox>(this, "codeCombo", 1143, 180, 214, 140, 24);
    m_code->addItems({QStringLiteral("GSM7"), QStringLiteral("Unicode")});
    PageWidgets::label(this, QStringLiteral("Signature"), 8, 244, 160);
    m_signatureSwitch = make<QComboBox>(this, "signatureCombo", 1088, 180, 244, 140, 24);
    m_signatureSwitch->addItems({QStringLiteral("ON"), QStringLiteral("OFF")});
    m_signature = make<QPlainTextEdit>(this, "signatureEdit", 1027, 180, 274, 400, 80);
    m_signatureLength = make<QLineEdit>(this, "signatureLengthEdit", 1091, 180, 360, 60, 22);
    m_signatureLength->setReadOnly(true);
    PageWidgets::label(this, QStringLiteral("/"), 246, 360, 10);
    auto* max = make<QLineEdit>(this, "signatureMaxEdit", 1092, 260, 360, 60, 22);
    max->setReadOnly(true);
    max->setText(QStringLiteral("70"));
    m_signature->setAccessibleName(QStringLiteral("Signature text"));
    m_signatureLength->setAccessibleName(QStringLiteral("Signature length"));
    max->setAccessibleName(QStringLiteral("Signature length limit"));
    auto* setLocal = button(this, QStringLiteral("SET"), "setLocalButton", 1093, 480, 358);

    connect(m_sca, &QLineEdit::textChanged, this, &CSmsSettingPage::onScaChanged);
    connect(setNetwork, &QPushButton::clicked, this, &CSmsSettingPage::onSetNetwork);
    connect(m_deleteAll, &QPushButton::clicked, this, &CSmsSettingPage::onDeleteAll);
    connect(m_signature, &QPlainTextEdit::textChanged, this, &CSmsSettingPage::onSignatureChanged);
    connect(setLocal, &QPushButton::clicked, this, &CSmsSettingPage::onSetLocal);
}

void CSmsSettingPage::ShowCapacity(int used, int total)
{
    const bool known = used >= 0 && total >= 0;
    m_used->setText(known ? QString::number(used) : QString());
    m_total->setText(known ? QString::number(total) : QString());
}

void CSmsSettingPage::ShowNetworkSettings()
{
    const auto& settings = m_host.app().ibStore().smsSettings;
    m_validity->setCurrentIndex(settings.validityIndex < m_validity->count() ? settings.validityIndex : -1);
    m_class->setCurrentIndex(settings.classIndex < m_class->count() ? settings.classIndex : -1);
    m_statusReport->setCurrentIndex(settings.statusReport ? 0 : 1);
    m_sca->setText(m_host.app().cmStore().serviceCentre);
}

void CSmsSettingPage::ShowLocalSettings()
{
    const SmsLocalSettings& local = m_host.localSettings();
    m_code->setCurrentIndex(local.gsm7 ? 0 : 1);
    m_signatureSwitch->setCurrentIndex(local.signatureOn ? 0 : 1);
    m_signature->setPlainText(forEdit(local.text));
    m_signatureLength->setText(QString::number(local.length));
}

void CSmsSettingPage::EnableActions(bool enable)
{
    m_deleteAll->setEnabled(enable);
}

void CSmsSettingPage::onScaChanged()
{
    // Stops further typing; an address already longer (as the module
    // reported it) is not cut.
    const int limit = m_sca->text().startsWith(QLatin1Char('+')) ? 19 : 20;
    m_sca->setMaxLength(std::max(limit, int(m_sca->text().size())));
}

void CSmsSettingPage::onSetNetwork()
{
    PageSubmit::Submit(m_host.app(), this, SmsCompose::IsNumber(m_sca->text()), [this] {
        // Both halves of the setting or neither: a refused centre (the module
        // is busy with another SMS operation, or not connected) has said why.
        // The board's half is checked first, as it cannot be refused once the
        // centre has gone out.
        if (!m_host.ib().IsConnected()) {
            m_host.ShowNotice(Notice::NotConnected);
            return;
        }
        if (!m_host.cm().SetSca(m_sca->text()))
            return;
        m_host.ib().SetSmsSetting(m_validity->currentIndex(), m_class->currentIndex(),
                                  m_statusReport->currentIndex() == 0);
    });
}

void CSmsSettingPage::onDeleteAll()
{
    if (m_host.app().messageBoxes().Show(this, QStringLiteral("Sure ?"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_host.EnableActions(false);
    if (!m_host.cm().DeleteSms(0, kDeleteAllFlag))
        m_host.EnableActions(true);
}

void CSmsSettingPage::onSignatureChanged()
{
    if (m_updatingSignature)
        return;
    const SmsCompose::Counted counted = SmsCompose::Count(m_signature->toPlainText(), kMaxSignatureChars);
    if (counted.cut) {
        m_updatingSignature = true;
        m_signature->setPlainText(counted.text);
        m_signature->moveCursor(QTextCursor::End);
        m_updatingSignature = false;
    }
    m_signatureLength->setText(QString::number(counted.count));
}

void CSmsSettingPage::onSetLocal()
{
    const bool gsm7 = m_code->currentIndex() == 0;
    const bool on = m_signatureSwitch->currentIndex() == 0;
    if (!SmsLocalSettings::Save(m_host.localSettingsPath(), gsm7, on, m_signature->toPlainText()))
        return; // the settings stay as they were
    m_host.ReloadLocalSettings();
    ShowLocalSettings();
    m_host.ClearNewMessage();
}

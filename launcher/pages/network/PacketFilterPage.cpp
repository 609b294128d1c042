#include "PacketFilterPage.h"

#include "app/ColumnFit.h"
#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/Page.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "forms/NetworkSettings.h"
#include "link/CMCtrl.h"
#include "pages/network/NetworkPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

using namespace NetworkWidgets;

namespace {
constexpr int kListId = 1281;
constexpr int kNumberId = 1148;
constexpr int kPriorityId = 1154;
constexpr int kActionId = 1145;
constexpr int kDirectionId = 1143;
constexpr int kProtocolId = 1144;
constexpr int kProtocolNumberId = 1168;
constexpr std::array<int, 4> kDestinationOctetIds{1160, 1161, 1162, 1163};
constexpr int kDestinationAnyId = 1282;
constexpr int kDestinationPortLowId = 1169;
constexpr int kDestinationPortHighId = 1170;
constexpr std::array<int, 4> kSourceOctetIds{1164, 1165, 1166, 1167};
constexpr int kSourceAnyId = 1283;
constexpr int kSourcePortLowId = 1172;
constexpr int kSourcePortHighId = 1171;
constexpr int kSetId = 1184;
constexpr int kDeleteId = 1185;

constexpr int kListHeight = 250;
constexpr int kOctetChars = 3;
constexpr int kPortChars = 5;

using PageWidgets::edit;
} // namespace

CPacketFilterPage::CPacketFilterPage(CLauncherApp& app, CCMCtrl& cm, QWidget* parent)
    : QWidget(parent), m_app(app), m_cm(cm)
{
    setObjectName(QStringLiteral("packetFilterPage"));
    placeSubPage(this, kTemplateId);
    buildList();
    buildEditor();
    setEditorEnabled(false);
    CGrowth::of(this)
        .moveDownFrom(kListHeight + 4)
        .follow(m_list, CGrowth::Wider | CGrowth::Taller)
        .follow(m_set, CGrowth::MoveRight)
        .follow(m_delete, CGrowth::MoveRight);
}

void CPacketFilterPage::buildList()
{
    m_list = new QTreeWidget(this);
    setId(m_list, QStringLiteral("filterList"), kListId);
    m_list->setAccessibleName(QStringLiteral("Packet filter list"));
    m_list->setGeometry(4, 4, CNetworkPage::kSubPageWidth - 8, kListHeight);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_list->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Pri"), QStringLiteral("Action"),
                             QStringLiteral("Dir."), QStringLiteral("Prot."), QStringLiteral("Destination"),
                             QStringLiteral("Port"), QStringLiteral("Source"), QStringLiteral("Port")});
    CColumnFit::install(m_list, {35, 35, 55, 40, 48, 140, 90, 140, 90});
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CPacketFilterPage::onSelectionChanged);
}

void CPacketFilterPage::buildEditor()
{
    int y = kListHeight + 14;
    label(this, QStringLiteral("No."), 8, y, 28);
    m_number = edit(this, QStringLiteral("numberEdit"), kNumberId, 2, 36, y, 28);
    m_number->setReadOnly(true);
    label(this, QStringLiteral("Priority"), 74, y, 50);
    m_priority = edit(this, QStringLiteral("priorityEdit"), kPriorityId, 3, 126, y, 40);
    label(this, QStringLiteral("Action"), 176, y, 44);
    m_action = PageWidgets::settingCombo(this, QStringLiteral("actionCombo"), kActionId,
                                         {QStringLiteral("Pass"), QStringLiteral("Ignore")}, 222, y, 80,
                                         PageWidgets::Initial::First);
    label(this, QStringLiteral("Direction"), 312, y, 60);
    m_direction = PageWidgets::settingCombo(this, QStringLiteral("directionCombo"), kDirectionId,
                                            {QStringLiteral("Outgoing"), QStringLiteral("Incoming")}, 374, y, 100,
                                            PageWidgets::Initial::First);

    y += 34;
    label(this, QStringLiteral("Protocol"), 8, y, 60);
    m_protocol = PageWidgets::settingCombo(this, QStringLiteral("protocolCombo"), kProtocolId,
                                           {QStringLiteral("ALL"), QStringLiteral("TCP"), QStringLiteral("UDP"),
                                            QStringLiteral("ICMP"), QStringLiteral("Specific")},
                                           74, y, 100, PageWidgets::Initial::First);
    m_protocolNumber = edit(this, QStringLiteral("protocolNumberEdit"), kProtocolNumberId, 3, 184, y, 40);
    connect(m_protocol, &QComboBox::activated, this, &CPacketFilterPage::onProtocolChanged);

    y += 34;
    buildEndpoint(m_destination, QStringLiteral("destination"), "Destination", y, kDestinationOctetIds,
                  kDestinationAnyId, kDestinationPortLowId, kDestinationPortHighId);
    y += 34;
    buildEndpoint(m_source, QStringLiteral("source"), "Source", y, kSourceOctetIds, kSourceAnyId, kSourcePortLowId,
                  kSourcePortHighId);

    y += 44;
    m_set = new QPushButton(QStringLiteral("SET"), this);
    setId(m_set, QStringLiteral("setButton"), kSetId);
    m_set->setGeometry(CNetworkPage::kSubPageWidth - 176, y, 76, 26);
    connect(m_set, &QPushButton::clicked, this, &CPacketFilterPage::onSet);
    m_delete = new QPushButton(QStringLiteral("DELETE"), this);
    setId(m_delete, QStringLiteral("deleteButton"), kDeleteId);
    m_delete->setGeometry(CNetworkPage::kSubPageWidth - 92, y, 76, 26);
    connect(m_delete, &QPushButton::clicked, this, &CPacketFilterPage::onDelete);
}

void CPacketFilterPage::buildEndpoint(Endpoint& side, const QString& name, const char* title, int y,
                                      const std::array<int, 4>& octetIds, int anyId, int portLowId, int portHighId)
{
    label(this, QLatin1String(title), 8, y, 80);
    side.octets = octetEdits(this, name, octetIds, 92, y);
    side.any = new QCheckBox(QStringLiteral("ALL"), this);
    setId(side.any, name + QStringLiteral("AllCheck"), anyId);
    side.any->setGeometry(252, y, 50, 22);
    label(this, QStringLiteral("Port"), 310, y, 32);
    side.portLow = edit(this, name + QStringLiteral("PortLowEdit"), portLowId, kPortChars, 344, y, 60);
    label(this, QStringLiteral("--"), 410, y, 16);
    side.portHigh = edit(this, name + QStringLiteral("PortHighEdit"), portHighId, kPortChars, 430, y, 60);

    connect(side.any, &QCheckBox::clicked, this, [this, &side] { onAnyClicked(side); });
    for (int i = 0; i < 3; ++i)
        connect(side.octets[size_t(i)], &QLineEdit::textChanged, this, [this, &side, i] { advanceFocus(side, i); });
}

void CPacketFilterPage::setEditorEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_number, m_priority, m_action, m_direction, m_protocol,
                                                      m_protocolNumber, m_set, m_delete})
        w->setEnabled(enabled);
    for (Endpoint* side : {&m_destination, &m_source}) {
        for (QLineEdit* octet : side->octets)
            octet->setEnabled(enabled);
        side->any->setEnabled(enabled);
        side->portLow->setEnabled(enabled);
        side->portHigh->setEnabled(enabled);
    }
}

void CPacketFilterPage::setPortsEnabled(bool enabled)
{
    for (Endpoint* side : {&m_destination, &m_source}) {
        side->portLow->setEnabled(enabled);
        side->portHigh->setEnabled(enabled);
    }
}

void CPacketFilterPage::setProtocolNumberEnabled(bool enabled)
{
    m_protocolNumber->setEnabled(enabled);
}

void CPacketFilterPage::ResetEditing()
{
    m_rememberedRow = 0;
    m_rememberedScroll = 0;
}

void CPacketFilterPage::Refresh()
{
    const CCmStore& cmStore = m_app.cmStore();
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        for (int n = 1; n <= CCmStore::kPacketFilters; ++n)
            new QTreeWidgetItem(
                m_list, NetworkSettings::FilterRowTexts(n, cmStore.filters[size_t(n)], cmStore.filterWildcards));
    }
    setEditorEnabled(false);
    m_list->setFocus();
    selectRememberedRow();
    m_list->doItemsLayout(); // the scroll range, also while the page is hidden
    m_list->verticalScrollBar()->setValue(m_rememberedScroll);
    if (m_cm.TakeInterruptedEdit(CCMCtrl::Edit::Filter) && m_written && m_written->number == m_cm.filterEdit().number)
        showForm(*m_written);
}

void CPacketFilterPage::showForm(const NetworkSettings::FilterForm& form)
{
    m_filling = true;
    m_number->setText(QString::number(form.number));
    setEditorEnabled(true);
    m_priority->setText(form.priority);
    m_action->setCurrentIndex(form.action);
    m_direction->setCurrentIndex(form.direction);
    m_protocol->setCurrentIndex(form.protocolChoice);
    m_protocolNumber->setText(form.protocolNumber);
    const bool ports =
        form.protocolChoice == NetworkSettings::ProtocolTcp || form.protocolChoice == NetworkSettings::ProtocolUdp;
    setPortsEnabled(ports);
    setProtocolNumberEnabled(form.protocolChoice == NetworkSettings::ProtocolSpecific);
    const auto show = [](Endpoint& side, const NetworkSettings::FilterEndpointForm& typed) {
        side.any->setChecked(typed.anyAddress);
        for (size_t i = 0; i < 4; ++i) {
            side.octets[i]->setText(typed.octets[i]);
            side.octets[i]->setEnabled(!typed.anyAddress);
        }
        side.portLow->setText(typed.portLow);
        side.portHigh->setText(typed.portHigh);
    };
    show(m_destination, form.destination);
    show(m_source, form.source);
    m_set->setEnabled(true);
    m_delete->setEnabled(true);
    m_filling = false;
}

NetworkSettings::FilterForm CPacketFilterPage::typedForm() const
{
    NetworkSettings::FilterForm form;
    form.number = editedNumber();
    form.priority = m_priority->text();
    form.action = m_action->currentIndex();
    form.direction = m_direction->currentIndex();
    form.protocolChoice = m_protocol->currentIndex();
    form.protocolNumber = m_protocolNumber->text();
    const auto read = [](const Endpoint& side, NetworkSettings::FilterEndpointForm& out) {
        out.anyAddress = side.any->isChecked();
        for (size_t i = 0; i < 4; ++i)
            out.octets[i] = side.octets[i]->text();
        out.portLow = side.portLow->text();
        out.portHigh = side.portHigh->text();
    };
    read(m_destination, form.destination);
    read(m_source, form.source);
    return form;
}

void CPacketFilterPage::selectRememberedRow()
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(m_rememberedRow))
        m_list->setCurrentItem(item);
}

void CPacketFilterPage::rememberScrollPosition()
{
    m_rememberedScroll = m_list->verticalScrollBar()->value();
}

void CPacketFilterPage::onSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const int number = selected.first()->text(0).toInt();
    if (number < 1 || number > CCmStore::kPacketFilters)
        return;
    m_rememberedRow = m_list->indexOfTopLevelItem(selected.first());
    m_filling = true;
    fillFromRule(number);
    m_filling = false;
}

void CPacketFilterPage::fillFromRule(int number)
{
    const CCmStore& cmStore = m_app.cmStore();
    const PacketFilter& rule = cmStore.filters[size_t(number)];
    const FilterWildcards& any = cmStore.filterWildcards;
    const quint32 bit = 1u << (number - 1);

    m_number->setText(QString::number(number));
    m_number->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{m_priority, m_action, m_direction, m_protocol, m_destination.any,
                                                      m_source.any})
        w->setEnabled(true);
    for (Endpoint* side : {&m_destination, &m_source})
        for (QLineEdit* octet : side->octets)
            octet->setEnabled(true);
    setProtocolNumberEnabled(false);
    setPortsEnabled(false);

    const auto showSide = [](Endpoint& side, bool sideAny, quint32 address) {
        side.any->setChecked(sideAny);
        for (size_t i = 0; i < 4; ++i) {
            side.octets[i]->setText(sideAny ? QString() : QString::number((address >> (24 - 8 * i)) & 0xFF));
            side.octets[i]->setEnabled(!sideAny);
        }
    };
    const auto showPorts = [](Endpoint& side, bool portsAny, int low, int high) {
        side.portLow->setText(portsAny ? QString() : QString::number(low));
        side.portHigh->setText(portsAny || high == low ? QString() : QString::number(high));
    };

    if (!rule.present) {
        m_priority->clear();
        m_action->setCurrentIndex(0);
        m_direction->setCurrentIndex(0);
        m_protocol->setCurrentIndex(NetworkSettings::ProtocolAll);
        m_protocolNumber->clear();
        for (Endpoint* side : {&m_destination, &m_source}) {
            side->any->setChecked(false);
            for (QLineEdit* octet : side->octets)
                octet->clear();
            side->portLow->clear();
            side->portHigh->clear();
        }
    } else if (rule.errors != 0) {
        const QString dash = QStringLiteral("-");
        m_priority->setText(dash);
        m_protocolNumber->setText(dash);
        m_action->setCurrentIndex(-1);
        m_direction->setCurrentIndex(-1);
        m_protocol->setCurrentIndex(-1);
        for (Endpoint* side : {&m_destination, &m_source}) {
            side->any->setChecked(false);
            for (QLineEdit* octet : side->octets)
                octet->setText(dash);
            side->portLow->setText(dash);
            side->portHigh->setText(dash);
        }
    } else {
        m_priority->setText(QString::number(rule.priority));
        m_action->setCurrentIndex(rule.stored ? 1 : 0);
        m_direction->setCurrentIndex(rule.action == 0 ? 0 : 1);
        showSide(m_destination, any.address1 & bit, rule.address1);
        showSide(m_source, any.address2 & bit, rule.address2);
        m_protocolNumber->clear();
        for (Endpoint* side : {&m_destination, &m_source}) {
            side->portLow->clear();
            side->portHigh->clear();
        }
        switch (rule.protocol) {
        case -1:
            m_protocol->setCurrentIndex(NetworkSettings::ProtocolAll);
            break;
        case NetworkSettings::kIcmp:
            m_protocol->setCurrentIndex(NetworkSettings::ProtocolIcmp);
            break;
        case NetworkSettings::kTcp:
        case NetworkSettings::kUdp:
            m_protocol->setCurrentIndex(rule.protocol == NetworkSettings::kTcp ? NetworkSettings::ProtocolTcp
                                                                               : NetworkSettings::ProtocolUdp);
            setPortsEnabled(true);
            showPorts(m_destination, any.ports1 & bit, rule.port1Low, rule.port1High);
            showPorts(m_source, any.ports2 & bit, rule.port2Low, rule.port2High);
            break;
        default:
            m_protocol->setCurrentIndex(NetworkSettings::ProtocolSpecific);
            m_protocolNumber->setText(QString::number(rule.protocol));
            setProtocolNumberEnabled(true);
            break;
        }
    }
    m_set->setEnabled(true);
    m_delete->setEnabled(true);
}

void CPacketFilterPage::onProtocolChanged()
{
    for (Endpoint* side : {&m_destination, &m_source}) {
        side->portLow->clear();
        side->portHigh->clear();
    }
    const int choice = m_protocol->currentIndex();
    setPortsEnabled(choice == NetworkSettings::ProtocolTcp || choice == NetworkSettings::ProtocolUdp);
    setProtocolNumberEnabled(choice == NetworkSettings::ProtocolSpecific);
}

void CPacketFilterPage::onAnyClicked(Endpoint& side)
{
    const bool ticked = side.any->isChecked();
    for (QLineEdit* octet : side.octets) {
        octet->clear();
        octet->setEnabled(!ticked);
    }
}

void CPacketFilterPage::advanceFocus(Endpoint& side, int octet)
{
    QLineEdit* edit = side.octets[size_t(octet)];
    if (m_filling || edit->text().size() < kOctetChars)
        return;
    QLineEdit* next = side.octets[size_t(octet + 1)];
    next->setFocus();
    next->selectAll();
}

int CPacketFilterPage::editedNumber() const
{
    return m_number->text().toInt();
}

void CPacketFilterPage::clearTableCopy()
{
    CCmStore& cmStore = m_app.cmStore();
    constexpr int kClearedPort = 1024;
    for (int n = 1; n <= CCmStore::kPacketFilters; ++n) {
        PacketFilter cleared;
        cleared.port1Low = cleared.port1High = cleared.port2Low = cleared.port2High = kClearedPort;
        cmStore.filters[size_t(n)] = cleared;
    }
}

void CPacketFilterPage::noticeIfLinkDown() const
{
    // A filter step still running refuses quietly: its end redraws the page.
    if (!m_cm.IsConnected())
        m_app.mainWindow()->PostNotice(Notice::NotConnected);
}

void CPacketFilterPage::onSet()
{
    const int number = editedNumber();
    if (number < 1 || number > CCmStore::kPacketFilters)
        return;
    const NetworkSettings::FilterForm form = typedForm();
    const NetworkSettings::FilterCheck check = NetworkSettings::FilterFromForm(form, m_app.cmStore().filters);
    rememberScrollPosition();
    if (check.refusal == NetworkSettings::FilterRefusal::SamePriority) {
        m_app.mainWindow()->PostNotice(Notice::SamePriority);
        selectRememberedRow();
        return;
    }
    if (!PageSubmit::Submit(m_app, this, check.refusal == NetworkSettings::FilterRefusal::None,
                            [&] { writeFilter(number, form, check.rule); }))
        selectRememberedRow();
}

void CPacketFilterPage::writeFilter(int number, const NetworkSettings::FilterForm& form,
                                    const NetworkSettings::FilterRule& rule)
{
    // The link writes the rule's fields from the table's "any" flags.
    const quint32 bit = 1u << (number - 1);
    FilterWildcards& any = m_app.cmStore().filterWildcards;
    const FilterWildcards before = any;
    const auto apply = [bit](quint32& word, bool set) { word = set ? (word | bit) : (word & ~bit); };
    apply(any.address1, rule.destinationAny);
    apply(any.address2, rule.sourceAny);
    apply(any.ports1, rule.destinationPortsAny);
    apply(any.ports2, rule.sourcePortsAny);
    // A write the link cannot start (channel down, a filter step running)
    // leaves the table as it was read.
    if (!m_cm.WriteFilter(number, rule.filter, true)) {
        any = before;
        noticeIfLinkDown();
        return;
    }
    m_written = form;
    clearTableCopy();
    Refresh();
}

void CPacketFilterPage::onDelete()
{
    const int number = editedNumber();
    if (number < 1 || number > CCmStore::kPacketFilters)
        return;
    if (!m_cm.DeleteFilter(number)) {
        noticeIfLinkDown();
        return; // the table stays as it was read
    }
    m_written.reset();
    CCmStore& cmStore = m_app.cmStore();
    const quint32 keep = ~(1u << (number - 1));
    cmStore.filterWildcards.address1 &= keep;
    cmStore.filterWildcards.address2 &= keep;
    cmStore.filterWildcards.ports1 &= keep;
    cmStore.filterWildcards.ports2 &= keep;
    clearTableCopy();
    rememberScrollPosition();
    Refresh();
}

#include "NetworkPage.h"

#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "pages/network/AlaPage.h"
#include "pages/network/PdaPage.h"
#include "pages/network/ProfilePage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace NetworkWidgets {
std::array<QLineEdit*, 4> octetEdits(QWidget* parent, const QString& name, const std::array<int, 4>& ids, int x, int y)
{
    constexpr int kOctetWidth = 32;
    constexpr int kStep = 40;
    std::array<QLineEdit*, 4> edits{};
    for (int i = 0; i < 4; ++i) {
        edits[size_t(i)] = PageWidgets::edit(parent, QStringLiteral("%1%2").arg(name).arg(i + 1), ids[size_t(i)], 3,
                                             x + i * kStep, y, kOctetWidth);
        if (i < 3)
            label(parent, QStringLiteral("."), x + i * kStep + kOctetWidth + 2, y, 6);
    }
    return edits;
}

void placeSubPage(QWidget* subPage, int templateId)
{
    subPage->setProperty("templateId", templateId);
    subPage->setGeometry(CNetworkPage::kSubPageX, CNetworkPage::kSubPageY, CNetworkPage::kSubPageWidth,
                         CNetworkPage::kSubPageHeight);
    subPage->hide();
}
} // namespace NetworkWidgets

CNetworkPage::CNetworkPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent)
    : CPage(kTemplateId, QStringLiteral("NETWORK"), parent), m_app(app), m_cm(cm), m_ib(ib)
{
    m_selector = new QComboBox(this);
    NetworkWidgets::setId(m_selector, QStringLiteral("subPageCombo"), kSelectorId);
    // Beside the heading, above the sub-pages.
    m_selector->setGeometry(200, 10, 260, 24);
    m_selector->addItems({QStringLiteral("APN Profile"), QStringLiteral("Packet Filter"),
                          QStringLiteral("Packet detection activate"), QStringLiteral("Always activate")});
    connect(m_selector, &QComboBox::activated, this, &CNetworkPage::onSelectionChanged);

    m_profile = new CProfilePage(app, ib, this);
    m_packetFilter = new CPacketFilterPage(app, cm, this);
    m_pda = new CPdaPage(app, ib, this);
    m_ala = new CAlaPage(app, ib, this);
    for (QWidget* subPage : {static_cast<QWidget*>(m_profile), static_cast<QWidget*>(m_packetFilter),
                             static_cast<QWidget*>(m_pda), static_cast<QWidget*>(m_ala)})
        CGrowth::of(this).follow(subPage, CGrowth::Wider | CGrowth::Taller);
}

void CNetworkPage::Open()
{
    m_selector->setCurrentIndex(CLauncherDlg::kProfileSubPage);
    hideSubPages();
    onSelectionChanged();
}

int CNetworkPage::currentSubPage() const
{
    return m_selector->currentIndex();
}

void CNetworkPage::hideSubPages()
{
    m_profile->hide();
    m_packetFilter->hide();
    m_pda->hide();
    m_ala->hide();
}

bool CNetworkPage::allAcaEntriesValid() const
{
    const CIbStore& ibStore = m_app.ibStore();
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n)
        if (!ibStore.acaEntries[size_t(n)].valid)
            return false;
    return true;
}

void CNetworkPage::onSelectionChanged()
{
    hideSubPages();
    switch (m_selector->currentIndex()) {
    case CLauncherDlg::kProfileSubPage:
        m_ib.RequestMissingProfiles();
        m_profile->Refresh();
        m_profile->show();
        break;
    case CLauncherDlg::kPacketFilterSubPage:
        // Shown once the link has read the table.
        m_packetFilter->ResetEditing();
        m_cm.ReadFilters();
        break;
    case CLauncherDlg::kPdaSubPage:
        // The last missing entry shows the sub-page; with none missing
        // nothing more will arrive, so it opens now.
        m_ib.RequestMissingAca();
        if (allAcaEntriesValid())
            UpdateSubPage(CLauncherDlg::kPdaSubPage, true);
        break;
    case CLauncherDlg::kAlaSubPage:
        if (m_ala->Refresh())
            m_ala->show();
        else
            m_ib.RequestMissingAla();
        break;
    default:
        break;
    }
}

void CNetworkPage::UpdateSubPage(int subPage, bool show)
{
    if (subPage != m_selector->currentIndex())
        return;
    QWidget* shown = nullptr;
    switch (subPage) {
    case CLauncherDlg::kProfileSubPage:
        m_profile->Refresh();
        shown = m_profile;
        break;
    case CLauncherDlg::kPacketFilterSubPage:
        m_packetFilter->Refresh();
        shown = m_packetFilter;
        break;
    case CLauncherDlg::kPdaSubPage:
        m_pda->Refresh();
        shown = m_pda;
        break;
    case CLauncherDlg::kAlaSubPage:
        // An unfilled ALA sub-page would offer SET on entries it cannot show.
        if (m_ala->Refresh())
            shown = m_ala;
        break;
    default:
        break;
    }
    if (show && shown)
        shown->show();
}

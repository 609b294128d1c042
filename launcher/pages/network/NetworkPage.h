#pragma once

#include "app/Page.h"
#include "app/PageWidgets.h"
#include "pages/network/PacketFilterPage.h"

#include <array>

class CLauncherApp;
class CCMCtrl;
class CIBCtrl;
class CProfilePage;
class CPdaPage;
class CAlaPage;
class QComboBox;
class QLabel;
class QLineEdit;

// NETWORK: a selector and four sub-pages, of which the selected one is shown
// once its data is in.
class CNetworkPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 186;
    static constexpr int kSelectorId = 1143;
    // The sub-pages' place on the page and their size.
    static constexpr int kSubPageX = 3;
    static constexpr int kSubPageY = 54;
    static constexpr int kSubPageWidth = kWidth - 6;
    static constexpr int kSubPageHeight = kHeight - kSubPageY;

    CNetworkPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent);

    // From the menu: "APN Profile" selected and opened.
    void Open();
    // The selected entry's index (the main window's sub-page numbers).
    int currentSubPage() const;
    // New data for a sub-page: while it is the selected one it is refreshed,
    // and shown when asked and it could be filled (the PDA sub-page is shown
    // disabled without its profiles).
    void UpdateSubPage(int subPage, bool show);

    QComboBox* selector() const { return m_selector; }
    CProfilePage* profilePage() const { return m_profile; }
    CPacketFilterPage* packetFilterPage() const { return m_packetFilter; }
    CPdaPage* pdaPage() const { return m_pda; }
    CAlaPage* alaPage() const { return m_ala; }

  private:
    void hideSubPages();
    // Opens the selected sub-page, asking the terminal for what it lacks.
    void onSelectionChanged();
    bool allAcaEntriesValid() const;

    CLauncherApp& m_app;
    CCMCtrl& m_cm;
    CIBCtrl& m_ib;
    QComboBox* m_selector = nullptr;
    CProfilePage* m_profile = nullptr;
    CPacketFilterPage* m_packetFilter = nullptr;
    CPdaPage* m_pda = nullptr;
    CAlaPage* m_ala = nullptr;
};

// Building blocks the sub-pages share.
namespace NetworkWidgets {
using PageWidgets::label;
using PageWidgets::setId;
// Four 3-character octet edits named name1..name4 from x, dots between.
std::array<QLineEdit*, 4> octetEdits(QWidget* parent, const QString& name, const std::array<int, 4>& ids, int x, int y);
// The sub-page frame: placed on the network page and hidden.
void placeSubPage(QWidget* subPage, int templateId);
} // namespace NetworkWidgets

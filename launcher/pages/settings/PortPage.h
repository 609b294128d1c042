#pragma once

#include "app/Page.h"

#include <array>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QLabel;
class QLineEdit;

// PORT: the four ISDN MSNs, the handset's display and sound, and the
// terminal's own LAN address with its DHCP server range, as the port record
// holds them. Each group has its own SET; a new LAN address takes a reboot
// of the terminal and moves the next connection to it.
class CPortPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kMsnChars = 15;
    static constexpr int kOctetChars = 3;
    // List positions.
    static constexpr int kOn = 0; // click tone and DHCP: "ON", "OFF"

    CPortPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

    bool Refresh() override;

  private:
    bool RecordHeld() const override;
    void Fill() override;
    void buildIsdnGroup();
    void buildHandsetGroup();
    void buildEthernetGroup();
    void buildDhcpGroup();

    // The MERA-S1 has no UDI and RDI numbers.
    bool smallTerminal() const;
    void applyModelRule();
    void applyDhcpRule();
    void onSetIsdn();
    void onSetHandset();
    void onSetEthernet();

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    QLineEdit* m_voiceMsn = nullptr;
    QLineEdit* m_audioMsn = nullptr;
    QLineEdit* m_udiMsn = nullptr;
    QLineEdit* m_rdiMsn = nullptr;
    QLabel* m_udiLabel = nullptr;
    QLabel* m_rdiLabel = nullptr;
    QComboBox* m_backlight = nullptr;
    QComboBox* m_dimmer = nullptr;
    QComboBox* m_ringVolume = nullptr;
    QComboBox* m_ringType = nullptr;
    QComboBox* m_voiceVolume = nullptr;
    QComboBox* m_clickTone = nullptr;
    std::array<QLineEdit*, 4> m_ip{};
    std::array<QLineEdit*, 4> m_mask{};
    QComboBox* m_dhcp = nullptr;
    std::array<QLineEdit*, 4> m_baseIp{};
    QLineEdit* m_count = nullptr;
};

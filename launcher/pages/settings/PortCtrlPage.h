#pragma once

#include "app/Page.h"
#include "ibproto/PortOptionGroup.h"

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QLineEdit;

// PORT CONTROL: per telephone port (handset, TEL1, TEL2) the terminal type,
// secret-code use, volume, call request and call reception, as the port
// control record holds them; SET sends all three ports at once.
class CPortCtrlPage final : public CPage {
    Q_OBJECT
  public:
    // List positions.
    static constexpr int kOn = 0;   // secret code and call request: "ON", "OFF"
    static constexpr int kHigh = 1; // volume: "NORMAL", "HIGH"

    CPortCtrlPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

  private:
    bool RecordHeld() const override;
    void Fill() override;
    // The lists of one port's row; the handset has no type list.
    struct Row {
        QComboBox* type = nullptr;
        QComboBox* secretCode = nullptr;
        QComboBox* volume = nullptr;
        QComboBox* callRequest = nullptr;
        QComboBox* callReception = nullptr;
    };
    struct RowIds {
        const char* name;
        int type, secretCode, volume, callRequest, callReception;
    };

    static Row buildRow(QWidget* group, const QString& caption, const RowIds& ids, int y);
    static void showRow(const Row& row, const CPortOptionGroup& group);
    static CPortOptionGroup readRow(const Row& row);
    void onSet();

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    QLineEdit* m_handsetType = nullptr;
    Row m_handset;
    Row m_tel1;
    Row m_tel2;
};

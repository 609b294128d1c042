#pragma once

#include "app/Page.h"

class CLauncherApp;
class CIBCtrl;
class QComboBox;

// ROM CLEAR: erases the terminal's stored alarm pack, or everything it has
// stored, once the operator has confirmed it. Shows nothing of the terminal
// data, so it can always be shown.
class CRomClearPage final : public CPage {
    Q_OBJECT
  public:
    // List positions.
    static constexpr int kAlarmPack = 0;
    static constexpr int kAll = 1;

    CRomClearPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

  private:
    void onClear();

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    QComboBox* m_target = nullptr;
};

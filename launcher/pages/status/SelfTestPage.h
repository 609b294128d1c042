#pragma once

#include "app/Page.h"

class CLauncherApp;
class CIBCtrl;
class QLineEdit;

// SELF TEST: whether the interface board can talk to the antenna unit and to
// the handset, as the terminal's self test reported it.
class CSelfTestPage final : public CPage {
    Q_OBJECT
  public:
    CSelfTestPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

    // True when a self-test result is held; "Unknown" in both fields until then.
    bool Refresh() override;
    // Opening from the menu: shows the result held, or asks the terminal for
    // it (the record's arrival shows the page).
    void Open();

  private:
    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    QLineEdit* m_ade = nullptr;
    QLineEdit* m_handset = nullptr;
};

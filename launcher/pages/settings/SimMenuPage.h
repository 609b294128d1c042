#pragma once

#include "app/Page.h"
#include "forms/SimMenuValues.h"

#include <QString>
#include <optional>

class CLauncherApp;
class CCMCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;

// SIM MENU: the PIN (or PUK) attempts the terminal's SIM card has left, a new
// PIN (set with the old PIN, or with the PUK once the card demands it), and
// the PIN request on or off. The link runs the SIM commands and keeps the
// card's state; a refresh follows each of its queries.
class CSimMenuPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kPinChars = ChangePinEntries::kPinChars;
    static constexpr int kPukChars = ChangePinEntries::kPukChars;

    CSimMenuPage(CLauncherApp& app, CCMCtrl& cm, QWidget* parent);

  private:
    void Fill() override;
    void updateChangeButton();
    void updateLockButton();
    void onChangePin();
    void onSetLock();
    void clearCodes();
    // After the link cut the last SET: the codes it handed over, back in their
    // fields, so that the operator can try again once the state is shown.
    void restoreInterruptedEdit();

    CLauncherApp& m_app;
    CCMCtrl& m_cm;
    QLineEdit* m_codeKind = nullptr;
    QLineEdit* m_remaining = nullptr;
    QLineEdit* m_firstFieldName = nullptr;
    QLineEdit* m_oldPin = nullptr;
    QLineEdit* m_newPin = nullptr;
    QLineEdit* m_newPinAgain = nullptr;
    QPushButton* m_change = nullptr;
    QLineEdit* m_lockPin = nullptr;
    QComboBox* m_pinStatus = nullptr;
    QPushButton* m_setLock = nullptr;
    bool m_lastWasLock = false;
};

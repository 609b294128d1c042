#pragma once

#include "app/Page.h"

#include <QString>
#include <optional>

class CLauncherApp;
class CCMCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;

// The change-PIN fields as typed. In PUK mode the first field holds the PUK
// that unblocks the card, otherwise the current PIN.
struct ChangePinEntries {
    QString oldPinOrPuk;
    QString newPin;
    QString newPinAgain;
    bool pukMode = false;
};

// True when the change-PIN fields may be sent: the first field all digits (at
// least 4 for a PIN, exactly 8 for a PUK), the new PIN exactly 4 digits and
// typed the same twice.
bool ChangePinAllowed(const ChangePinEntries& entries);

// The wanted PIN request (true on) for the PIN STATUS selection and the PIN
// typed with it, or nothing when the selection is neither "ENABLE" nor
// "DISABLE" or the PIN is not at least 4 digits.
std::optional<bool> PinLockWanted(const QString& selection, const QString& pin);

// SIM MENU: the PIN (or PUK) attempts the terminal's SIM card has left, a new
// PIN (set with the old PIN, or with the PUK once the card demands it), and
// the PIN request on or off. The link runs the SIM commands and keeps the
// card's state; a refresh follows each of its queries.
class CSimMenuPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kPinChars = 4;
    static constexpr int kPukChars = 8;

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

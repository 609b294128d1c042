#pragma once

#include <QString>
#include <optional>

// The change-PIN fields as typed. In PUK mode the first field holds the PUK
// that unblocks the card, otherwise the current PIN.
struct ChangePinEntries {
    QString oldPinOrPuk;
    QString newPin;
    QString newPinAgain;
    bool pukMode = false;

    static constexpr int kPinChars = 4;
    static constexpr int kPukChars = 8;
};

// True when the change-PIN fields may be sent: the first field all digits (at
// least 4 for a PIN, exactly 8 for a PUK), the new PIN exactly 4 digits and
// typed the same twice.
bool ChangePinAllowed(const ChangePinEntries& entries);

// The entries of the PIN STATUS list.
inline const QString kPinStatusEnable = QStringLiteral("ENABLE");
inline const QString kPinStatusDisable = QStringLiteral("DISABLE");

// The wanted PIN request (true on) for the PIN STATUS selection and the PIN
// typed with it, or nothing when the selection is neither "ENABLE" nor
// "DISABLE" or the PIN is not at least 4 digits.
std::optional<bool> PinLockWanted(const QString& selection, const QString& pin);

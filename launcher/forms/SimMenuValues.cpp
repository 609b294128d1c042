#include "SimMenuValues.h"

namespace {
bool allDigits(const QString& text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}
} // namespace

bool ChangePinAllowed(const ChangePinEntries& e)
{
    const qsizetype first = e.oldPinOrPuk.size();
    const bool firstFits = e.pukMode ? first == ChangePinEntries::kPukChars : first >= ChangePinEntries::kPinChars;
    if (!firstFits || !allDigits(e.oldPinOrPuk))
        return false;
    return e.newPin.size() == ChangePinEntries::kPinChars && allDigits(e.newPin) && e.newPin == e.newPinAgain;
}

std::optional<bool> PinLockWanted(const QString& selection, const QString& pin)
{
    if (selection != kPinStatusEnable && selection != kPinStatusDisable)
        return std::nullopt;
    if (pin.size() < ChangePinEntries::kPinChars || !allDigits(pin))
        return std::nullopt;
    return selection == kPinStatusEnable;
}

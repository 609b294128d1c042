#include "forms/SimMenuValues.h"

#include <gtest/gtest.h>

namespace {

TEST(SimMenuValues, ChangePinAllowed)
{
    const struct {
        ChangePinEntries entries; // first field, new PIN, re-input, PUK mode
        bool allowed;
    } cases[] = {
        {{"1234", "5678", "5678", false}, true},
        {{"12345678", "0000", "0000", false}, true}, // a PIN may be up to 8 digits
        {{"123", "5678", "5678", false}, false},
        {{"", "5678", "5678", false}, false},
        {{"12a4", "5678", "5678", false}, false},
        {{"1234", "5678", "5679", false}, false}, // re-input differs in one digit
        {{"1234", "567", "567", false}, false},
        {{"1234", "56789", "56789", false}, false},
        {{"1234", "56b8", "56b8", false}, false},
        {{"1234", "", "", false}, false},
        {{"1234", " 567", " 567", false}, false},
        // PUK mode: exactly 8 digits.
        {{"12345678", "4321", "4321", true}, true},
        {{"1234567", "4321", "4321", true}, false},
        {{"1234", "4321", "4321", true}, false},
        {{"1234567x", "4321", "4321", true}, false},
        {{"12345678", "4321", "4322", true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(("\"" + c.entries.oldPinOrPuk + "\" \"" + c.entries.newPin + "\" \"" + c.entries.newPinAgain +
                      (c.entries.pukMode ? "\" PUK" : "\" PIN"))
                         .toStdString());
        EXPECT_EQ(ChangePinAllowed(c.entries), c.allowed);
    }
}

TEST(SimMenuValues, PinLockWanted)
{
    const struct {
        const char* selection;
        const char* pin;
        std::optional<bool> wanted;
    } cases[] = {
        {"ENABLE", "1234", true},         {"DISABLE", "1234", false},   {"DISABLE", "12345678", false},
        {"ENABLE", "123", std::nullopt},  {"ENABLE", "", std::nullopt}, {"ENABLE", "12a4", std::nullopt},
        {"", "1234", std::nullopt}, // no selection (PUK mode)
        {"enable", "1234", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.selection) + " \"" + c.pin + "\"");
        EXPECT_EQ(PinLockWanted(QLatin1String(c.selection), QLatin1String(c.pin)), c.wanted);
    }
}

} // namespace

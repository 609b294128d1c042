/*
 * Checks that QtFileDialogFilter turns bar-separated pairs of description and pattern into Qt's
 * filter text, with the entries joined by ";;".
 */
#include "app/FileDialogService.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialogFilter, PairsBecomeQtFilters)
{
    // The pattern is added in brackets only when the description lacks it, and semicolons between
    // patterns become spaces: "Logs|*.log;*.txt||" gives "Logs (*.log *.txt)".
    const struct {
        const char* name;
        const char* filter;
        const char* qt;
    } cases[] = {
        {"description names its pattern", "Phonebook data(*.txt)|*.txt||", "Phonebook data(*.txt)"},
        {"two pairs", "Settings(*.ini)|*.ini|All files(*.*)|*.*||", "Settings(*.ini);;All files(*.*)"},
        {"pattern added", "Text files|*.txt||", "Text files (*.txt)"},
        {"several patterns", "Logs|*.log;*.txt||", "Logs (*.log *.txt)"},
        {"without the closing bars", "Phonebook data(*.txt)|*.txt", "Phonebook data(*.txt)"},
        {"empty", "", ""},
        {"description without a pattern", "Phonebook data||", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QtFileDialogFilter(QString::fromLatin1(c.filter)), QString::fromLatin1(c.qt));
    }
}

} // namespace

#include "link/Tokenizer.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList tokensOf(const QString& line, QuoteMode mode, bool* overflow = nullptr)
{
    CTokens tokens;
    Tokenize(line, mode, tokens);
    if (overflow)
        *overflow = tokens.overflow;
    QStringList out;
    for (int i = 0; i < tokens.count; ++i)
        out << tokens[i].toString();
    return out;
}

TEST(Tokenizer, CmLines)
{
    const struct {
        const char* name;
        QString line;
        QStringList expected;
    } cases[] = {
        {"context event keeps its quotes",
         QStringLiteral("+CGEV: ME DEACT \"IP\",\"10.0.0.5\",1"),
         {"+CGEV", "ME DEACT \"IP\"", "\"10.0.0.5\"", "1"}},
        {"final result", QStringLiteral("OK"), {"OK"}},
        {"no colon: one token despite commas", QStringLiteral("KRO Co.,Ltd"), {"KRO Co.,Ltd"}},
        {"error number", QStringLiteral("+CME ERROR: 10"), {"+CME ERROR", "10"}},
        {"spaces trimmed around every token", QStringLiteral("  +CREG :  0 , 5  "), {"+CREG", "0", "5"}},
        {"phonebook name with a comma",
         QStringLiteral("+CPBR: 3,\"+44123\",145,\"Smith, John\""),
         {"+CPBR", "3", "\"+44123\"", "145", "\"Smith, John\""}},
        {"quoted texts with several commas",
         QStringLiteral("+X: \",a,\",\"b,,c\",1"),
         {"+X", "\",a,\"", "\"b,,c\"", "1"}},
        {"comma inside quotes in the middle of a token",
         QStringLiteral("+CGEV: ME DEACT \"I,P\",1"),
         {"+CGEV", "ME DEACT \"I,P\"", "1"}},
        {"quotes that do not pair up: every comma splits",
         QStringLiteral("+X: \"ab,\"cd,e\",1"),
         {"+X", "\"ab", "\"cd", "e\"", "1"}},
        {"empty quoted text", QStringLiteral("+CSCA: \"\",145"), {"+CSCA", "\"\"", "145"}},
        {"empty parameters", QStringLiteral("+X: ,,"), {"+X", "", "", ""}},
        {"colon with nothing after", QStringLiteral("+X:"), {"+X", ""}},
        {"only the first colon splits", QStringLiteral("+CCLK: 21/03/03,14:05:09"), {"+CCLK", "21/03/03", "14:05:09"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokensOf(c.line, QuoteMode::Keep), c.expected) << c.name;
}

TEST(Tokenizer, IbStripsQuotes)
{
    // The board may quote its whole parameter list: its commas still separate.
    EXPECT_EQ(tokensOf(QStringLiteral("_IHIBINFO: \"0A010203,0,1,OK\""), QuoteMode::Strip),
              (QStringList{"_IHIBINFO", "0A010203", "0", "1", "OK"}));
    EXPECT_EQ(tokensOf(QStringLiteral("_IHIBINFO: \"FFFFFFFF\", \"1\""), QuoteMode::Strip),
              (QStringList{"_IHIBINFO", "FFFFFFFF", "1"}));
    EXPECT_EQ(tokensOf(QStringLiteral("_IHIBINFO: \"FFFFFFFF,1,2\",\"0,0\""), QuoteMode::Strip),
              (QStringList{"_IHIBINFO", "FFFFFFFF", "1", "2", "0", "0"}));
}

TEST(Tokenizer, SeventeenthTokenIsDropped)
{
    QString line = QStringLiteral("+MANY: p1");
    for (int i = 2; i <= 20; ++i)
        line += QStringLiteral(",p%1").arg(i);
    bool overflow = false;
    const QStringList tokens = tokensOf(line, QuoteMode::Keep, &overflow);
    ASSERT_EQ(tokens.size(), CTokens::kMax);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(tokens.first(), QStringLiteral("+MANY"));
    EXPECT_EQ(tokens.last(), QStringLiteral("p15"));

    overflow = true;
    EXPECT_EQ(tokensOf(QStringLiteral("+FULL: 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"), QuoteMode::Keep, &overflow).size(),
              16);
    EXPECT_FALSE(overflow);
}

TEST(Tokenizer, TokensBeyondCountAreEmpty)
{
    CTokens tokens;
    Tokenize(u"+CGREG: 0,1", QuoteMode::Keep, tokens);
    EXPECT_EQ(tokens.count, 3);
    EXPECT_TRUE(tokens[3].isEmpty());
    EXPECT_TRUE(tokens[15].isEmpty());
}

TEST(Tokenizer, TokenToIntReadsSignAndLeadingDigits)
{
    const struct {
        const char* token;
        int expected;
    } cases[] = {
        {"42", 42},
        {"-42", -42},
        {"+42", 42},
        {"  7", 7},
        {"\t7", 0},
        {"- 7", 0},
        {"12ab", 12},
        {"", 0},
        {"-", 0},
        {"x1", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"99999999999999999999999", 2147483647},
        {"-99999999999999999999999", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenToInt(QString::fromLatin1(c.token)), c.expected) << '"' << c.token << '"';
}

} // namespace

/*
 * Passes AT command lines through SimTrafficLog::withSecretsMasked and compares the result with
 * the exact text the log may hold. Two tests use tables of input and expected output, one for the
 * "+" commands and one for AT_IHIBINFO, and the third lists lines that must come back unchanged. A
 * masked value becomes four asterisks whatever its length, so the log doesn't reveal how long a
 * code was. The cases share no state, so rows can be added in any order.
 */
#include "SimTrafficLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `what` only labels the row in failure output. The strings end at their first NUL, so a row can't
// hold a line with a NUL byte in it.
struct Case {
    const char* what;
    const char* line;
    const char* logged;
};

// Returning std::string makes EXPECT_EQ compare characters; two plain char pointers would be
// compared by address.
std::string masked(const char* line)
{
    return SimTrafficLog::withSecretsMasked(QByteArrayView(line)).toStdString();
}

// The position of a parameter decides what is masked: the third of +CLCK, the second and third of
// +CPWD, the seventh and eighth of +CGDCONT. Neighbours such as "SC" or the LAN address in ninth
// place stay readable.
TEST(SimTrafficLogTest, MasksTheCodesAndCredentialsOfTheModuleCommands)
{
    // Well-formed parameters keep their quotes, while a badly quoted one is replaced whole: "12"34
    // becomes a bare ****. The Ctrl-Z row splits its literals because the A of AT would otherwise
    // be read as another digit of \x1a.
    const Case cases[] = {
        {"PIN", R"(AT+CPIN="1234","")", R"(AT+CPIN="****","")"},
        {"PIN alone", R"(AT+CPIN="1234")", R"(AT+CPIN="****")"},
        {"PUK and new PIN", R"(AT+CPIN="12345678","4321")", R"(AT+CPIN="****","****")"},
        {"PIN change", R"(AT+CPWD="SC","1234","5678")", R"(AT+CPWD="SC","****","****")"},
        {"PIN request on", R"(AT+CLCK="SC",1,"1234")", R"(AT+CLCK="SC",1,"****")"},
        {"own context, static address, user and password",
         R"(AT+CGDCONT=1,"IP","apn.example","10.0.0.5",0,0,"alice","s3cret")",
         R"(AT+CGDCONT=1,"IP","apn.example","10.0.0.5",0,0,"****","****")"},
        {"own context, user only", R"(AT+CGDCONT=1,"IP","apn",,0,0,"alice",)",
         R"(AT+CGDCONT=1,"IP","apn",,0,0,"****",)"},
        {"own context, password only", R"(AT+CGDCONT=1,"IP","apn",,0,0,,"s3cret")",
         R"(AT+CGDCONT=1,"IP","apn",,0,0,,"****")"},
        {"context for a LAN address", R"(AT+CGDCONT=2,"IP","apn",,0,0,"alice","s3cret","192.168.128.1")",
         R"(AT+CGDCONT=2,"IP","apn",,0,0,"****","****","192.168.128.1")"},
        {"commas and a semicolon inside the quotes", R"(AT+CGDCONT=1,"IP","apn",,0,0,"al,ice","p;w,d")",
         R"(AT+CGDCONT=1,"IP","apn",,0,0,"****","****")"},
        {"lower case, as the module reads it", R"(at+cpwd="SC","1234","5678")", R"(at+cpwd="SC","****","****")"},
        {"spaces around the name and parameters", R"( AT +CPIN = "1234" , "" )", R"( AT +CPIN = "****" , "" )"},
        {"chained behind another command", R"(AT+CGMI;+CLCK="SC",0,"1234";+CPIN?)",
         R"(AT+CGMI;+CLCK="SC",0,"****";+CPIN?)"},
        {"second command line after a CR", "AT+CGMI\rAT+CPIN=\"1234\",\"\"", "AT+CGMI\rAT+CPIN=\"****\",\"\""},
        {"command line after the Ctrl-Z that ends a message text",
         "0011000B91\x1a"
         "AT+CPIN=\"1234\",\"\"",
         "0011000B91\x1a"
         "AT+CPIN=\"****\",\"\""},
        // Refused by the module, but still no code in the log.
        {"unquoted PIN", "AT+CPIN=1234", "AT+CPIN=****"},
        {"unclosed quote", R"(AT+CPWD="SC","1234","56)", R"(AT+CPWD="SC","****",****)"},
        {"quote closed inside the PIN", R"(AT+CLCK="SC",1,"12"34)", R"(AT+CLCK="SC",1,****)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(masked(c.line), c.logged);
    }
}

// Here the fields share one parameter, and the second field selects the layout: 22 followed by 1
// masks the fifth field, 44 the sixth. With a stray comma the mask widens: AL,ICE,1234,1,2,0 keeps
// AL and the last three fields, and ICE,1234 becomes a single ****.
TEST(SimTrafficLogTest, MasksTheUserCodeAndProfilePasswordOfTheBoardCommands)
{
    const Case cases[] = {
        {"user", R"(AT_IHIBINFO="7F000001,22,1,ALICE,1234,1,2,0")", R"(AT_IHIBINFO="7F000001,22,1,ALICE,****,1,2,0")"},
        {"profile access", R"(AT_IHIBINFO="7F000001,44,1,2,alice,s3cret")",
         R"(AT_IHIBINFO="7F000001,44,1,2,alice,****")"},
        {"profile access with a static address", R"(AT_IHIBINFO="7F000001,44,1,2,alice,s3cret,10.0.0.5")",
         R"(AT_IHIBINFO="7F000001,44,1,2,alice,****,10.0.0.5")"},
        {"without quotes", "AT_IHIBINFO=7F000001,22,1,ALICE,1234,1,2,0", "AT_IHIBINFO=7F000001,22,1,ALICE,****,1,2,0"},
        {"lower case", R"(at_ihibinfo="7F000001,44,1,2,alice,s3cret")", R"(at_ihibinfo="7F000001,44,1,2,alice,****")"},
        // The launcher keeps commas out of the fields; a stray one must not
        // move the secret out of the mask.
        {"comma in the user name", R"(AT_IHIBINFO="7F000001,22,1,AL,ICE,1234,1,2,0")",
         R"(AT_IHIBINFO="7F000001,22,1,AL,****,1,2,0")"},
        {"comma in the password", R"(AT_IHIBINFO="7F000001,44,1,2,alice,pa,ss,10.0.0.5")",
         R"(AT_IHIBINFO="7F000001,44,1,2,alice,****,10.0.0.5")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(masked(c.line), c.logged);
    }
}

// An empty secret stays empty instead of turning into asterisks, so the log still shows that none
// was given.
TEST(SimTrafficLogTest, LeavesLinesWithoutSecretsAndEmptySecretsAsTheyCame)
{
    // Many of these are near misses of the masked forms: +CPIN=? beside +CPIN=1234, +CLCK without
    // a third parameter, or 22 followed by 5 or 0 instead of 1.
    const char* const lines[] = {
        "AT+CGACT=1,1",
        "AT+CPIN?",
        "AT+CPIN=?",
        "AT_IHPIN?;+CPIN?",
        R"(AT+CLCK="SC",2)",
        R"(AT+CLCK="SC",0,"")",
        R"(AT+CPIN="","")",
        R"(AT+CGDCONT=1,"IP","apn",,0,0)",
        R"(AT+CGDCONT=2,"IP",,,0,0,,,"192.168.128.1")",
        "AT+CGDCONT=1",
        R"(AT+CPBS="SM";+CPBW=1,"+4912345",145,"Alice")",
        "AT+CMGS=23\r0011000B91\x1a",
        R"(AT_IHIBINFO="7F000001,22,5")",
        R"(AT_IHIBINFO="7F000001,22,0")",
        R"(AT_IHIBINFO="7F000001,22,1,ALICE,,1,2,0")",
        R"(AT_IHIBINFO="7F000001,44,1,NAME")",
        R"(AT_IHIBINFO="7F000001,44,1,2,alice,")",
        R"(AT_IHIBINFO="7F000001,44,1,2,alice,,10.0.0.5")",
        R"(AT_IHIBINFO="7F000001,43,1,apn.example")",
        R"(AT_IHIBINFO="7F000001,1,9")",
        R"(AT_IHIBINFO="7F000001")",
        "1,9",
        "",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(masked(line), line);
    }
}

} // namespace

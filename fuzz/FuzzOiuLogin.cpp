// The OIU's remote login as the dialogue reads it, the OIU's output cut into
// reads where the fuzzer chooses. Whatever the OIU sends and however it is
// cut, the dialogue only moves forward, at most four rows a read (a waiting
// row and the row it waits for, twice); what goes out is always the start of
// the one script (refusals, user name, password, "reboot", in that order,
// each whole); the end is reported once, and nothing follows it.
//
// Input: reads, each a length byte and then up to that many bytes.

#include "UpgraderFuzz.h"
#include "oiu/OiuTelnetDialogue.h"

namespace {

const QByteArray kUser = QByteArrayLiteral("mera");
const QByteArray kPassword = QByteArrayLiteral("quietfern");

// What the dialogue sends from its start to its end, row by row.
QList<QByteArray> ScriptRows()
{
    return {COiuTelnetDialogue::FirstRefusals(), COiuTelnetDialogue::SecondRefusals(), kUser + "\r\n",
            kPassword + "\r\n", QByteArrayLiteral("reboot\r\n")};
}

// True when sent is the script's first rows, each whole.
bool IsScriptStart(const QByteArray& sent)
{
    QByteArray start;
    for (const QByteArray& row : ScriptRows()) {
        if (start == sent)
            return true;
        start += row;
    }
    return start == sent;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UpgraderFuzz::EnsureApplication();
    QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    COiuTelnetDialogue dialogue(kUser, kPassword);
    QByteArray sent;
    int finished = 0;
    bool refused = false;
    while (!input.isEmpty()) {
        const qsizetype length = qMin<qsizetype>(static_cast<quint8>(input.front()), input.size() - 1);
        const QByteArrayView read = input.sliced(1, length);
        input = input.sliced(1 + length);

        const QByteArray text = COiuTelnetDialogue::WithoutTelnetCommands(read);
        FUZZ_CHECK(text.size() <= read.size());

        const int before = dialogue.step();
        const COiuTelnetDialogue::Action action = dialogue.OnDataArrival(read);
        const int after = dialogue.step();
        if (before > 8) {
            FUZZ_CHECK(after == before && action.send.isEmpty() && !action.finished);
            continue;
        }
        FUZZ_CHECK(after >= before && after <= before + 4 && after <= 9);
        // The dialogue ends either way: the restart reached, or the account
        // refused (the login asked for again after the password).
        FUZZ_CHECK(!(action.finished && action.loginRefused));
        FUZZ_CHECK((action.finished || action.loginRefused) == (after == 9));
        refused = refused || action.loginRefused;
        finished += action.finished ? 1 : 0;
        sent += action.send;
        FUZZ_CHECK(IsScriptStart(sent));
    }
    FUZZ_CHECK(finished <= 1);
    FUZZ_CHECK(!(refused && finished)); // a refused account is never asked to reboot
    if (refused)
        FUZZ_CHECK(!sent.contains("reboot"));
    // The password never goes out before the user name.
    if (sent.contains(kPassword + "\r\n"))
        FUZZ_CHECK(sent.indexOf(kUser + "\r\n") < sent.indexOf(kPassword + "\r\n"));
    return 0;
}

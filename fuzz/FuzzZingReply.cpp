// The command link's reply handling: whatever the terminal sends, parsing
// ends, the version text stays within its cap and free of 0 bytes, the shown
// CM version is "BOOTROM MODE" or digits and dots, the file-name tag has no
// dot, the address is stored only outside BOOTROM mode, and a reply is taken
// only once its four-byte code is whole.
//
// Input: one control byte (low two bits: the command in progress, 4, 50, 13
// or another; the rest: the size of the reads), then the bytes the terminal
// sends.

#include "FuzzBase.h"
#include "core/TimerIds.h"
#include "core/UpgraderState.h"
#include "link/ZingFrames.h"
#include "link/ZingLink.h"
#include "upgrader/link/RecordingUpgraderShell.h"
#include "upgrader/support/VirtualOneShotTimers.h"

#include <QByteArrayView>

namespace {

bool DigitsAndDots(const QString& text)
{
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || c == u'.'))
            return false;
    }
    return true;
}

void CheckParser(QByteArrayView bytes)
{
    const ZingFrames::ZingReply reply = ZingFrames::ParseZingReply(bytes);
    FUZZ_CHECK(reply.hasCode == (bytes.size() >= 4));
    FUZZ_CHECK(reply.hasCode || reply.code == 0);
    FUZZ_CHECK(reply.payloadText.size() <= ZingFrames::kMaxVersionText);
    FUZZ_CHECK(!reply.payloadText.contains('\0'));
    if (bytes.size() > 8)
        FUZZ_CHECK(bytes.sliced(8).startsWith(reply.payloadText));

    const QString text = QString::fromLatin1(reply.payloadText);
    const QString cmVersion = ZingFrames::CmVersionOf(text);
    FUZZ_CHECK(cmVersion == QLatin1String("BOOTROM MODE") ||
               (DigitsAndDots(cmVersion) && cmVersion.size() <= text.size()));
    FUZZ_CHECK(!ZingFrames::VersionTag(cmVersion).contains(u'.'));
}

void CheckLink(int command, int pieceSize, QByteArrayView bytes)
{
    CVirtualOneShotTimers timers;
    CRecordingUpgraderShell shell;
    UpgraderState state;
    CRecordingZingFlow flow;
    // Port 1 of an address that is never dialled: the socket stays closed.
    CZingLink link(timers, shell, state, flow, ZingLinkSettings{1, QStringLiteral("127.0.0.1")});
    state.zingCommand = static_cast<ZingCommand>(command);
    timers.Start(TMR_RESPONSE, kResponseMs);

    qsizetype fed = 0;
    bool replyTaken = false;
    // Small reads make several replies of one input, BOOTROM and not mixed:
    // each one outside BOOTROM mode stores the address once.
    int versionsSeen = 0;
    qsizetype addressesExpected = 0;
    while (fed < bytes.size()) {
        const qsizetype n = pieceSize <= 0 ? bytes.size() : qMin<qsizetype>(pieceSize, bytes.size() - fed);
        link.FeedReceived(bytes.sliced(fed, n));
        fed += n;
        FUZZ_CHECK(flow.versionHandled - versionsSeen <= 1);
        if (flow.versionHandled > versionsSeen && !state.bootromMode)
            ++addressesExpected;
        versionsSeen = flow.versionHandled;
        // Once four bytes are in, the reply has been taken and the timer stopped.
        replyTaken = replyTaken || fed >= 4;
        FUZZ_CHECK(timers.IsActive(TMR_RESPONSE) == !replyTaken);
    }
    FUZZ_CHECK(shell.messages.empty());
    FUZZ_CHECK(shell.endProgramCalls == 0);
    FUZZ_CHECK(flow.resetSent == 0);
    if (!replyTaken)
        FUZZ_CHECK(flow.versionHandled == 0 && flow.checkDiskEnded == 0 && shell.busy.empty());
    if (flow.versionHandled > 0) {
        const QString cmVersion = shell.versions.value(1);
        FUZZ_CHECK(state.bootromMode == (cmVersion == QLatin1String("BOOTROM MODE")));
        FUZZ_CHECK(cmVersion == QLatin1String("BOOTROM MODE") || DigitsAndDots(cmVersion));
        FUZZ_CHECK(cmVersion.size() <= ZingFrames::kMaxVersionText);
        FUZZ_CHECK(!state.cmVersionTag.contains(u'.'));
        FUZZ_CHECK(flow.addressSettings.size() == addressesExpected);
    }
    if (command != ZingCommandNumber(ZingCommand::CheckDisk))
        FUZZ_CHECK(flow.checkDiskEnded == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::EnsureApplication();
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.isEmpty())
        return 0;
    static constexpr int kCommands[4] = {ZingCommandNumber(ZingCommand::Version),
                                         ZingCommandNumber(ZingCommand::CheckDisk),
                                         ZingCommandNumber(ZingCommand::Reset), 7};
    static constexpr int kPieceSizes[8] = {0, 1, 2, 3, 5, 9, 64, 4097};
    const quint8 control = static_cast<quint8>(input.front());
    const QByteArrayView bytes = input.sliced(1);

    CheckParser(bytes);
    CheckLink(kCommands[control & 3], kPieceSizes[(control >> 2) & 7], bytes);
    return 0;
}

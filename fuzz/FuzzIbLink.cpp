// The IB channel end to end: received bytes go through line assembly, the
// tokenizer (quotes stripped) and the tunnel dispatch into the real CIBCtrl,
// its command replies and every record decoder. Between chunks of bytes the PC
// sends maintenance commands, or hands a chunk straight to a decoder so that
// records with commas and quotes reach it too.

#include "FuzzSupport.h"
#include "IbOperations.h"

#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"

#include <QFile>
#include <optional>

namespace {

using IbHarness = Fuzz::CoreHarness<CIBCtrl>;

// What the decoders promise to keep within, whatever the board sent.
void checkData(const CIbStore& ibStore, CIBCtrl& ib)
{
    for (const auto& list : ibStore.callLog) {
        FUZZ_CHECK(list.state >= NotReceived && list.state <= Complete);
        for (const auto& entry : list.entries)
            FUZZ_CHECK(entry.text.size() <= 24);
    }
    for (int n = 1; n <= CIbStore::kProfiles; ++n) {
        const CIbStore::Profile& p = ibStore.profiles[n];
        FUZZ_CHECK(p.apn.size() <= CIbStore::kApnLength);
        FUZZ_CHECK(p.name.size() <= 11 && p.userName.size() <= 21 && p.password.size() <= 21);
    }
    for (const auto& user : ibStore.users) {
        FUZZ_CHECK(user.name.size() <= 11);
        FUZZ_CHECK(user.level >= 0 && user.level <= 2);
    }
    const auto& status = ib.statusRecords();
    FUZZ_CHECK(status.alarmPackFillIndex >= 0 && status.alarmPackFillIndex <= CIbStore::kAlarmPackLogged);
    FUZZ_CHECK(ibStore.setup.timeOffset >= -64 && ibStore.setup.timeOffset <= 64);
    FUZZ_CHECK(ibStore.smsSettings.validityIndex >= 0 && ibStore.smsSettings.validityIndex <= 5);
    FUZZ_CHECK(ibStore.smsSettings.classIndex >= 0 && ibStore.smsSettings.classIndex <= 5);
    for (int minutes : ibStore.autoDisconnect.minutes)
        FUZZ_CHECK(minutes >= 0 && minutes <= 240);
    FUZZ_CHECK(ibStore.autoDisconnect.standardMode >= 0 && ibStore.autoDisconnect.standardMode <= 4);
    for (const auto& button : ibStore.option.buttons)
        FUZZ_CHECK(button.dialNumber.size() <= 22);
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
        FUZZ_CHECK(ibStore.alaEntries[n].profile >= 0 && ibStore.alaEntries[n].profile <= CIbStore::kProfiles);
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n)
        if (ibStore.acaEntries[n].valid)
            FUZZ_CHECK(ibStore.acaEntries[n].profile >= 1 && ibStore.acaEntries[n].profile <= CIbStore::kProfiles);
    FUZZ_CHECK(ib.channel().queuedCount() >= 0 && ib.channel().queuedCount() <= CTunnelQueue::kSlots);
}

// The user code SetUser sends must show masked in the log.
void checkLineMasksSecrets(const QByteArray& line)
{
    if (line.contains("[IB-S] "))
        FUZZ_CHECK(!line.contains(",2468,"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A PORT record of the previous input may have written an address.
    Fuzz::WriteUndiallableAddressFile();
    // Static storage, made anew for every input: the harness is large, and
    // fresh pages for it on every run would cost more than the run.
    static std::optional<IbHarness> harness;
    IbHarness* h = &harness.emplace();
    // The connect: the key becomes "00000000" (no local address) and the echo
    // goes out. Recorded seeds carry that key.
    h->ctrl.channel().OnConnected(0);

    Fuzz::CChunkReader reader(data, size);
    Fuzz::Chunk chunk;
    while (reader.next(chunk)) {
        if (chunk.operation == IbOperation::EventLogOn)
            h->log.Enable(1);
        else if (chunk.operation == IbOperation::ModelSmall)
            h->cmStore.model = ModelMeraS1;
        else if (chunk.operation == IbOperation::ModelLarge)
            h->cmStore.model = ModelMeraL1;
        IbOperation::Run(chunk.operation, h->ctrl, h->shell, chunk.bytes);
        if (!IbOperation::TakesBytes(chunk.operation))
            Fuzz::FeedInPieces(h->ctrl.channel(), chunk.bytes, chunk.pieceSize);
    }
    checkData(h->ibStore, h->ctrl);
    const QString logFile = h->log.currentFileName();
    harness.reset();
    Fuzz::CheckAndRemoveLog(logFile, checkLineMasksSecrets);
    return 0;
}

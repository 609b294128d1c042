// The CM channel end to end: received bytes go through line assembly, the
// tokenizer and the dispatch into the real CCMCtrl, its response handlers, its
// sequences and its unsolicited-report handler. Between chunks of bytes the PC
// starts operations, so commands are outstanding and every handler and
// sequence step can be reached by the final results and data lines that follow.

#include "CmOperations.h"
#include "FuzzSupport.h"

#include "data/CmStore.h"
#include "link/CMCtrl.h"

#include <QFile>
#include <optional>

namespace {

using CmHarness = Fuzz::CoreHarness<CCMCtrl>;

// What the handlers promise to keep within, whatever the module sent.
void checkData(const CCmStore& cmStore, CCMCtrl& cm)
{
    for (int cid = 1; cid <= CCmStore::kContextSlots; ++cid) {
        const ContextEntry& c = cmStore.contexts[cid];
        FUZZ_CHECK(c.apn.size() <= 49);
        FUZZ_CHECK(c.lanAddress.size() <= 15);
        FUZZ_CHECK(c.globalAddress.size() <= 15);
    }
    for (const PhonebookEntry& e : cmStore.phonebook) {
        FUZZ_CHECK(e.name.size() <= 10);
        FUZZ_CHECK(e.number.size() <= 20);
    }
    FUZZ_CHECK(cmStore.phonebookCapacity >= 0 && cmStore.phonebookCapacity <= CCmStore::kPhonebookSlots);
    FUZZ_CHECK(cmStore.serviceCentre.size() <= 20);
    FUZZ_CHECK(!cmStore.sms[0].present);
    for (const SmsMessage& m : cmStore.sms) {
        if (!m.present)
            continue;
        FUZZ_CHECK(m.status >= SmsMessage::ReceivedUnread && m.status <= 4);
        FUZZ_CHECK(m.length == (m.ucs2 ? m.ucs2Text.size() : m.codes.size()));
        FUZZ_CHECK(m.length <= 160);
    }
    FUZZ_CHECK(cmStore.sim.pinRetries >= 0 && cmStore.sim.pinRetries <= 3);
    FUZZ_CHECK(cmStore.sim.pukRetries >= 0 && cmStore.sim.pukRetries <= 10);
    FUZZ_CHECK(!cmStore.filters[0].present);
    FUZZ_CHECK(cm.simDefaultApn().size() <= 255);
    FUZZ_CHECK(cm.signalPercent() >= 0 && cm.signalPercent() <= 100);
    FUZZ_CHECK(cm.channel().queuedCount() >= 0 && cm.channel().queuedCount() <= CCommandQueue::kSlots);
}

// The PIN, PUK and password the operations send must show masked in the log.
void checkLineMasksSecrets(const QByteArray& line)
{
    if (line.contains("[AT-S] "))
        FUZZ_CHECK(!line.contains("secret") && !line.contains("\"1234\"") && !line.contains("\"4321\""));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    Fuzz::WriteUndiallableAddressFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static storage, made anew for every input: the harness is large, and
    // fresh pages for it on every run would cost more than the run.
    static std::optional<CmHarness> harness;
    CmHarness* h = &harness.emplace();
    h->cmStore.pcAddress = QStringLiteral("127.0.0.1");
    // The connect: the initial sequence's first commands go out.
    h->ctrl.channel().OnConnected(0);

    Fuzz::CChunkReader reader(data, size);
    Fuzz::Chunk chunk;
    while (reader.next(chunk)) {
        if (chunk.operation == CmOperation::EventLogOn)
            h->log.Enable(1);
        CmOperation::Run(chunk.operation, h->ctrl, h->shell);
        Fuzz::FeedInPieces(h->ctrl.channel(), chunk.bytes, chunk.pieceSize);
    }
    checkData(h->cmStore, h->ctrl);
    const QString logFile = h->log.currentFileName();
    harness.reset();
    Fuzz::CheckAndRemoveLog(logFile, checkLineMasksSecrets);
    return 0;
}

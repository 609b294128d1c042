// SMS PDUs per second through the launcher's codec: building the SMS-SUBMIT
// of an outgoing message, and decoding what AT+CMGL lists (hex text to bytes
// and the PDU, as the SMS list read does), for received messages and stored
// outgoing ones. The listed PDUs are SatSim's own encodings.
#include "BenchReport.h"
#include "SimSmsPdu.h"

#include "sms/SmsCodec.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// gsm7 selects the coding for the whole case: 7-bit codes when true, UCS-2 text when false.
struct TextCase {
    const char* name;
    bool gsm7;
    QString text;
};

// The position in this list is the benchmark argument and part of the run's name. main() takes
// text:0 as the short 7-bit message for its goal, so that case must stay first.
const std::vector<TextCase>& textCases()
{
    // The full cases repeat a sentence past the limit and cut it there: 52 characters four times
    // make 208, cut to kMaxSeptets, and 42 twice make 84, cut to kMaxUcs2Chars.
    static const std::vector<TextCase> cases = {
        {"gsm7_short", true, QStringLiteral("ETA 0600, berth 4")},
        {"gsm7_full", true,
         QString(QStringLiteral("Weather warning: gale force 8 expected by 1800 UTC. "))
             .repeated(4)
             .left(SmsCodec::kMaxSeptets)},
        {"ucs2_short", false, QStringLiteral("Приход 0600")},
        {"ucs2_full", false,
         QString(QStringLiteral("Штормовое предупреждение, ветер 8 баллов. "))
             .repeated(2)
             .left(SmsCodec::kMaxUcs2Chars)},
    };
    return cases;
}

const QString kNumber = QStringLiteral("+447700900123");
constexpr int kListedHexLimit = 512 * 2 + 1; // the SMS list read's limit for one PDU

// Called after the loop, when the iteration count is final. Each iteration handles one PDU, so
// iterations over time is the PDU rate.
void setPduRate(benchmark::State& state)
{
    state.counters["PDUs/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The check of each decode compares with codes converted once, before the
// loop: converting the text again each time would be timed with the decode.
bool sameText(const SmsCodec::SmsText& decoded, const TextCase& c, const QByteArray& gsm7Codes)
{
    // The coding must match as well as the content: the right text decoded under the other coding
    // fails.
    return c.gsm7 ? !decoded.ucs2 && decoded.codes == gsm7Codes : decoded.ucs2 && decoded.ucs2Text == c.text;
}

// The text is converted to 7-bit codes before the loop, so the figure covers building the PDU
// alone. Just one of codes and ucs2 is filled.
void BM_SmsEncode(benchmark::State& state)
{
    const TextCase& c = textCases()[size_t(state.range(0))];
    const QByteArray codes = c.gsm7 ? SmsCodec::TextToGsm7(c.text) : QByteArray();
    const QString ucs2 = c.gsm7 ? QString() : c.text;
    for (auto _ : state) {
        SmsCodec::SubmitPdu pdu;
        if (!SmsCodec::MakeSubmitPdu(kNumber, codes, ucs2, false, 0, 2, c.gsm7, pdu)) {
            state.SkipWithError("the PDU was not built");
            break;
        }
        // Makes the result count as used, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(pdu.hex.constData());
    }
    setPduRate(state);
}

// The PDU comes from SimSmsPdu and not from the codec being timed, so the check does not compare
// the codec with itself. An encoding that failed leaves an empty text for the loop's check to
// catch.
void BM_SmsDecodeReceived(benchmark::State& state)
{
    const TextCase& c = textCases()[size_t(state.range(0))];
    SimSmsPdu::Deliver message;
    message.originator = kNumber;
    message.timestamp = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    message.text = c.text;
    message.coding = c.gsm7 ? SimSmsPdu::TextCoding::Gsm7 : SimSmsPdu::TextCoding::Ucs2;
    const QString hex = SimSmsPdu::encodeDeliver(message).value_or(QString());
    const QByteArray codes = SmsCodec::TextToGsm7(c.text);
    for (auto _ : state) {
        QByteArray bytes;
        SmsCodec::InboxMessage inbox;
        // The steps run in the order the data needs, hex to bytes, bytes to message, message
        // against the text, and the first failure ends the benchmark with an error instead of a
        // rate.
        if (!SmsCodec::HexToBytes(hex, kListedHexLimit, bytes) || !SmsCodec::AnalizeInbox(bytes, inbox, nullptr) ||
            !sameText(inbox.text, c, codes)) {
            state.SkipWithError("the PDU did not decode to its text");
            break;
        }
    }
    setPduRate(state);
}

void BM_SmsDecodeStored(benchmark::State& state)
{
    const TextCase& c = textCases()[size_t(state.range(0))];
    SimSmsPdu::Submit message;
    message.destination = kNumber;
    message.text = c.text;
    message.coding = c.gsm7 ? SimSmsPdu::TextCoding::Gsm7 : SimSmsPdu::TextCoding::Ucs2;
    // In the relative format, values 144 to 167 mean 12 hours plus (value - 143) half hours, so
    // 167 gives 12 h + 24 x 30 min = 24 h.
    message.validity.format = SimSmsPdu::Validity::Format::Relative;
    message.validity.relative = 167; // one day
    const QString hex = SimSmsPdu::encodeSubmit(message).value_or(QString());
    const QByteArray codes = SmsCodec::TextToGsm7(c.text);
    for (auto _ : state) {
        QByteArray bytes;
        SmsCodec::SentMessage sent;
        if (!SmsCodec::HexToBytes(hex, kListedHexLimit, bytes) || !SmsCodec::AnalizeSent(bytes, sent, nullptr) ||
            !sameText(sent.text, c, codes)) {
            state.SkipWithError("the PDU did not decode to its text");
            break;
        }
    }
    setPduRate(state);
}

// Naming the argument makes run names such as BM_SmsEncode/text:0. main() puts the same names
// together to look up the rates, so the two must change together.
void textArgs(benchmark::internal::Benchmark* b)
{
    b->ArgName("text");
    for (size_t i = 0; i < textCases().size(); ++i)
        b->Arg(int64_t(i));
}
BENCHMARK(BM_SmsEncode)->Apply(textArgs);
BENCHMARK(BM_SmsDecodeReceived)->Apply(textArgs);
BENCHMARK(BM_SmsDecodeStored)->Apply(textArgs);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CBenchReport report;
    // The report keeps each run's counters, which the summary lines below read back by name.
    benchmark::RunSpecifiedBenchmarks(&report);

    const struct {
        const char* benchmark;
        const char* what;
    } kinds[] = {{"BM_SmsEncode", "encode SMS-SUBMIT"},
                 {"BM_SmsDecodeReceived", "decode listed SMS-DELIVER"},
                 {"BM_SmsDecodeStored", "decode listed stored SMS-SUBMIT"}};
    for (const auto& kind : kinds) {
        std::string line = std::string("SMS PDUs, ") + kind.what + ":";
        for (size_t i = 0; i < textCases().size(); ++i)
            line += std::string(i ? ", " : " ") + textCases()[i].name + " " +
                    humanRate(report.counter(std::string(kind.benchmark) + "/text:" + std::to_string(i), "PDUs/s"));
        summary(line + " PDUs/s");
    }
    const double shortRate = report.counter("BM_SmsDecodeReceived/text:0", "PDUs/s");
    char text[128];
    // The rate is turned into time: 4,000,000 PDUs/s is 250 ns each. The goal of 300 ns equals
    // about 3,333,333 PDUs/s, so a higher rate meets it.
    std::snprintf(text, sizeof text, "short 7-bit SMS-DELIVER decode: %.0f ns a PDU (goal at most 300 ns: %s)",
                  1e9 / shortRate, shortRate >= 1e9 / 300 ? "met" : "NOT met");
    summary(text);
    benchmark::Shutdown();
    return 0;
}

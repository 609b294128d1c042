/*
 * Runs one satctl command from start to exit code against a session that is already connected. Run
 * picks the command's method, which clears or marks what it is going to watch, sends its requests
 * through the session's CM or IB side and then waits in waitFor until the store or the busy flag
 * shows the answer. Refusals do not come back as return values: they arrive as notices in the
 * shell's list, so a method remembers the list's length before it asks and looks behind that mark
 * afterwards. The result is left in m_report or m_error, and Run has the last word on the exit
 * code, because a lost channel overrides whatever the method concluded.
 */
#include "SatctlRunner.h"

#include "SatctlReports.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "sms/SmsLocalSettings.h"
#include "transfer/ImportCommands.h"
#include "transfer/ImportTexts.h"
#include "transfer/SettingsExport.h"
#include "transfer/SettingsFile.h"
#include "transfer/SettingsFileReader.h"

#include <QFile>
#include <QJsonArray>
#include <cstdio>

namespace {
// Counted with QString::size, so in UTF-16 units: a character outside the basic plane takes two of
// the ten. The error text in phonebookAdd spells out the same 10 and 20 and has to change together
// with these.
constexpr int kPhonebookNameChars = 10;
constexpr int kPhonebookNumberChars = 20;
constexpr int kSmsDeleteAllFlag = 3; // read, sent and unsent go; unread received stay
} // namespace

// Both references are kept, not copied, so the request and the session must outlive the runner.
CSatctlRunner::CSatctlRunner(const SatctlRequest& request, CTerminalSession& session)
    : m_request(request), m_session(session)
{
}

int CSatctlRunner::RequiredLevel(SatctlCommand command)
{
    // The two comparisons are evaluated before the conditional: SettingsExport gives 2, SmsSend
    // gives 1.
    return command == SatctlCommand::SettingsExport || command == SatctlCommand::SettingsImport ? 2 : 1;
}

// Sets the message and the exit code in one step, so callers can write "return fail(...)". Run may
// still turn this Failed into Unreachable when m_noAnswer is set.
int CSatctlRunner::fail(const QString& error)
{
    m_error = error;
    return SatctlExit::Failed;
}

int CSatctlRunner::timedOut(const QString& error)
{
    m_error = error;
    return SatctlExit::Unreachable;
}

// The mark is the number of notices before the request. With 4 notices then, from is 4; if a fifth
// arrives it sits at index 4 and is reported, while an unchanged list ends here with m_error
// untouched. Later notices are ignored, as the first one is closest to the cause.
bool CSatctlRunner::noticeSince(size_t from)
{
    const std::vector<int>& notices = m_session.shell().notices();
    if (from >= notices.size())
        return false;
    m_error = Notices::FormatNotice(notices[from]);
    return true;
}

// Keeps the line for progress() and also writes it at once; the flush makes it visible while a
// long wait is still running.
void CSatctlRunner::say(const QString& line)
{
    m_progress << line;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

int CSatctlRunner::Run()
{
    // What a command read or did while a channel went away is not to be
    // trusted: the sequences were cut and the store may be half filled.
    const int lossesBefore = m_session.shell().linkLosses();
    // The loss count has to be taken before this call, so that a channel that goes away and comes
    // back during the command still counts as a loss.
    const int exitCode = runCommand();
    // A reading that ran out of time comes back from smsList, phonebookList or phonebookAdd as
    // Failed (1), since they only see that it did not succeed; m_noAnswer turns that into
    // Unreachable (3). The other exit codes pass through unchanged.
    if (m_session.shell().linkLosses() == lossesBefore)
        return exitCode == SatctlExit::Failed && m_noAnswer ? SatctlExit::Unreachable : exitCode;
    // The report may have been built from a half-filled store, so it is dropped even if the
    // command returned Done.
    m_report = QJsonObject();
    // If the CM channel is still up, the one that went away is reported as IB; otherwise CM is
    // named.
    m_error = Notices::FormatNotice(m_session.shell().cmUp() ? Notice::IbDisconnected : Notice::CmDisconnected) +
              QStringLiteral(": the terminal closed the connection during the command");
    return SatctlExit::Unreachable;
}

bool CSatctlRunner::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    const int losses = m_session.shell().linkLosses();
    // A change of the loss count ends the wait too, so a cut connection does not cost the full
    // timeout.
    m_session.WaitUntil([&] { return done() || m_session.shell().linkLosses() != losses; }, timeoutMs);
    // The wait ends alike for an answer, a loss and a timeout, so both conditions are checked
    // again here. An answer that came together with a loss counts as failure.
    return done() && m_session.shell().linkLosses() == losses;
}

int CSatctlRunner::runCommand()
{
    switch (m_request.command) {
    case SatctlCommand::Status:
        return status();
    case SatctlCommand::SmsList:
        return smsList();
    case SatctlCommand::SmsSend:
        return smsSend();
    case SatctlCommand::SmsDelete:
        return smsDelete();
    case SatctlCommand::PhonebookList:
        return phonebookList();
    case SatctlCommand::PhonebookAdd:
        return phonebookAdd();
    case SatctlCommand::PhonebookDelete:
        return phonebookDelete();
    case SatctlCommand::CallLog:
        return callLog();
    case SatctlCommand::Alarms:
        return alarms();
    case SatctlCommand::SettingsExport:
        return settingsExport();
    case SatctlCommand::SettingsImport:
        return settingsImport();
    // These three have no method here and end in the error below, as would a value outside the
    // enumeration.
    case SatctlCommand::History:  // this PC's own, without a session
    case SatctlCommand::Monitor:  // a session of its own, CSatctlMonitor
    case SatctlCommand::Exporter: // keeps its own session until stopped
        break;
    }
    return fail(QStringLiteral("unknown command"));
}

int CSatctlRunner::status()
{
    CIbStore& ibStore = m_session.ibStore();
    // As at a login: the contexts, the unit versions and the current alarm
    // entry (the signal meter's source until the module reports one) are
    // read afresh.
    ibStore.versions.state = NotReceived;
    // Without this reset, a Complete left from an earlier reading would satisfy the waits below
    // before the terminal had answered.
    ibStore.alarmPackState = NotReceived;
    m_session.ib().RequestVersions();
    m_session.ib().RequestAlarmPack(0);
    m_session.cm().RefreshContexts();
    // Each wait in this method has its own time limit: up to 30 s here, 30 s for the alarm pack
    // and 5 s for the signal, so a status can take about 65 s before it gives up on all of them.
    const bool answered =
        waitFor([&] { return ibStore.versions.state == Complete && m_session.cm().SequenceKind() == 0; }, kAnswerMs);
    if (!answered)
        return timedOut(QStringLiteral("the terminal did not send its versions and data contexts"));
    // Without the alarm pack the status still stands, without a signal.
    waitFor([&] { return ibStore.alarmPackState == Complete; }, kAnswerMs);
    // The module reports its signal when it changes, the alarm pack's entry
    // stands in until then: a status waits a little for either.
    const CCmStore& cmStore = m_session.cmStore();
    // The result is ignored on purpose: without a signal report signalPercent stays empty, and a
    // channel lost during this wait is caught by Run.
    waitFor([&] { return cmStore.signalReceived; }, kSignalMs);
    SatctlReports::StatusExtras extras;
    extras.address = m_session.terminalAddress();
    extras.systemVersion = m_session.shell().systemVersion();
    if (cmStore.signalReceived)
        extras.signalPercent = m_session.cm().signalPercent();
    m_report = SatctlReports::Status(cmStore, ibStore, extras);
    return SatctlExit::Done;
}

// Reads the messages into the store and returns true only for a complete list. On false, m_error
// may still be empty: this happens when the reading ended without a notice but the list was not
// committed, and the caller then supplies a general text.
bool CSatctlRunner::readSms()
{
    const size_t from = m_session.shell().notices().size();
    if (!m_session.cm().ReadSms()) {
        noticeSince(from);
        if (m_error.isEmpty())
            m_error = QStringLiteral("the SMS storage is busy");
        return false;
    }
    // The reading runs in steps and the busy flag covers all of them, so its end says that the
    // sequence is over, not that it succeeded; the notices and the committed state decide that.
    if (!waitFor([&] { return !m_session.cm().SmsBusy(); }, kAnswerMs)) {
        m_error = QStringLiteral("the terminal did not list its messages");
        m_noAnswer = true;
        return false;
    }
    return !noticeSince(from) && m_session.cmStore().smsState == CCmStore::kCommitted;
}

int CSatctlRunner::smsList()
{
    // The conditional makes a copy of m_error, so fail can assign it to the same member.
    if (!readSms())
        return fail(m_error.isEmpty() ? QStringLiteral("the messages could not be read") : m_error);
    m_report = SatctlReports::SmsList(m_session.cmStore());
    return SatctlExit::Done;
}

int CSatctlRunner::smsSend()
{
    // Checked before anything is composed or sent, hence Usage and not Failed.
    if (m_request.number.isEmpty() || !SmsCompose::IsNumber(m_request.number)) {
        m_error = Notices::FormatNotice(Notice::IllegalInput) + QStringLiteral(": not a telephone number: ") +
                  m_request.number;
        return SatctlExit::Usage;
    }
    // The same composition as the New Message page: this PC's character code
    // and signature, in UCS2 where the text needs it.
    SmsLocalSettings local = SmsLocalSettings::Load(m_session.programDir() + SmsLocalSettings::kFileName);
    // One character that needs UCS2 puts the whole message in UCS2, and the signature goes into
    // the same message, so it is tested along with the text when it is switched on. Only this
    // loaded copy changes, not the stored setting.
    if (local.gsm7 && SmsCompose::NeedsUcs2(m_request.text + (local.signatureOn ? local.text : QString())))
        local.gsm7 = false;
    const SmsCompose::Composed composed = SmsCompose::Compose(m_request.text, local, true, &m_session.log());
    // A text that is too long is refused rather than sent shortened. The limit in the error is
    // taken from local after the possible switch to UCS2, so it fits the coding really used.
    if (composed.cut) {
        m_error = QStringLiteral("the text does not fit in one message: at most %1 characters%2")
                      .arg(SmsCompose::MaxCount(local))
                      .arg(composed.ucs2 ? QStringLiteral(" in UCS2") : QString());
        return SatctlExit::Usage;
    }
    SmsMessage message;
    message.ucs2 = composed.ucs2;
    message.codes = composed.codes;
    message.ucs2Text = composed.ucs2Text;
    message.length = composed.length;
    // Marked just before the request, so that a notice from earlier in the session is not taken
    // for this message's refusal.
    const size_t from = m_session.shell().notices().size();
    if (!m_session.cm().SendSms(0, message, m_request.number)) {
        if (!noticeSince(from))
            m_error = QStringLiteral("the message could not be sent");
        return SatctlExit::Failed;
    }
    if (!waitFor([&] { return !m_session.cm().SmsBusy(); }, kAnswerMs))
        return timedOut(QStringLiteral("the terminal did not confirm the message"));
    if (noticeSince(from))
        return SatctlExit::Failed;
    m_report = QJsonObject{{QStringLiteral("sent"), true},
                           {QStringLiteral("number"), m_request.number},
                           {QStringLiteral("characters"), composed.length},
                           {QStringLiteral("ucs2"), composed.ucs2}};
    return SatctlExit::Done;
}

int CSatctlRunner::smsDelete()
{
    const size_t from = m_session.shell().notices().size();
    // Deleting everything passes index 0 with the flag; deleting one message passes its index with
    // flag 0.
    const bool started = m_request.deleteAll ? m_session.cm().DeleteSms(0, kSmsDeleteAllFlag)
                                             : m_session.cm().DeleteSms(m_request.index, 0);
    if (!started) {
        if (!noticeSince(from))
            m_error = QStringLiteral("the message could not be deleted");
        return SatctlExit::Failed;
    }
    if (!waitFor([&] { return !m_session.cm().SmsBusy(); }, kAnswerMs))
        return timedOut(QStringLiteral("the terminal did not confirm the deletion"));
    if (noticeSince(from))
        return SatctlExit::Failed;
    m_report = QJsonObject{{QStringLiteral("deleted"),
                            m_request.deleteAll ? QJsonValue(QStringLiteral("all")) : QJsonValue(m_request.index)}};
    return SatctlExit::Done;
}

// The counterpart of readSms for the phonebook, with the same contract: false with an empty
// m_error means that the list was not committed and no notice said why. phonebookAdd uses it as
// well, to learn the capacity and the free slots.
bool CSatctlRunner::readPhonebook()
{
    const size_t from = m_session.shell().notices().size();
    if (!m_session.cm().ReadPhonebook()) {
        if (!noticeSince(from))
            m_error = QStringLiteral("the phonebook is busy");
        return false;
    }
    if (!waitFor([&] { return !m_session.cm().PhonebookBusy(); }, kAnswerMs)) {
        m_error = QStringLiteral("the terminal did not list its phonebook");
        m_noAnswer = true;
        return false;
    }
    return !noticeSince(from) && m_session.cmStore().phonebookState == CCmStore::kCommitted;
}

int CSatctlRunner::phonebookList()
{
    if (!readPhonebook())
        return fail(m_error.isEmpty() ? QStringLiteral("the phonebook could not be read") : m_error);
    m_report = SatctlReports::Phonebook(m_session.cmStore());
    return SatctlExit::Done;
}

int CSatctlRunner::phonebookAdd()
{
    const QString& name = m_request.name;
    const QString& number = m_request.number;
    if (name.size() > kPhonebookNameChars || number.isEmpty() || number.size() > kPhonebookNumberChars ||
        !SmsCompose::IsNumber(number))
        return fail(Notices::FormatNotice(Notice::IllegalInput) +
                    QStringLiteral(": a name of at most 10 characters and a number of at most 20 digits"));
    // The reading must come before the choice of a slot: the capacity and the empty entries below
    // come from the store it fills.
    if (!readPhonebook())
        return fail(m_error.isEmpty() ? QStringLiteral("the phonebook could not be read") : m_error);
    const CCmStore& cmStore = m_session.cmStore();
    int index = m_request.index;
    // Index 0 asks for the first free slot. Slots count from 1: with 1 and 2 taken and 3 empty,
    // the entry goes to 3. The loop is bounded by the array as well as by the reported capacity,
    // and a capacity of 0 ends as "full".
    if (index == 0) {
        for (int i = 1; i <= cmStore.phonebookCapacity && i <= CCmStore::kPhonebookSlots; ++i) {
            if (cmStore.phonebook[i].isEmpty()) {
                index = i;
                break;
            }
        }
        if (index == 0)
            return fail(QStringLiteral("the phonebook is full"));
    } else if (index > cmStore.phonebookCapacity) {
        return fail(QStringLiteral("the phonebook holds %1 entries").arg(cmStore.phonebookCapacity));
    }
    // Marked anew after the reading, so that only notices about the write count.
    const size_t from = m_session.shell().notices().size();
    if (!m_session.cm().WritePhonebookEntry(index, name, number)) {
        if (!noticeSince(from))
            m_error = QStringLiteral("the entry could not be written");
        return SatctlExit::Failed;
    }
    if (!waitFor([&] { return !m_session.cm().PhonebookBusy(); }, kAnswerMs))
        return timedOut(QStringLiteral("the terminal did not confirm the entry"));
    if (noticeSince(from))
        return SatctlExit::Failed;
    m_report = QJsonObject{
        {QStringLiteral("index"), index}, {QStringLiteral("name"), name}, {QStringLiteral("number"), number}};
    return SatctlExit::Done;
}

int CSatctlRunner::phonebookDelete()
{
    const size_t from = m_session.shell().notices().size();
    if (!m_session.cm().DeletePhonebookEntry(m_request.index)) {
        if (!noticeSince(from))
            m_error = QStringLiteral("the entry could not be deleted");
        return SatctlExit::Failed;
    }
    if (!waitFor([&] { return !m_session.cm().PhonebookBusy(); }, kAnswerMs))
        return timedOut(QStringLiteral("the terminal did not confirm the deletion"));
    if (noticeSince(from))
        return SatctlExit::Failed;
    m_report = QJsonObject{{QStringLiteral("deleted"), m_request.index}};
    return SatctlExit::Done;
}

int CSatctlRunner::callLog()
{
    CIbStore& ibStore = m_session.ibStore();
    // A reference into the store, so the wait below sees the state change when the answer arrives.
    // The reset keeps an earlier list of the same service and direction from passing as the new
    // one.
    CIbStore::CallLogList& list = ibStore.callLog[CIbStore::CallLogIndex(m_request.service, m_request.direction)];
    list.state = NotReceived;
    const size_t from = m_session.shell().notices().size();
    m_session.ib().RequestCallLog(m_request.service, m_request.direction);
    // A notice ends the wait too, so a refusal is reported at once instead of after 30 s; the
    // check that follows tells it from an answer.
    if (!waitFor([&] { return list.state == Complete || m_session.shell().notices().size() > from; }, kAnswerMs))
        return timedOut(QStringLiteral("the terminal did not send its call log"));
    if (noticeSince(from))
        return SatctlExit::Failed;
    m_report = SatctlReports::CallLog(ibStore, m_request.service, m_request.direction);
    return SatctlExit::Done;
}

int CSatctlRunner::alarms()
{
    CIbStore& ibStore = m_session.ibStore();
    // The versions are asked for again together with the alarm pack, and the wait below needs both
    // to be complete.
    ibStore.versions.state = NotReceived;
    ibStore.alarmPackState = NotReceived;
    const size_t from = m_session.shell().notices().size();
    m_session.ib().RequestVersions();
    m_session.ib().RequestAlarmPack(0);
    if (!waitFor(
            [&] {
                return (ibStore.versions.state == Complete && ibStore.alarmPackState == Complete) ||
                       m_session.shell().notices().size() > from;
            },
            kAnswerMs))
        return timedOut(QStringLiteral("the terminal did not send its alarm pack"));
    if (noticeSince(from))
        return SatctlExit::Failed;
    m_report = SatctlReports::Alarms(m_session.cmStore(), ibStore, m_session.shell().systemVersion());
    return SatctlExit::Done;
}

int CSatctlRunner::settingsExport()
{
    CCmStore& cmStore = m_session.cmStore();
    const int section = m_request.section;
    // Refused before any request, so the terminal is not asked for settings this model does not
    // have.
    if (section == SettingsFile::Option && cmStore.model == ModelMeraS1)
        return fail(QStringLiteral("a MERA-S1 has no option settings"));
    say(QStringLiteral("Reading the terminal's settings (%1)...").arg(ExportSectionNames().value(section)));
    const size_t from = m_session.shell().notices().size();
    // Asks only for what the stores still lack; a section that was already read can be written
    // without waiting.
    if (RequestMissingForExport(cmStore, m_session.ibStore(), m_session.cm(), m_session.ib(), section)
            .filterListRefused)
        return fail(Notices::FormatNotice(Notice::ExportFilterListNotRead));
    if (!waitFor([&] { return ExportSelectionReady(cmStore, m_session.ibStore(), section); }, kAnswerMs)) {
        // Only here do the notices matter: none since the mark means that the terminal stayed
        // silent (Unreachable), one means that it refused something (Failed, with that notice as
        // the error).
        if (!noticeSince(from))
            return timedOut(QStringLiteral("the terminal did not send all its settings"));
        return SatctlExit::Failed;
    }
    switch (WriteExportFile(cmStore, m_session.ibStore(), section, m_request.file)) {
    case ExportWriteResult::Written:
        break;
    case ExportWriteResult::OpenError:
        return fail(Notices::FormatNotice(Notice::ExportFileOpenError) + QStringLiteral(": ") + m_request.file);
    case ExportWriteResult::WriteError:
        return fail(Notices::FormatNotice(Notice::ExportFileWriteError) + QStringLiteral(": ") + m_request.file);
    }
    say(QStringLiteral("Written %1").arg(m_request.file));
    m_report = QJsonObject{{QStringLiteral("file"), m_request.file},
                           {QStringLiteral("section"), ExportSectionNames().value(section)}};
    return SatctlExit::Done;
}

int CSatctlRunner::settingsImport()
{
    QFile file(m_request.file);
    // The file is read in full before the import begins, so a file that cannot be opened leaves
    // the terminal untouched.
    if (!file.open(QIODevice::ReadOnly))
        return fail(Notices::FormatNotice(Notice::ImportFileOpenError) + QStringLiteral(": ") + m_request.file);
    const QByteArray bytes = file.readAll();
    file.close();

    CHeadlessShell& shell = m_session.shell();
    CImportCommands commands(m_session.ib(), m_session.cm());
    CSettingsFileReader reader(commands, m_session.cmStore(), m_session.ibStore());
    const size_t firstReply = shell.importReplies().size();
    // Collecting has to be on before BeginImport, or the reply to the begin command would be
    // missed. firstReply, taken just before, leaves out replies from earlier in the session.
    shell.setCollectingImportReplies(true);
    m_session.ib().BeginImport();
    // The reader turns the file into commands between BeginImport and EndImport. Its progress
    // lines are printed only once it has gone through the whole file.
    reader.Read(bytes);
    for (const QString& line : reader.progress())
        say(line);
    m_session.ib().EndImport();
    // The import is over when the board has answered "42" and the filter
    // series has stored the table: ending the program earlier would cut it.
    const bool seriesStarted = commands.series() == CImportCommands::Series::Started;
    const auto ended = [&] {
        // Any state but Open ends the wait, including Cut, which is reported further down. The
        // filter series counts only if this import started one.
        return m_session.ib().importState() != CIBCtrl::ImportState::Open &&
               !(seriesStarted && m_session.cm().FilterSeriesRunning());
    };
    const bool answered = waitFor(ended, kImportMs);
    // Switched off before the result is looked at, so that the timeout paths leave the shell as it
    // was too.
    shell.setCollectingImportReplies(false);
    if (!answered) {
        if (m_session.ib().importState() == CIBCtrl::ImportState::Open)
            return timedOut(QStringLiteral("the terminal did not acknowledge the end of the import"));
        return timedOut(QStringLiteral("the terminal did not store the packet filters"));
    }

    // The answers as the import page lists them: Start, Complete, then the
    // reader's own results and one line per setting.
    bool refused = false;
    QStringList resultLines = reader.results();
    QJsonArray answers;
    for (size_t i = firstReply; i < shell.importReplies().size(); ++i) {
        const CHeadlessShell::ImportReply& reply = shell.importReplies()[i];
        // Any reply other than OK fails the import, including those to the begin and end commands,
        // which are left out of the result lines and the answers.
        if (reply.result != QLatin1String("OK"))
            refused = true;
        if (reply.number == ImportReplies::kBeginImport) {
            say(QStringLiteral("Start"));
            continue;
        }
        // Begin and end frame the import and carry no setting, so they show up as progress only.
        if (reply.number == ImportReplies::kEndImport) {
            say(QStringLiteral("Complete"));
            continue;
        }
        // A reply without an extra passes a null view here and becomes null in the JSON, which
        // keeps it apart from an extra that is present but empty.
        const QStringView extra = reply.hasExtra ? QStringView(reply.extra) : QStringView();
        resultLines << ImportReplyLine(reply.number, reply.result, extra);
        answers.append(QJsonObject{
            {QStringLiteral("command"), reply.number},
            {QStringLiteral("result"), reply.result},
            {QStringLiteral("extra"), reply.hasExtra ? QJsonValue(reply.extra) : QJsonValue(QJsonValue::Null)}});
    }
    // Adds what the single replies cannot show: the outcome of the filter series, an import that
    // was cut and commands left without an answer. It can fail an import in which each reply was
    // OK.
    const ImportEnding ending =
        ImportEndingLines(commands.series(), m_session.cm().filterSeriesResult(),
                          m_session.ib().importState() == CIBCtrl::ImportState::Cut, m_session.ib().importUnanswered());
    resultLines << ending.lines;
    refused = refused || ending.failed;
    // Both are needed: the reader must have committed the file and nothing may have been refused.
    // The report is filled in either case, so a failed import still lists its results and answers.
    const bool succeeded = reader.committed() && !refused;
    const QString summary = ImportSummaryText(reader.committed(), refused, reader.systemRebootNeeded());
    m_report = QJsonObject{
        {QStringLiteral("file"), m_request.file},
        {QStringLiteral("succeeded"), succeeded},
        {QStringLiteral("systemRebootNeeded"), reader.systemRebootNeeded()},
        {QStringLiteral("results"), QJsonArray::fromStringList(resultLines)},
        {QStringLiteral("answers"), answers},
        {QStringLiteral("summary"), QString(summary).replace(QLatin1Char('\n'), QLatin1Char(' '))},
    };
    if (!succeeded)
        m_error = QString(summary).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return succeeded ? SatctlExit::Done : SatctlExit::Failed;
}

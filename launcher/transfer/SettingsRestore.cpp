/*
 * Cuts a settings file down to the chosen parts, so that importing the smaller file restores just
 * those. ParseRestoreWords turns words into a RestoreChoice; PlanRestore checks that choice
 * against the file and the terminal, then builds the text. Nothing is sent from here: the trial
 * reading goes to a target that drops everything. The resulting RestorePlan holds either a refusal
 * with its notice number or a file in the import's format, plus the set of single users that
 * CRestoreTarget filters by.
 */
#include "transfer/SettingsRestore.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "transfer/SettingsFile.h"
#include "transfer/SettingsFileReader.h"

#include <memory>

namespace {

using namespace SettingsFile;

// Takes what the reader sends and sends nothing: reading a file through it
// only tells whether the import would stop on an error.
class CNoTarget final : public ISettingsImportTarget {
  public:
    // The bodies can stay empty because the outcome of the trial is taken from the reader's
    // results(), not from what reaches the target.
    void SetSetup(int, int, int, int, bool) override {}
    void SetTracking(int) override {}
    void SetPortControl(const CPortOptionGroup&, const CPortOptionGroup&, const CPortOptionGroup&) override {}
    void SetHandset(int, int, int, int, int, bool) override {}
    void SetEthernet(int, int, int, int, int, bool, int, int) override {}
    void SetIsdnMsn(const QString&, const QString&, const QString&, const QString&) override {}
    void ClearUsers() override {}
    void SetUser(int, const QString&, const QString&, int, int, bool) override {}
    void SetAutoDisconnect(const std::array<int, 5>&, int, int) override {}
    void SetOptionTel(const std::array<CPortOptionGroup, 4>&, const std::array<int, 4>&) override {}
    void SetOptionBuzzer(const std::array<quint8, 4>&) override {}
    void SetOptionButton(int, const QString&, int, const QString&) override {}
    void SetOptionGps(int) override {}
    void SetOptionDiagnostic(int) override {}
    void SetOptionIp(int, int, int, int, int) override {}
    void SetProfile(int, const CIbStore::Profile&) override {}
    void SetAca(int, bool, const Ipv4Octets&, int, int, int) override {}
    void SetAla(int, int, const Ipv4Octets&, const std::optional<Ipv4Octets>&, bool, int, int) override {}
    void DisableAla(int) override {}
    void WriteFilterSeries(const std::array<PacketFilter, kPacketFilterCount + 1>&) override {}
};

// The code indexes the name list unchecked, so it must be a valid section code; PlanRestore has
// refused codes outside Setup..Option before it gets here.
QByteArray HeaderOf(int code)
{
    return '[' + SelectionNames()[code].toLatin1() + "]\n";
}

// The key lines of the chosen users only, each from its "User=" line on.
QByteArray ChosenUserLines(const SettingsDiff::Section& section, const std::set<int>& users)
{
    // keys[i] belongs to lines[i], so both lists are walked with one index. With users {3}, the
    // lines User=2, its details, User=3, its details come out as User=3 and its details.
    QByteArray out;
    bool keep = false;
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        if (section.keys[i].first == u"User")
            keep = users.count(section.keys[i].second.toInt()) > 0;
        // Lines ahead of the first "User" key are dropped, since keep starts out false.
        if (keep)
            out += section.lines[i] + '\n';
    }
    return out;
}

bool FileHasUser(const SettingsDiff::Section& section, int user)
{
    for (const auto& [key, value] : section.keys)
        if (key == u"User" && value.toInt() == user)
            return true;
    return false;
}

} // namespace

RestorePlan PlanRestore(QByteArrayView fileBytes, const RestoreChoice& choice, const CCmStore& cmStore,
                        const CIbStore& ibStore)
{
    RestorePlan plan;
    // Clears the file and the users, so a refused plan never carries anything that could be
    // imported, and returns a copy of the plan. The first failing check decides the refusal.
    const auto refuse = [&plan](int notice, const QString& why) {
        plan.notice = notice;
        plan.refusal = why;
        plan.file.clear();
        plan.users.reset();
        return plan;
    };
    if (choice.someFilters)
        return refuse(Notice::RestoreFilterSubset,
                      QStringLiteral("The packet filters are restored only with the whole NETWORK section: the "
                                     "filter series writes all twenty, and restoring some would renumber the rest."));
    if (choice.sections.empty() && choice.users.empty())
        return refuse(Notice::RestoreNothingChosen, QStringLiteral("Nothing chosen to restore."));
    const SettingsDiff::ParsedFile parsed = SettingsDiff::Parse(fileBytes);
    if (!parsed.ok())
        return refuse(Notice::SettingsFileUnreadable, QStringLiteral("The file cannot be read: %1.").arg(parsed.error));
    const char terminalDigit = ModelDigit(cmStore.model);
    if (parsed.modelDigit != terminalDigit)
        return refuse(Notice::SettingsOtherModel,
                      QStringLiteral("The file is of a %1, this terminal is a %2: it cannot be restored here.")
                          .arg(SettingsDiff::ModelName(parsed.modelDigit), SettingsDiff::ModelName(terminalDigit)));
    // A part of a file is restored only from a file whose whole import would
    // have gone through; the reader writes into the stores, so it reads copies.
    {
        // The copies start from the current stores, so the reader sees the same model as in a real
        // import. They and the target are declared before the reader because it keeps references
        // to them.
        auto cm = std::make_unique<CCmStore>(cmStore);
        auto ib = std::make_unique<CIbStore>(ibStore);
        CNoTarget none;
        CSettingsFileReader reader(none, *cm, *ib);
        reader.Read(fileBytes);
        if (!reader.results().isEmpty())
            return refuse(Notice::RestoreFileNotClean,
                          QStringLiteral("The file does not import cleanly (%1).").arg(reader.results().join(u", ")));
    }
    // The range test comes before the lookup, and value() rather than [] gives the message an
    // empty name for a code outside the list.
    for (const int code : choice.sections)
        if (code < Setup || code > Option || !parsed.section(code))
            return refuse(Notice::RestoreNotInFile,
                          QStringLiteral("The file holds no %1 section.").arg(SelectionNames().value(code)));
    // The whole table wins over single users: with both chosen, plan.users stays unset and
    // CRestoreTarget lets the clearing of the table through.
    const bool wholeUserTable = choice.sections.count(UserRegistration) > 0;
    const SettingsDiff::Section* users = parsed.section(UserRegistration);
    if (!wholeUserTable && !choice.users.empty()) {
        if (!users)
            return refuse(Notice::RestoreNotInFile, QStringLiteral("The file holds no USER REGISTRATION section."));
        // One missing user refuses the whole restore, rather than restoring the others without a
        // word.
        for (const int user : choice.users)
            if (!FileHasUser(*users, user))
                return refuse(Notice::RestoreNotInFile,
                              QStringLiteral("User %1 is not in the file: only the whole USER REGISTRATION section "
                                             "removes a user.")
                                  .arg(user));
        plan.users = choice.users;
    }
    plan.file = "[DATA VER]\n" + parsed.versionLine + '\n';
    // Sections come out in the file's order, whatever the order of the choice.
    for (const SettingsDiff::Section& s : parsed.sections) {
        const bool whole = choice.sections.count(s.code) > 0;
        if (!whole && !(s.code == UserRegistration && plan.users))
            continue;
        plan.file += HeaderOf(s.code);
        if (whole)
            for (const QByteArray& line : s.lines)
                plan.file += line + '\n';
        else
            plan.file += ChosenUserLines(s, *plan.users);
        // The reader sends a section's settings when it reads this line, so each copied section
        // needs its own.
        plan.file += "[END]\n";
    }
    return plan;
}

// Adds to choice without clearing it first. On false, the words placed before the bad one remain
// in it, so use choice only after true.
bool ParseRestoreWords(const QStringList& words, RestoreChoice& choice, QString& error)
{
    // The position in the list is the section code, with the first entry filling the unused 0:
    // "network" is found at 6. New words must keep this order.
    static const QStringList names = {QString(),
                                      QStringLiteral("setup"),
                                      QStringLiteral("portctrl"),
                                      QStringLiteral("port"),
                                      QStringLiteral("user"),
                                      QStringLiteral("autodisc"),
                                      QStringLiteral("network"),
                                      QStringLiteral("option")};
    for (const QString& raw : words) {
        const QString word = raw.trimmed().toLower();
        const qsizetype code = names.indexOf(word);
        // An unknown word gives -1 and falls through to the tests below.
        if (code >= Setup) {
            choice.sections.insert(static_cast<int>(code));
            continue;
        }
        if (word == u"filters") {
            choice.someFilters = true;
            continue;
        }
        // "user:12" gives slot 12; "user:0", "user:x" or a number above kUserSlots drops through
        // to the error below.
        if (word.startsWith(u"user:")) {
            bool ok = false;
            const int user = word.mid(5).toInt(&ok);
            if (ok && user >= 1 && user <= CIbStore::kUserSlots) {
                choice.users.insert(user);
                continue;
            }
        }
        error = QStringLiteral("not a section: \"%1\" (setup, portctrl, port, user, user:N, autodisc, network, "
                               "option)")
                    .arg(raw);
        return false;
    }
    // "filters" alone passes here, so that PlanRestore can refuse it with the reason.
    if (choice.sections.empty() && choice.users.empty() && !choice.someFilters) {
        error = QStringLiteral("no section given");
        return false;
    }
    return true;
}

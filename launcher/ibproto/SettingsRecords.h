#pragma once

#include "data/IbStore.h"
#include "ibproto/RecordReader.h"
#include "link/LinkContext.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

// Pure decoders of the settings records: the whole record text in, its fields
// checked and corrected out, with what the event log is to say. None of them
// touches the terminal data; the reception state is left to the store step.
namespace SettingsDecoders {
Decoded<CIbStore::SmsSettings> Sms(QStringView data);
Decoded<CIbStore::Setup> Setup(QStringView data);
Decoded<CIbStore::PortControl> PortControl(QStringView data);
Decoded<CIbStore::Port> Port(QStringView data);
Decoded<CIbStore::AutoDisconnect> AutoDisconnect(QStringView data);
Decoded<CIbStore::TestConfig> TestConfig(QStringView data);

struct OptionPart {
    CIbStore::Option option;
    bool lastPart = false;
};
Decoded<OptionPart> Option(QStringView data);

// One part of a user-table transfer; none without its two header words.
struct UserRegPart {
    int part = 0;
    int total = 0;
    enum class Entry { CutShort, ClearAll, BadIndex, Slot } entry = Entry::CutShort;
    int number = 0;
    CIbStore::UserSlot slot; // an empty slot unless every code digit is one
};
std::optional<UserRegPart> UserReg(QStringView data);

// Part 1 carries a profile without its APN (and without its address unless
// it is static); each later part a piece of the APN.
struct ProfilePart {
    int number = 0;
    std::optional<CIbStore::Profile> first;
    int apnOffset = 0;
    QString apnPiece;
};
Decoded<ProfilePart> Profile(QStringView data);

struct AlaPart {
    int number = 0;
    bool lastPart = false;
    CIbStore::AlaEntry entry;
    // The codes the record carries; a stored code the record leaves out stays.
    std::optional<int> standardCode;
    std::optional<int> streamingCode;
};
Decoded<AlaPart> Ala(QStringView data);

struct AcaPart {
    int number = 0;
    bool lastPart = false;
    CIbStore::AcaEntry entry;
    int error = 0; // 1 no addresses, 2 no profile, 3 a profile beyond the list
};
Decoded<AcaPart> Aca(QStringView data);
} // namespace SettingsDecoders

// The interface board's settings records: SMS, SETUP, PCTRL, PORT, USERREG,
// AD, OPTION, TEST CONFIG, PROFILE, ALA and ACA. Each handler decodes its
// record, writes the terminal data only when the record is whole, and asks
// for the page refresh and the export step.
class CSettingsRecords final {
  public:
    // What the decoders need from the interface-board controller.
    struct Controller {
        std::function<bool()> isConnected;
        // Which page asked for the profile being received (0 network, 1
        // standard, 2 streaming).
        std::function<int()> profilePurpose;
        // Keeps the terminal address for the next connection ("cmip.conf").
        std::function<bool(int a, int b, int c, int d)> saveTerminalAddress;
    };

    CSettingsRecords(CoreContext& context, Controller controller)
        : m_context(context), m_controller(std::move(controller))
    {
    }

    // Hands a record to its decoder; false for a type that is not a settings
    // record.
    bool OnRecord(int type, QStringView data);

    void OnSms(QStringView data);
    void OnSetup(QStringView data);
    void OnPortControl(QStringView data);
    void OnPort(QStringView data);
    void OnUserReg(QStringView data);
    void OnAutoDisconnect(QStringView data);
    void OnOption(QStringView data);
    void OnTestConfig(QStringView data);
    void OnProfile(QStringView data);
    void OnAla(QStringView data);
    void OnAca(QStringView data);

    // Next expected part of a user-table transfer; 1 means "from the start".
    quint16 userRegNextPart = 1;

  private:
    void exportStep();
    void high(const char* text);
    void write(const RecordNotes& notes);
    // The decoder's lines to the log and, for a whole record, its fields into
    // the store, complete. False when the record was not whole.
    template <typename Record> bool storeWhole(const Decoded<Record>& read, Record& stored);

    CoreContext& m_context;
    Controller m_controller;
};

#pragma once

// What the PC asks of the CM controller between two pieces of received bytes.
// The fuzz target and the seed recorder share the numbering, so a recorded
// dialogue replays against the same commands.

#include "data/CmData.h"
#include "link/CMCtrl.h"
#include "support/RecordingShell.h"

#include <array>

namespace CmOperation {

enum : int {
    None = 0,
    RefreshContexts,
    ConnectStandard,
    ConnectStreaming,
    ConnectForAddress,
    DisconnectOwn,
    DisconnectContext,
    ReadPhonebook,
    WritePhonebookEntry,
    DeletePhonebookEntry,
    ReadSms,
    SaveSms,
    SendSms,
    DeleteSms,
    DeleteAllSms,
    SetSca,
    ReadSimState,
    ChangePin,
    SetPinLockOn,
    SetPinLockOff,
    ReadFilters,
    WriteFilter,
    DeleteFilter,
    FilterSeries,
    TimerLinkPoll,
    TimerDisconnectOwn,
    TimerDisconnectSelected,
    TimerPinPause,
    DisconnectPending,
    // Only the fuzz target has these: they act on the connection itself, or
    // (EventLogOn, run by the target) switch the event log on, so that every
    // line received from then on is written to it.
    LinkClosedAndBack,
    EventLogOn,
    Count
};
// The operation byte has five bits for the operation.
static_assert(Count <= 32);

inline SmsMessage Gsm7Message(const QByteArray& codes)
{
    SmsMessage message;
    message.codes = codes;
    message.length = int(codes.size());
    return message;
}

inline SmsMessage Ucs2Message(const QString& text)
{
    SmsMessage message;
    message.ucs2 = true;
    message.ucs2Text = text;
    message.length = int(text.size());
    return message;
}

inline PacketFilter TcpFilter()
{
    PacketFilter f;
    f.present = true;
    f.priority = 7;
    f.action = 1;
    f.stored = true;
    f.address1 = 0x0A000001;
    f.address2 = 0xC0A80000;
    f.protocol = 6;
    f.port1Low = 80;
    f.port1High = 8080;
    f.port2Low = 1024;
    f.port2High = 1024;
    return f;
}

// Runs operation op (0..31; numbers past the list do nothing).
inline void Run(int op, CCMCtrl& cm, CRecordingShell& shell)
{
    CCMCtrl::ConnectParams streaming{
        QStringLiteral("stream.apn"), QStringLiteral("u"), QStringLiteral("p"), 0, 256, 128};
    switch (op) {
    case RefreshContexts:
        cm.RefreshContexts();
        break;
    case ConnectStandard:
        cm.ConnectStandard(std::nullopt, QStringLiteral("user"), QStringLiteral("secret"), 0);
        break;
    case ConnectStreaming:
        cm.ConnectStreaming(streaming);
        break;
    case ConnectForAddress:
        streaming.staticAddress = 0x0A010203;
        cm.ConnectForAddress(0xC0A80105, streaming);
        break;
    case DisconnectOwn:
        cm.DisconnectOwn();
        break;
    case DisconnectContext:
        cm.DisconnectContext(3);
        break;
    case ReadPhonebook:
        cm.ReadPhonebook();
        break;
    case WritePhonebookEntry:
        cm.WritePhonebookEntry(5, QStringLiteral("Bridge"), QStringLiteral("+447700900123"));
        break;
    case DeletePhonebookEntry:
        cm.DeletePhonebookEntry(5);
        break;
    case ReadSms:
        cm.ReadSms();
        break;
    case SaveSms:
        cm.SaveSms(0, SmsMessage::StoredUnsent, Gsm7Message("Position 35N 139E"), QStringLiteral("+447700900123"));
        break;
    case SendSms:
        cm.SendSms(2, Ucs2Message(QStringLiteral("\u8239\u8236 ETA 0600")), QStringLiteral("00447700900124"));
        break;
    case DeleteSms:
        cm.DeleteSms(4, 0);
        break;
    case DeleteAllSms:
        cm.DeleteSms(0, 4);
        break;
    case SetSca:
        cm.SetSca(QStringLiteral("00447802000332"));
        break;
    case ReadSimState:
        cm.ReadSimState();
        break;
    case ChangePin:
        cm.ChangePin(QStringLiteral("1234"), QStringLiteral("4321"));
        break;
    case SetPinLockOn:
        cm.SetPinLock(true, QStringLiteral("1234"));
        break;
    case SetPinLockOff:
        cm.SetPinLock(false, QStringLiteral("1234"));
        break;
    case ReadFilters:
        cm.ReadFilters();
        break;
    case WriteFilter:
        cm.WriteFilter(2, TcpFilter(), true);
        break;
    case DeleteFilter:
        cm.DeleteFilter(2);
        break;
    case FilterSeries: {
        std::array<PacketFilter, 21> series{};
        series[1] = TcpFilter();
        series[7] = TcpFilter();
        series[7].protocol = -1;
        cm.StartFilterSeries(series);
        break;
    }
    case TimerLinkPoll:
        cm.OnTimer(TimerIds::LinkPoll);
        break;
    case TimerDisconnectOwn:
        cm.OnTimer(TimerIds::DisconnectOwn);
        break;
    case TimerDisconnectSelected:
        cm.OnTimer(TimerIds::DisconnectSelected);
        break;
    case TimerPinPause:
        cm.OnTimer(TimerIds::PinPause);
        break;
    case DisconnectPending:
        shell.disconnectPending = !shell.disconnectPending;
        break;
    case LinkClosedAndBack:
        cm.channel().OnClosed(0);
        cm.channel().OnConnected(0);
        break;
    default:
        break;
    }
}

} // namespace CmOperation

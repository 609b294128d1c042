#pragma once

// What the PC asks of the interface-board controller between two pieces of
// received bytes. Shared by the fuzz target and the seed recorder.

#include "ibproto/IBCtrl.h"
#include "support/RecordingShell.h"

#include <QByteArrayView>

namespace IbOperation {

enum : int {
    None = 0,
    RequestMesData,
    RequestCallLogAll,
    RequestCallLogStandardSent,
    RequestAlarmPackFresh,
    RequestAlarmPackMore,
    RequestSelfTest,
    RequestSmsSetting,
    RequestSetup,
    RequestPortControl,
    RequestPort,
    RequestUserReg,
    RequestAutoDisconnect,
    RequestOption,
    RequestTestConfig,
    RequestVersions,
    RequestProfile,
    RequestMissingProfiles,
    RequestMissingAla,
    RequestMissingAca,
    SetSetup,
    ClearCallLog,
    SetUser,
    BeginImport,
    EndImport,
    TimerEcho,
    // Only the fuzz target has these: they act on the connection itself, hand
    // the chunk's bytes to a decoder without the tunnel, or (run by the
    // target) switch the event log on or set the terminal model the CM link
    // would have recognised.
    LinkClosedAndBack,
    DirectRecord,
    DirectCallLog,
    EventLogOn,
    ModelSmall,
    ModelLarge,
    Count
};
// The operation byte has five bits for the operation.
static_assert(Count <= 32);

// True when the operation takes the chunk's bytes itself (they are not fed
// to the channel).
inline bool TakesBytes(int op)
{
    return op == DirectRecord || op == DirectCallLog;
}

// Runs operation op (0..31; numbers past the list do nothing).
inline void Run(int op, CIBCtrl& ib, CRecordingShell& shell, QByteArrayView bytes = {})
{
    switch (op) {
    case RequestMesData:
        ib.RequestMesData();
        break;
    case RequestCallLogAll:
        ib.RequestCallLog(0, 2);
        break;
    case RequestCallLogStandardSent:
        ib.RequestCallLog(2, 1);
        break;
    case RequestAlarmPackFresh:
        ib.RequestAlarmPack(0);
        break;
    case RequestAlarmPackMore:
        ib.RequestAlarmPack(1);
        break;
    case RequestSelfTest:
        ib.RequestSelfTest();
        break;
    case RequestSmsSetting:
        ib.RequestSmsSetting();
        break;
    case RequestSetup:
        ib.RequestSetup();
        break;
    case RequestPortControl:
        ib.RequestPortControl();
        break;
    case RequestPort:
        ib.RequestPort();
        break;
    case RequestUserReg:
        ib.RequestUserReg();
        break;
    case RequestAutoDisconnect:
        ib.RequestAutoDisconnect();
        break;
    case RequestOption:
        ib.RequestOption();
        break;
    case RequestTestConfig:
        ib.RequestTestConfig();
        break;
    case RequestVersions:
        ib.RequestVersions();
        break;
    case RequestProfile:
        ib.RequestProfile(2, CIBCtrl::PurposeStandard);
        break;
    case RequestMissingProfiles:
        ib.RequestMissingProfiles();
        break;
    case RequestMissingAla:
        ib.RequestMissingAla();
        break;
    case RequestMissingAca:
        ib.RequestMissingAca();
        break;
    case SetSetup:
        ib.SetSetup(2024, 2, 29, -36, true);
        break;
    case ClearCallLog:
        ib.ClearCallLog();
        break;
    case SetUser:
        ib.SetUser(7, QStringLiteral("BOSUN"), QStringLiteral("2468"), 1, 6, false);
        break;
    case BeginImport:
        shell.importPageCurrent = true;
        ib.BeginImport();
        break;
    case EndImport:
        ib.EndImport();
        shell.importPageCurrent = false;
        break;
    case TimerEcho:
        ib.OnTimer(DTMID_IBCTRL_ECHO);
        break;
    case LinkClosedAndBack:
        ib.channel().OnClosed(0);
        ib.channel().OnConnected(0);
        break;
    case DirectRecord:
        // First byte: the record type; the rest: the record's text.
        if (!bytes.isEmpty())
            ib.OnRecord(static_cast<quint8>(bytes.front()) % 17, QString::fromLatin1(bytes.sliced(1)));
        break;
    case DirectCallLog:
        // First byte: service in the high nibble, direction in the low one.
        if (!bytes.isEmpty()) {
            const int sd = static_cast<quint8>(bytes.front());
            ib.OnCallLogRecord(sd >> 4, sd & 0x0F, QString::fromLatin1(bytes.sliced(1)));
        }
        break;
    default:
        break;
    }
}

} // namespace IbOperation

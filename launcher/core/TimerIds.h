#pragma once

// Every timer of the main window by its id. The id decides who handles it:
// 11..19 the CM controller, 21..29 the IB controller, 31 the wait box, 41
// the signal history.
namespace TimerIds {
constexpr int CmReconnect = 11;
constexpr int DisconnectOwn = 12;
constexpr int DisconnectSelected = 13;
constexpr int LinkPoll = 14;
// The pause inside a PIN change, on a timer so the window stays alive.
constexpr int PinPause = 15;
// The outstanding CM command's final result is overdue.
constexpr int CmReplyLimit = 16;
constexpr int IbRetry = 21;
constexpr int IbEcho = 22;
// The outstanding tunnel command's final result is overdue.
constexpr int IbReplyLimit = 23;
// An import's settings have stopped being answered.
constexpr int ImportReplyLimit = 24;
constexpr int WaitLimit = 31;
// The signal history writes what it has gathered.
constexpr int HistoryFlush = 41;
// The settings diff has heard nothing of the settings it is reading.
constexpr int DiffReplyLimit = 51;
} // namespace TimerIds

// The IB controller's timers keep the names the terminal's documents use.
constexpr int DTMID_IBCTRL_RETRY = TimerIds::IbRetry;
constexpr int DTMID_IBCTRL_ECHO = TimerIds::IbEcho;

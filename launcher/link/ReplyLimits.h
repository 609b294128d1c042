#pragma once

#include "link/AtCommands.h"

// How long a command may stay without its final result before the channel
// gives up on the connection. A lost reply otherwise holds the one-at-a-time
// dialogue for good: nothing behind it goes out and no page works.
namespace ReplyLimits {
// The module answers queries and local settings at once.
constexpr int kCmQueryMs = 15000;
// Reading or writing the SIM (phonebook, stored messages, PIN) is slower,
// and a full listing comes in one answer.
constexpr int kCmSimMs = 60000;
// A context activation or release is a negotiation with the satellite
// network: the network side alone may retry its request for 150 s.
constexpr int kCmNetworkMs = 180000;
// A message submit waits for the network's acknowledgement, retries included.
constexpr int kCmSmsSubmitMs = 150000;
// The interface board answers every tunnel command from its own memory.
constexpr int kIbCommandMs = 15000;
// An import's settings are answered one after another; this long without
// any answer, the board has stopped and the import's end will not come.
constexpr int kImportReplyMs = 30000;

// The limit for a CM command; previous is the command sent just before it,
// which decides for the placeholder that waits for a submit's second result.
int CmLimitMs(int id, int previous);
} // namespace ReplyLimits

#pragma once

// The upgrader's timers. Each is one-shot in use: its handler stops it first.
enum UpgraderTimer : int {
    TMR_CONNECT = 1,        // 10000 ms: connecting the command socket
    TMR_RESPONSE = 2,       // 5000 ms: a command reply
    TMR_FIVE_SEC_DELAY = 3, // 5000 ms: pause between the last upload and the reset
    TMR_FTP_REQ = 4,        // 65000 ms: watchdog of an FTP step
    TMR_CONNECT_OIU = 5,    // 5000 ms: connecting to the OIU
    TMR_OIU_LOGIN = 7,      // 30000 ms: the OIU's remote login, from connected to the restart
};

constexpr int kConnectMs = 10000;
constexpr int kResponseMs = 5000;
constexpr int kFiveSecDelayMs = 5000;
constexpr int kFtpRequestMs = 65000;
constexpr int kConnectOiuMs = 5000;
// A login on the OIU takes a few seconds at most, a refused password's pause
// included; six reply guards leave room for a unit still busy after the
// terminal's reset.
constexpr int kOiuLoginMs = 30000;

#pragma once

#include <QString>

// The step of the FTP chain. The numbers are the ones the FTP state texts and
// the log show ("Requesting command= 4...").
enum class FtpStep : int {
    None = 0,
    GetVersionFile = 1,
    GetImageFile = 2,
    ChangeDirectory = 3,
    List = 4,
    Close = 5,
};

constexpr int FtpStepNumber(FtpStep step)
{
    return static_cast<int>(step);
}

// The command in progress on the command link. The numbers are the ones the
// terminal is sent; an exchange runs one command from connect to reply.
enum class ZingCommand : int {
    None = 0,
    Version = 4,
    Reset = 13,
    CheckDisk = 50,
};

constexpr int ZingCommandNumber(ZingCommand command)
{
    return static_cast<int>(command);
}

// The upgrader's program state, shared by the command link, FTP and the
// upgrade flow. One instance lives as long as the main window.
struct UpgraderState {
    // Commands of the command link.
    static constexpr ZingCommand kCommandVersion = ZingCommand::Version;
    static constexpr ZingCommand kCommandReset = ZingCommand::Reset;
    static constexpr ZingCommand kCommandCheckDisk = ZingCommand::CheckDisk;
    // Steps of the FTP chain.
    static constexpr FtpStep kStepGetVersionFile = FtpStep::GetVersionFile;
    static constexpr FtpStep kStepGetImageFile = FtpStep::GetImageFile;
    static constexpr FtpStep kStepChangeDirectory = FtpStep::ChangeDirectory;
    static constexpr FtpStep kStepList = FtpStep::List;
    static constexpr FtpStep kStepClose = FtpStep::Close;

    QString terminalAddress; // command link and FTP host

    // Where the two chains are. The upgrade flow's own waits (the retrieval,
    // the check disk, the OIU contact) are its own phases.
    ZingCommand zingCommand = ZingCommand::None;
    FtpStep ftpStep = FtpStep::None;

    // What the terminal told.
    bool bootromMode = false;
    QString cmVersionTag = QStringLiteral("0_0_0_0");
    bool imageFileFound = false;
    bool versionFileFound = false;
    // The check disk of this upgrade went unanswered: it was let pass, but
    // nothing confirmed it.
    bool checkDiskUnconfirmed = false;

    // How the last operations ended: the lamp, the FTP chain (ended early,
    // by its watchdog), the blocking transfers.
    bool lastResultOk = false;
    bool ftpEnded = false;
    bool ftpTimedOut = false;
    bool uploadFailed = false;
    bool downloadFailed = false;
    bool downloadConnectFailed = false;
    bool deleteFailed = false;

    // The operator's choices and the OIU's part in this upgrade.
    bool manualReset = false;
    bool oiuExpected = false;
    bool oiuUpdatePending = false;
};

// What the final box adds about the check disk: nothing when it was answered.
inline QString CheckDiskNote(const UpgraderState& state)
{
    if (!state.checkDiskUnconfirmed)
        return {};
    return QStringLiteral("\r\n\r\nCheck disk: not confirmed (the terminal did not answer it within 5 s).");
}

#pragma once

#include <QString>

// Log levels of the upgrader's log file: traces ("[ function call ] : ...",
// "[ status ] : ...", "[ FTP Command Complete ] : ...") and errors.
constexpr int kLogTrace = 3;
constexpr int kLogError = 4;

enum class MessageIcon { Information, Warning, Critical, Question };

// What the link, FTP and flow parts ask of the main window. The window
// implements it; tests record it.
class IUpgraderShell {
  public:
    virtual ~IUpgraderShell() = default;

    // One line of "SatUpgrader_Log.txt" (written when level >= 3).
    virtual void LogMsg(int level, const QString& text) = 0;
    // The hourglass pointer: on while an operation runs. A waiting upgrade
    // sequence goes on when it is switched off.
    virtual void SetBusy(bool on) = 0;
    virtual void EnableControls(bool on) = 0;
    // Red when not ok, green when ok (orange in BOOTROM mode); remembered as
    // the last result.
    virtual void SetStatusLed(bool ok) = 0;
    // The status line.
    virtual void SetStatus(const QString& text) = 0;
    // The hidden list of FTP state texts.
    virtual void AddLogBox(const QString& text) = 0;
    // A modal box with an OK button; returns when it is closed. An empty
    // title means the program's own ("Skylan Darudiza").
    virtual void ShowMessage(const QString& text, MessageIcon icon, const QString& title = {}) = 0;
    // The upload progress bar, in bytes.
    virtual void SetProgressRange(qint64 maximum) = 0;
    virtual void SetProgressValue(qint64 value) = 0;
    // The terminal's address box (what the operator typed, or the address
    // that answered).
    virtual QString TerminalAddressText() const = 0;
    virtual void SetTerminalAddressText(const QString& address) = 0;
    // The current version boxes: 0 SYS, 1 CM, 2 IB, 3 ADE, 4 OIU.
    virtual void SetCurrentVersion(int index, const QString& version) = 0;
    // Ends the program (after the reset, or when the reset is impossible).
    virtual void EndProgram() = 0;
};

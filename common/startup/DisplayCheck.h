#pragma once

#include <QString>

// Starting a window program without a display: one clear sentence on
// standard error and exit code 1, in place of the window system plugin's
// messages and abort.

// Pure: the sentence for this environment, or empty when a display (or a
// chosen Qt platform) is configured.
QString MissingDisplaySentence(const QString& program, const QString& qpaPlatform, const QString& display,
                               const QString& waylandDisplay);

// The sentence for a display that is configured but cannot be reached.
QString UnreachableDisplaySentence(const QString& program, const QString& display, const QString& waylandDisplay);

// Checks this process's environment; prints the sentence and returns false
// when no display is configured.
bool CheckDisplayConfigured(const QString& program);

// Held while the QApplication is constructed: the window system plugin's
// warnings are kept back, and its fatal "no platform plugin" ends the
// process with the unreachable-display sentence instead (exit code 1). Kept
// warnings are passed on when the construction succeeded.
class CDisplayStartGuard final {
  public:
    explicit CDisplayStartGuard(const QString& program);
    ~CDisplayStartGuard();
    CDisplayStartGuard(const CDisplayStartGuard&) = delete;
    CDisplayStartGuard& operator=(const CDisplayStartGuard&) = delete;
};

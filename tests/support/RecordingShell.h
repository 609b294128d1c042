#pragma once

#include "app/LauncherShell.h"

#include <QString>
#include <QStringList>
#include <vector>

// Stands in for the main window: records what the core tells it.
class CRecordingShell final : public ILauncherShell {
public:
    struct Posted {
        int message;
        qintptr wParam;
        qintptr lParam;
    };

    void OnCmLinkState(bool up) override { cmStates.push_back(up); }
    void OnIbLinkState(bool up) override { ibStates.push_back(up); }
    void SetTitle(const QString& address, bool connected) override
    {
        titles << (connected ? QStringLiteral("KRO Launcher V2 - %1") : QStringLiteral("KRO Launcher V2 - Connecting %1"))
                      .arg(address);
    }
    void PostMessage(int message, qintptr wParam, qintptr lParam) override { posted.push_back({message, wParam, lParam}); }

    std::vector<bool> cmStates;
    std::vector<bool> ibStates;
    QStringList titles;
    std::vector<Posted> posted;
};

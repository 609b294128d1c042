#pragma once

#include "core/LauncherShellDefaults.h"

#include <QObject>
#include <QString>
#include <vector>

// The window the core talks to, for a program without one: it keeps the
// link states, the notices posted and the answers of an import, and says
// "changed" after each, so that whoever waits for the terminal looks again.
class CHeadlessShell final : public QObject, public CLauncherShellDefaults {
    Q_OBJECT
  public:
    struct ImportReply {
        int number;
        QString result;
        QString extra;
        bool hasExtra; // an answer without an extra text has no such token at all
    };

    bool cmUp() const { return m_cmUp; }
    bool ibUp() const { return m_ibUp; }
    // How often a channel that was up went down.
    int linkLosses() const { return m_linkLosses; }
    // The notice codes posted so far, in order.
    const std::vector<int>& notices() const { return m_notices; }
    int exportSteps() const { return m_exportSteps; }
    // Collects the board's answers while set, as the import page does.
    void setCollectingImportReplies(bool on) { m_collectingImport = on; }
    const std::vector<ImportReply>& importReplies() const { return m_importReplies; }

    void OnCmLinkState(bool up) override;
    void OnIbLinkState(bool up) override;
    void PostMessage(int message, qintptr wParam, qintptr lParam) override;
    void SetSystemVersion(const QString& text) override { m_systemVersion = text; }
    const QString& systemVersion() const { return m_systemVersion; }
    void SmsEnableActions(bool) override { emit changed(); }
    bool IsImportPageCurrent() const override { return m_collectingImport; }
    void ImportAddReplyLine(int number, QStringView result, QStringView extra) override;

  signals:
    void changed();

  protected:
    void OnPageUpdate(const char*, std::optional<bool>) override { emit changed(); }

  private:
    bool m_cmUp = false;
    bool m_ibUp = false;
    int m_linkLosses = 0;
    std::vector<int> m_notices;
    int m_exportSteps = 0;
    bool m_collectingImport = false;
    std::vector<ImportReply> m_importReplies;
    QString m_systemVersion;
};

#pragma once

#include "app/Page.h"
#include "transfer/ImportCommands.h"
#include "transfer/ImportTexts.h"
#include "transfer/SettingsFileReader.h"
#include "transfer/SettingsRestore.h"

#include <QString>
#include <QStringView>

class CLauncherApp;
class CCMCtrl;
class CSettingsDiffDialog;
class CIBCtrl;
class QLineEdit;
class QListWidget;
class QPushButton;

// IMPORT: sends the settings of a settings file to the terminal, between
// "41" and "42", and lists every answer once the terminal has acknowledged
// the end of the import.
class CImportPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kPathChars = 200;

    CImportPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent);

    // Each time the IMPORT button shows the page: path and progress emptied.
    void Clear();
    void OnBrowse();
    void OnImport();
    // Every command answer that arrives while this page is the current one.
    void AddReplyLine(int number, QStringView result, QStringView extra);
    // The terminal has answered "42" with "OK", or the file's filter series
    // has ended: once both are done the result is listed and summarised.
    void ShowImportResult();
    // The IB link went down: what the board had not answered is listed as
    // such, and the import ends as failed once its filter series is done.
    void OnIbLinkLost();
    // A result that came while nobody was logged in is shown when the
    // operator next opens this page, not over the login page.
    void ShowHeldResult();
    // DIFF: the differences between the file and the terminal or a second
    // file, from which chosen sections are restored.
    void OnDiff();
    CSettingsDiffDialog* diffDialog() const { return m_diffDialog; }
    // Every settings-stored notification, for a diff waiting for the terminal.
    void ContinueDiff();
    // Sends only the chosen sections (or single users) of the file, as its
    // import would send them; what the file cannot restore on its own is
    // refused before anything goes out.
    void RestoreChosen(const RestoreChoice& choice);

  private:
    // A fresh result list, and the checks every import makes before anything
    // of the file goes out (notice 1 or 3 when one fails).
    bool beginImport();
    void finishWhenDone();
    // From "41" to "42": the file's sections through the reader.
    void sendImport(const QByteArray& bytes, std::optional<std::set<int>> users);

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    CCMCtrl& m_cm;
    CImportCommands m_commands;
    CRestoreTarget m_restoreTarget;
    // Keeps the pending values of every section from one import to the next.
    CSettingsFileReader m_reader;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_diff = nullptr;
    CSettingsDiffDialog* m_diffDialog = nullptr;
    QListWidget* m_progress = nullptr;
    QListWidget* m_results = nullptr;
    bool m_committed = false;
    bool m_refused = false;
    bool m_systemRebootNeeded = false;
    // From "41" until the answer to "42" (or the IB link's loss) and the
    // end of the file's filter series.
    bool m_running = false;
    QString m_heldSummary;
};

#pragma once

#include "app/Page.h"
#include "transfer/ImportCommands.h"
#include "transfer/ImportTexts.h"
#include "transfer/SettingsFileReader.h"

#include <QString>
#include <QStringView>

class CLauncherApp;
class CCMCtrl;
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

  private:
    void finishWhenDone();

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    CCMCtrl& m_cm;
    CImportCommands m_commands;
    // Keeps the pending values of every section from one import to the next.
    CSettingsFileReader m_reader;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_import = nullptr;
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

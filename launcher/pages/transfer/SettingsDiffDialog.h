#pragma once

#include "transfer/SettingsDiff.h"
#include "transfer/SettingsRestore.h"

#include <QDialog>

class CLauncherApp;
class CCMCtrl;
class CIBCtrl;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// DIFF of the IMPORT page: what differs between the settings file and the
// terminal (read afresh, as an export would write it now) or a second file,
// row by row with the page each belongs to; the sections and single users
// ticked are restored through the IMPORT page.
class CSettingsDiffDialog final : public QDialog {
    Q_OBJECT
  public:
    CSettingsDiffDialog(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent);

    // The file the IMPORT page names; the differences are shown again.
    void SetFile(const QString& path);
    // Shown as a dialog of owner's window, centred on it: placed here, as a
    // window manager may not be there to do it.
    void ShowOver(QWidget* owner);
    void OnCompare();
    // Every settings-stored notification: the terminal's side may now be held.
    void ContinueCompare();
    // The terminal has sent nothing for too long: the comparison is given up.
    void OnReplyLimit();
    // What is ticked.
    RestoreChoice Chosen() const;

  signals:
    void restoreRequested(const RestoreChoice& choice);

  private:
    void showResult(const SettingsDiff::Result& result);
    // A numbered notice, its detail on the dialog and in the event log.
    void fail(int notice, const QString& detail = QString());

    CLauncherApp& m_app;
    CCMCtrl& m_cm;
    CIBCtrl& m_ib;
    QString m_file;
    QByteArray m_fileBytes;
    int m_waitingFor = -1; // the selection read from the terminal, -1 when nothing is awaited
    QLabel* m_fileLabel = nullptr;
    QRadioButton* m_againstTerminal = nullptr;
    QRadioButton* m_againstFile = nullptr;
    QLineEdit* m_secondPath = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_compare = nullptr;
    QTreeWidget* m_rows = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_restore = nullptr;
};

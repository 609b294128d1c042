#pragma once

#include "app/Page.h"
#include "transfer/SettingsExport.h"

class CLauncherApp;
class CCMCtrl;
class CIBCtrl;
class QComboBox;
class QPushButton;

// EXPORT: saves the terminal's settings, all of them or one section, to a
// settings file. Records the store does not hold completely are requested
// first; the file is written once the last of them has arrived.
class CExportPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kNoExport = -1;

    CExportPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent);

    // A MERA-S1 has no option unit: the list ends at NETWORK.
    void RemoveOptionEntry();
    void OnExport();
    // The write step: runs on every settings-stored notification and writes
    // the file once the waiting selection is ready.
    void ContinueExport();

    // Logout and the loss of the IB link end a waiting export (also one
    // whose dialog is open): what it waits for belongs to a login or a
    // connection that is gone.
    void CancelExport();
    // A waiting export that still needs the filter list fails with a notice:
    // the read went with the CM link.
    void OnCmLinkLost();

    int pendingSelection() const { return m_pendingSelection; }

  private:
    void writeFile(int selection, const QString& path);
    void failForFilterList();

    CLauncherApp& m_app;
    CCMCtrl& m_cm;
    CIBCtrl& m_ib;
    QComboBox* m_selection = nullptr;
    QPushButton* m_export = nullptr;
    int m_pendingSelection = kNoExport;
    // Counts the cancellations: an export whose dialog was open meanwhile
    // writes nothing.
    int m_cancellations = 0;
};

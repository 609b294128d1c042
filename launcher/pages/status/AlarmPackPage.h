#pragma once

#include "app/Page.h"

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QPushButton;
class QTreeWidget;

// ALARM PACK: the terminal's software versions and identities, and the
// alarm pack, the current snapshot of 57 diagnostic parameters and up to ten
// logged ones, one snapshot at a time; FILE writes everything to a text file.
class CAlarmPackPage final : public CPage {
    Q_OBJECT
  public:
    CAlarmPackPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

    // Fills the versions when they are held; true once the alarm pack is held
    // and its current snapshot is shown.
    bool Refresh() override;
    // Opening from the menu: asks the terminal for the alarm pack (with the
    // versions the first time); the record's arrival shows the page.
    void Open();

  private:
    void showSnapshot(int index);
    void onFile();
    // The system version as the main window shows it.
    QString systemVersion() const;

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    QTreeWidget* m_versions = nullptr;
    QComboBox* m_snapshots = nullptr;
    QPushButton* m_file = nullptr;
    QTreeWidget* m_parameters = nullptr;
};

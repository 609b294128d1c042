#pragma once

#include "app/Page.h"
#include "texts/CallLogTexts.h"

#include <array>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QPushButton;
class QTreeWidget;

// CALL LOG: one of the terminal's call lists, chosen by service and
// direction. A list not yet held is asked of the terminal and shown when it
// arrives; the rows sort by any column, FILE writes the list to a text file
// and ALL CLEAR erases the terminal's call log.
class CCallLogPage final : public CPage {
    Q_OBJECT
  public:
    CCallLogPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

    bool Refresh() override;
    // Opening from the menu: shows the page or asks the terminal for what it
    // shows (the record's arrival shows it).
    void Open();

  private:
    void buildControls();
    void buildList();
    int selectedService() const;
    int selectedDirection() const;
    CIbStore::CallLogList& selectedList() const;
    const CallLogTexts::Users* completeUserTable() const;
    void dropServicesTheSmallerTerminalLacks();
    void onServiceChanged();
    void onDisp();
    void onFile();
    void onAllClear();
    void sortByColumn(int column);

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    QComboBox* m_service = nullptr;
    QComboBox* m_direction = nullptr;
    QPushButton* m_disp = nullptr;
    QPushButton* m_file = nullptr;
    QPushButton* m_allClear = nullptr;
    QTreeWidget* m_list = nullptr;
    // Per column: the next sort on it is ascending.
    std::array<bool, CallLogTexts::kColumns> m_ascending;
};

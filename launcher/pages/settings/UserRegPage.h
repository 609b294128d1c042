#pragma once

#include "app/Page.h"

class CLauncherApp;
class CIBCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// USER REGISTRATION: the terminal's 50 login accounts with their connection
// rights. One slot is registered, changed or deleted at a time; FILE writes
// the table to a text file with the codes masked.
class CUserRegPage final : public CPage {
    Q_OBJECT
  public:
    CUserRegPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

    // Before each opening from the menu: the list starts at its top and the
    // fields are empty.
    void ResetPosition();

  private:
    bool RecordHeld() const override;
    void Fill() override;
    void buildList();
    void buildEditor();
    void fillProfileChoices();
    void onRowSelected();
    void onSet();
    void onDelete();
    void onFile();
    void rememberScrollPosition();
    void clearFields();

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QComboBox* m_standard = nullptr;
    QComboBox* m_streaming = nullptr;
    QCheckBox* m_multi = nullptr;
    QPushButton* m_set = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_file = nullptr;
    int m_rememberedRow = 0;
    int m_rememberedScroll = 0;
    int m_profilesDrawn = 0; // the store's profile generation the lists show
};

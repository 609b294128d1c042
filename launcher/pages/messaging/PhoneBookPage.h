#pragma once

#include "app/Page.h"

#include <QByteArray>

class CCMCtrl;
class CCmStore;
class CLauncherApp;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// PHONE BOOK: the SIM phonebook as the communication module last read it,
// with writing or deleting one entry and saving the list to a text file.
class CPhoneBookPage final : public CPage {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDC_PHONEBOOK_LIST = 1026,
        IDC_PHONEBOOK_ADDRESS = 1027,
        IDC_PHONEBOOK_NUMBER = 1028,
        IDC_PHONEBOOK_SET = 1029,
        IDC_PHONEBOOK_DEL = 1030,
        IDC_PHONEBOOK_FILE = 1031,
        IDC_PHONEBOOK_NO = 1148,
    };
    static constexpr int kColumns = 3;
    static constexpr int kLastPosition = 254;
    static constexpr int kNameLength = 10;
    static constexpr int kNumberLength = 20;

    CPhoneBookPage(CLauncherApp& app, CCMCtrl& cm, QWidget* parent);

    // False while the phonebook has not been read; otherwise redraws the list
    // and puts the remembered selection and scroll position back.
    bool Refresh() override;
    // The main window's selection of the page starts again at the first row.
    void ResetPosition();

    // The checks of the three edits; SET needs all three, DEL the position.
    static bool IsValidPosition(const QString& text);
    static bool IsValidName(const QString& text);
    static bool IsValidNumber(const QString& text);
    // The saved list: a header line, then one line per position, 8-bit with
    // CR LF line ends.
    static QByteArray ExportText(const CCmStore& cmStore);

  private:
    void onRowSelected();
    void onSet();
    void onDelete();
    void onFile();
    void updateButtons();
    // After the link cut the last SET or DEL: what was typed, back in the edits.
    void restoreInterruptedEdit();
    int topRow() const;
    // maxLength 0: no limit.
    QLineEdit* edit(const char* name, int id, const QString& label, int x, int y, int width, int maxLength = 0);
    QPushButton* button(const char* name, int id, const QString& text, int x, int y);

    CLauncherApp& m_app;
    CCMCtrl& m_cm;
    QTreeWidget* m_list;
    QLineEdit* m_position;
    QLineEdit* m_name;
    QLineEdit* m_number;
    QPushButton* m_set;
    QPushButton* m_delete;
    QPushButton* m_file;
    bool m_positionValid = false;
    bool m_nameValid = false;
    bool m_numberValid = false;
    bool m_lastWasDelete = false;
    int m_selectedRow = 0;
    int m_topRow = 0;
};

#pragma once

#include <QDialog>
#include <QString>

// "About KROL": the program's name, its file version and its build date.
class CAboutDlg final : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent);

    // "%d.%d.%d.%d", most significant part first.
    static QString FileVersionText();
    // Day two characters wide, English month: " 3/Mar/2021".
    static QString BuildDateText(int day, int month, int year);
    static QString BuildDateText();
};

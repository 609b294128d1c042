#pragma once

#include <QDialog>

class QRadioButton;

// The start dialog: go on now, or leave the upgrade for later.
class frmUpgrade final : public QDialog {
    Q_OBJECT
  public:
    explicit frmUpgrade(QWidget* parent = nullptr);

    static QString Text();

    // True until OK is pressed with "now" selected: any other way out ends the
    // program.
    bool blnExitApplication = true;

  private:
    void cmdOK_Click();

    QRadioButton* m_now;
    QRadioButton* m_later;
};

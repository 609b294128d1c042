#pragma once

#include <QDialog>

struct MainteNoModel;

// The maintenance numbers of the package and of the terminal, side by side.
class frmMainteNo final : public QDialog {
    Q_OBJECT
  public:
    explicit frmMainteNo(const MainteNoModel& model, QWidget* parent = nullptr);
};

#pragma once

#include <QWidget>
#include <array>

class CLauncherApp;
class CIBCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;

// "APN Profile" of the NETWORK page: the terminal's five connection
// profiles, one row each, every row with its own SET.
class CProfilePage final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 193;
    static constexpr int kRows = 5;

    CProfilePage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

    // Fills the rows from the stored profiles, valid or not.
    bool Refresh();

  private:
    struct Row {
        QLineEdit* name = nullptr;
        QComboBox* apnMode = nullptr;
        QLineEdit* apn = nullptr;
        QLineEdit* user = nullptr;
        QLineEdit* password = nullptr;
        QComboBox* ipMode = nullptr;
        std::array<QLineEdit*, 4> octets{};
        QPushButton* set = nullptr;
    };

    void buildRow(int index);
    void onApnModeChanged(int index);
    void onIpModeChanged(int index);
    void onSet(int index);

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    std::array<Row, kRows> m_rows{};
};

#pragma once

#include <QWidget>
#include <array>

class CLauncherApp;
class CIBCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Packet detection activate" of the NETWORK page: six LAN address ranges,
// each opening a connection with its profile when traffic from the range is
// seen. One SET writes all six.
class CPdaPage final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 188;
    static constexpr int kRows = 6;

    CPdaPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent);

    // Fills the rows from the stored entries. While a profile is not valid
    // the profile lists cannot be trusted: every control is disabled and the
    // result is false.
    bool Refresh();

  private:
    struct Row {
        QCheckBox* check = nullptr;
        std::array<QLineEdit*, 4> octets{};
        QLineEdit* count = nullptr;
        QComboBox* service = nullptr;
        QComboBox* profile = nullptr;
    };

    void buildRow(int index);
    void fillProfileLists();
    void disableAll();
    // A ticked row's count, profile and address are editable.
    void applyTick(int index);
    void onSet();

    CLauncherApp& m_app;
    CIBCtrl& m_ib;
    std::array<Row, kRows> m_rows{};
    int m_profilesDrawn = 0; // the store's profile generation the lists show
    QPushButton* m_set = nullptr;
};

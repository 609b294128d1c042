#pragma once

#include "app/Page.h"

#include <QStringList>
#include <array>
#include <optional>

class CLauncherApp;
class CCMCtrl;
class CIBCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The heading typed for the SET button (its first eight characters): a whole
// number of degrees; "0" is the only way to give zero.
std::optional<int> HeadingValueFrom(const QString& typed);

// MES CONT: the terminal's live status, the calls and data contexts in
// progress, and the heading, satellite and TX alarm controls.
class CMesContPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kRows = 12;
    static constexpr int kColumns = 5;

    CMesContPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent);

    bool Refresh() override;

    // "%c  %2d.%02d" of a latitude or longitude, to the nearest half minute.
    static QString FormatPosition(double value, char positive, char negative);
    // 1234567 -> "1,234,567".
    static QString WithThousands(quint32 value);

  private:
    void onSetHeading();
    void onSetSatellite();
    void onResetAlarm();
    void refreshCommList();
    void refreshSatelliteList();
    void refreshControls();
    QLineEdit* display(const char* name, int id, const QString& label, int x, int y, int width = 150);

    CLauncherApp& m_app;
    CCMCtrl& m_cm;
    CIBCtrl& m_ib;
    QLineEdit* m_status;
    QLineEdit* m_date;
    QLineEdit* m_rec;
    QLineEdit* m_sat;
    QLineEdit* m_beam;
    QLineEdit* m_latitude;
    QLineEdit* m_longitude;
    QLineEdit* m_eirp;
    QLineEdit* m_bearing;
    QLineEdit* m_heading;
    QLabel* m_headingLabel;
    QLabel* m_headingInputLabel;
    QTableWidget* m_comm;
    QCheckBox* m_txAlarm;
    QLineEdit* m_headingInput;
    QPushButton* m_setHeading;
    QComboBox* m_satellite;
    QPushButton* m_setSatellite;
    QPushButton* m_reset;
    std::array<std::array<QString, kColumns>, kRows> m_written{};
};

#include "MesContPage.h"

#include "app/ColumnFit.h"
#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/PageWidgets.h"
#include "core/LauncherShell.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "ibproto/SatelliteName.h"
#include "link/CMCtrl.h"
#include "texts/MesContTexts.h"
#include "util/ParseUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

namespace {
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

} // namespace

CMesContPage::CMesContPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent)
    : CPage(129, QStringLiteral("MES CONT"), app, parent), m_app(app), m_cm(cm), m_ib(ib)
{
    // The left column's fields end well short of the right column's labels.
    m_status = display("statusEdit", 1035, QStringLiteral("STATUS"), 8, 44, 180);
    m_date = display("dateEdit", 1036, QStringLiteral("DATE"), 8, 74, 180);
    m_rec = display("recEdit", 1037, QStringLiteral("REC"), 8, 104, 180);
    m_sat = display("satEdit", 1050, QStringLiteral("SAT"), 8, 134, 180);
    m_beam = display("spotBeamEdit", 1038, QStringLiteral("SPOT BEAM"), 8, 164, 180);
    m_latitude = display("latitudeEdit", 1039, QStringLiteral("POSITON"), 300, 44, 150);
    m_longitude = display("longitudeEdit", 1040, QString(), 300, 74, 150);
    m_eirp = display("eirpEdit", 1049, QStringLiteral("EIRP"), 300, 104, 150);
    m_bearing = display("bearingEdit", 1041, QStringLiteral("BEARING"), 300, 134, 150);
    m_heading = display("headingEdit", 1042, QString(), 300, 164, 150);
    m_headingLabel = new QLabel(QStringLiteral("HEADING"), this);
    m_headingLabel->setProperty("controlId", 1255);
    m_headingLabel->setGeometry(300, 164, 90, 24);

    auto* commLabel = new QLabel(QStringLiteral("COMM STATUS"), this);
    commLabel->setGeometry(8, 196, 200, 20);
    m_comm = new QTableWidget(kRows, kColumns, this);
    m_comm->setObjectName(QStringLiteral("commStatusList"));
    m_comm->setProperty("controlId", 1244);
    m_comm->setGeometry(8, 218, 576, 200);
    m_comm->setHorizontalHeaderLabels({QStringLiteral("CS/PS"), QStringLiteral("SERVICE TYPE"),
                                       QStringLiteral("PORT/IP"), QStringLiteral("TIME/SIZE(U/D)"),
                                       QStringLiteral("CAUSE")});
    m_comm->verticalHeader()->hide();
    m_comm->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_comm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < kRows; ++r) {
        m_comm->setRowHeight(r, 16);
        for (int c = 0; c < kColumns; ++c)
            m_comm->setItem(r, c, new QTableWidgetItem());
    }
    CColumnFit::install(m_comm, {50, 100, 120, 160, 60});

    m_txAlarm = new QCheckBox(QStringLiteral("TX ALARM"), this);
    m_txAlarm->setObjectName(QStringLiteral("txAlarmCheck"));
    m_txAlarm->setProperty("controlId", 1034);
    m_txAlarm->setGeometry(8, 430, 120, 24);
    // The box only displays the alarm: a click puts the mark back.
    connect(m_txAlarm, &QCheckBox::clicked, this, [this](bool checked) { m_txAlarm->setChecked(!checked); });
    m_reset = new QPushButton(QStringLiteral("RESET"), this);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_reset->setProperty("controlId", 1047);
    m_reset->setGeometry(130, 430, 80, 26);
    connect(m_reset, &QPushButton::clicked, this, &CMesContPage::onResetAlarm);

    m_headingInputLabel = new QLabel(QStringLiteral("HEADING"), this);
    m_headingInputLabel->setProperty("controlId", 1254);
    m_headingInputLabel->setGeometry(8, 466, 90, 24);
    m_headingInput = new QLineEdit(this);
    m_headingInput->setObjectName(QStringLiteral("headingInput"));
    m_headingInput->setProperty("controlId", 1043);
    m_headingInput->setMaxLength(3);
    m_headingInput->setGeometry(100, 466, 60, 24);
    m_setHeading = new QPushButton(QStringLiteral("SET"), this);
    m_setHeading->setObjectName(QStringLiteral("setHeadingButton"));
    m_setHeading->setProperty("controlId", 1045);
    m_setHeading->setGeometry(170, 466, 60, 26);
    connect(m_setHeading, &QPushButton::clicked, this, &CMesContPage::onSetHeading);

    auto* satLabel = new QLabel(QStringLiteral("SATELLITE"), this);
    satLabel->setGeometry(250, 466, 80, 24);
    m_satellite = new QComboBox(this);
    m_satellite->setObjectName(QStringLiteral("satelliteCombo"));
    m_satellite->setProperty("controlId", 1044);
    m_satellite->setGeometry(330, 466, 140, 24);
    m_satellite->addItem(QStringLiteral("AUTO"));
    m_setSatellite = new QPushButton(QStringLiteral("SET"), this);
    m_setSatellite->setObjectName(QStringLiteral("setSatelliteButton"));
    m_setSatellite->setProperty("controlId", 1046);
    m_setSatellite->setGeometry(480, 466, 60, 26);
    connect(m_setSatellite, &QPushButton::clicked, this, &CMesContPage::onSetSatellite);
    CGrowth::of(this).moveDownFrom(m_txAlarm->y()).follow(m_comm, CGrowth::Wider | CGrowth::Taller);
}

QLineEdit* CMesContPage::display(const char* name, int id, const QString& label, int x, int y, int width)
{
    if (!label.isEmpty())
        PageWidgets::settingLabel(this, label, x, y, 90);
    QLineEdit* edit = PageWidgets::settingEdit(this, QLatin1String(name), id, 0, x + 92, y, width);
    edit->setReadOnly(true);
    return edit;
}

QString CMesContPage::FormatPosition(double value, char positive, char negative)
{
    const char letter = value < 0 ? negative : positive;
    int n = static_cast<int>(std::fabs(value) * 120);
    if (n % 2 == 1)
        ++n;
    const int total = n / 2;
    return QString::asprintf("%c  %2d.%02d", letter, total / 60, total % 60);
}

QString CMesContPage::WithThousands(quint32 value)
{
    QString text = QString::number(value);
    for (qsizetype at = text.size() - 3; at > 0; at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}

bool CMesContPage::Refresh()
{
    const CCmStore& cmStore = m_app.cmStore();
    const CIbStore& ibStore = m_app.ibStore();
    const MesStatus s = ibStore.status; // a consistent copy
    m_status->setText(s.text);
    m_date->setText(QString::asprintf("%02d/%s/%02d %02d:%02d", s.day,
                                      s.month >= 1 && s.month <= 12 ? kMonths[s.month - 1] : "---", s.year, s.hour,
                                      s.minute));
    if (s.latitude < -180 || s.latitude > 180) {
        m_latitude->setText(QStringLiteral("Unknown"));
        m_longitude->clear();
    } else if (!s.positionFix) {
        m_latitude->setText(QStringLiteral("Unfix"));
        m_longitude->clear();
    } else {
        m_latitude->setText(FormatPosition(s.latitude, 'N', 'S'));
        m_longitude->setText(FormatPosition(s.longitude, 'E', 'W'));
    }
    m_rec->setText(cmStore.signalLevel < 0 ? QStringLiteral("Unknown") : QString::number(cmStore.signalLevel));
    m_eirp->setText(s.eirp < 0 ? QStringLiteral("Unknown") : QString::asprintf("%.1f", s.eirp));
    const QString satellite = SatelliteName(s.satelliteLongitude);
    m_sat->setText(satellite.isEmpty() ? QStringLiteral("Unknown") : satellite);
    m_bearing->setText(s.bearing < 0 ? QStringLiteral("----") : QString::asprintf("%.1f", s.bearing));
    m_beam->setText(cmStore.spotBeam < 0 ? QStringLiteral("Unknown") : QString::number(cmStore.spotBeam));
    if (m_cm.SequenceKind() != CCMCtrl::Refresh)
        refreshCommList();
    m_txAlarm->setChecked(s.txAlarm != 0);
    refreshSatelliteList();
    refreshControls();
    return s.state == Complete;
}

void CMesContPage::refreshCommList()
{
    const CCmStore& cmStore = m_app.cmStore();
    const CIbStore& ibStore = m_app.ibStore();
    std::array<std::array<QString, kColumns>, kRows> rows{};
    int row = 0;
    const CsCall& cs = ibStore.status.csCall;
    if (cs.present) {
        rows[row++] = {QStringLiteral("CS"), MesContTexts::CsServiceText(cs.service), MesContTexts::CsPortText(cs.port),
                       QString::asprintf("%03dm%02ds", cs.minutes, cs.seconds),
                       cs.cause ? QString::asprintf("%04X", cs.cause) : QString()};
    }
    for (int cid = 1; cid <= CCmStore::kContextSlots && row < kRows; ++cid) {
        const ContextEntry& c = cmStore.contexts[cid];
        if (!c.active)
            continue;
        const bool standard = c.trafficClass == 3;
        QString size = QStringLiteral("---");
        if (standard) {
            const quint32 up = ibStore.status.uplinkSaturated[cid] ? 0xFFFFFFFFu : c.uplinkBytes;
            const quint32 down = ibStore.status.downlinkSaturated[cid] ? 0xFFFFFFFFu : c.downlinkBytes;
            size = WithThousands(up) + QStringLiteral(" / ") + WithThousands(down);
        }
        rows[row++] = {QStringLiteral("PS"), standard ? QStringLiteral("Standard") : QStringLiteral("Streaming"),
                       c.lanAddress, size, QString()};
    }
    for (int r = 0; r < kRows; ++r)
        for (int col = 0; col < kColumns; ++col)
            if (rows[r][col] != m_written[r][col]) {
                m_comm->item(r, col)->setText(rows[r][col]);
                m_written[r][col] = rows[r][col];
            }
}

void CMesContPage::refreshSatelliteList()
{
    const MesStatus& s = m_app.ibStore().status;
    QStringList names;
    for (int i = 0; i < s.satelliteCount && i < 8; ++i) {
        const QString name = SatelliteName(s.satellites[i]);
        if (name.isEmpty())
            break;
        names << name;
    }
    bool same = m_satellite->count() == names.size() + 1;
    for (int i = 0; same && i < names.size(); ++i)
        same = m_satellite->itemText(i + 1) == names[i];
    if (same) {
        if (m_satellite->currentIndex() < 0)
            m_satellite->setCurrentIndex(0);
        return;
    }
    m_satellite->clear();
    m_satellite->addItem(QStringLiteral("AUTO"));
    m_satellite->addItems(names);
    m_satellite->setCurrentIndex(0);
}

void CMesContPage::refreshControls()
{
    const MesStatus& s = m_app.ibStore().status;
    const bool complete = s.state == Complete;
    const bool showHeading = m_app.ibLinkUp && complete && s.heading >= 0;
    if (showHeading)
        m_heading->setText(QString::asprintf("%.1f", s.heading));
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_heading, m_headingLabel, m_headingInputLabel, m_headingInput, m_setHeading})
        w->setVisible(showHeading);
    const bool canSet = m_app.ibLinkUp && complete;
    m_satellite->setEnabled(canSet);
    m_setSatellite->setEnabled(canSet);
    m_reset->setEnabled(canSet && s.txAlarm != 0);
}

std::optional<int> HeadingValueFrom(const QString& typed)
{
    const QString text = typed.left(8);
    bool ok = false;
    const int value = text.toInt(&ok);
    if ((ok && value != 0) || text == QLatin1String("0"))
        return value;
    return std::nullopt;
}

void CMesContPage::onSetHeading()
{
    Submit(HeadingValueFrom(m_headingInput->text()), [this](int heading) {
        if (!m_ib.SetHeading(heading))
            m_app.mainWindow()->PostNotice(Notice::Error);
    });
}

void CMesContPage::onSetSatellite()
{
    const QString text = m_satellite->currentText().left(16);
    double longitude = 0;
    if (text != QLatin1String("AUTO")) {
        const int sign = text.size() > 5 && text[5] == u'E' ? 1 : -1;
        // The tenths of the longitude, its point left out ("APAC E 143.5").
        const QString digits = text.mid(7).remove(u'.');
        const int n = static_cast<int>(ParseUtils::LeadingDecimal(digits, 1'000'000'000));
        longitude = sign * n / 10.0;
    }
    if (!m_ib.SetSatellite(longitude))
        m_app.mainWindow()->PostNotice(Notice::Error);
}

void CMesContPage::onResetAlarm()
{
    if (m_txAlarm->isChecked())
        m_ib.ResetTxAlarm();
}

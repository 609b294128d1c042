#include "ObstructionMapView.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cmath>

namespace {

constexpr double kLowRec = 0.0;
constexpr double kHighRec = 80.0;

// Red for a blocked level, through yellow, to green for a clear one.
QColor LevelColor(double rec)
{
    const double t = std::clamp((rec - kLowRec) / (kHighRec - kLowRec), 0.0, 1.0);
    return QColor::fromHsvF(float(t * 120.0 / 360.0), 0.75f, 0.9f);
}

// Qt's angles run counter-clockwise from three o'clock in 1/16 degree; the
// map's clockwise from twelve.
int QtAngle16(double mapDegrees)
{
    return int(std::lround((90.0 - mapDegrees) * 16.0));
}

} // namespace

QString DurationText(qint64 ms)
{
    const qint64 seconds = (ms + 500) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds / 60 % 60);
}

CObstructionMapView::CObstructionMapView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("obstructionMap"));
    setMouseTracking(true);
    setMinimumSize(320, 320);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void CObstructionMapView::setMap(ObstructionMap::Map map)
{
    m_map = std::move(map);
    update();
}

QRectF CObstructionMapView::dial() const
{
    const double side = std::min(width(), height() - 40) - 60.0;
    return {(width() - side) / 2.0, 30.0 + (height() - 40 - side) / 2.0, side, side};
}

int CObstructionMapView::binAt(const QPoint& point) const
{
    if (m_map.bins.empty())
        return -1;
    const QRectF d = dial();
    const QPointF offset = QPointF(point) - d.center();
    if (std::hypot(offset.x(), offset.y()) > d.width() / 2.0)
        return -1;
    double degrees = std::atan2(offset.x(), -offset.y()) * 180.0 / M_PI;
    if (degrees < 0)
        degrees += 360.0;
    return ObstructionMap::BinOf(degrees, m_map.settings.binDegrees);
}

QString CObstructionMapView::binText(int index) const
{
    if (index < 0 || index >= int(m_map.bins.size()))
        return {};
    const ObstructionMap::Bin& bin = m_map.bins[size_t(index)];
    QString text = QStringLiteral("%1\u00b0\u2013%2\u00b0: ")
                       .arg(bin.fromDegrees)
                       .arg(bin.fromDegrees + m_map.settings.binDegrees);
    if (bin.count == 0)
        return text + QStringLiteral("no samples");
    text += QStringLiteral("median REC %1, %2 samples").arg(*bin.medianRec).arg(bin.count);
    if (bin.obstructedMs > 0)
        text += QStringLiteral(", obstructed %1").arg(DurationText(bin.obstructedMs));
    return text;
}

bool CObstructionMapView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = binText(binAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void CObstructionMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF d = dial();
    const bool bow = m_map.settings.reference == ObstructionMap::Reference::Bow;
    const double width = m_map.settings.binDegrees;

    painter.setPen(Qt::NoPen);
    for (const ObstructionMap::Bin& bin : m_map.bins) {
        painter.setBrush(bin.medianRec ? LevelColor(*bin.medianRec) : QColor(0xe8, 0xe8, 0xe8));
        painter.drawPie(d, QtAngle16(bin.fromDegrees + width), int(std::lround(width * 16)));
    }
    // Obstructed sectors: hatched over their colour, edged dark.
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    painter.setBrush(QBrush(QColor(0, 0, 0, 110), Qt::BDiagPattern));
    for (const ObstructionMap::Sector& sector : ObstructionMap::ObstructedSectors(m_map))
        painter.drawPie(d, QtAngle16(sector.toDegrees), int(std::lround((sector.toDegrees - sector.fromDegrees) * 16)));

    // Rings and spokes.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    painter.drawEllipse(d);
    painter.drawEllipse(d.adjusted(d.width() / 4, d.height() / 4, -d.width() / 4, -d.height() / 4));
    const QPointF centre = d.center();
    const double radius = d.width() / 2.0;
    QFont font = painter.font();
    for (int degrees = 0; degrees < 360; degrees += 30) {
        const double a = degrees * M_PI / 180.0;
        const QPointF direction(std::sin(a), -std::cos(a));
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
        painter.drawLine(centre, centre + direction * radius);
        const QString label = degrees == 0 ? (bow ? QStringLiteral("bow") : QStringLiteral("N"))
                                           : QStringLiteral("%1\u00b0").arg(degrees);
        const QPointF at = centre + direction * (radius + 16);
        painter.setPen(Qt::black);
        font.setBold(degrees == 0);
        painter.setFont(font);
        painter.drawText(QRectF(at.x() - 30, at.y() - 10, 60, 20), Qt::AlignCenter, label);
    }
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, this->width(), 24), Qt::AlignCenter,
                     QStringLiteral("%1 \u2013 time obstructed: %2 of %3")
                         .arg(bow ? QStringLiteral("REC level by bearing from the bow")
                                  : QStringLiteral("REC level by true bearing"),
                              DurationText(m_map.obstructedMs), DurationText(m_map.timeMs)));
}

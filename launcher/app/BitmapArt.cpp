/*
 * Paints the launcher's pictures with QPainter, each on a fresh transparent pixmap. Draw turns a
 * number into a call to one of four painters (signal meter, labelled disc, envelope, text plate)
 * and supplies the level, label and colours. The painters keep no state between calls, so pictures
 * can be drawn in any order. A number that matches nothing gives a null pixmap.
 */
#include "BitmapArt.h"

#include "app/Bitmaps.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kIconSize = 24;

QPixmap blank(int w, int h)
{
    QPixmap pixmap(w, h);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap signalMeter(int level)
{
    QPixmap pixmap = blank(80, kIconSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    for (int bar = 0; bar < 6; ++bar) {
        // Bars share a bottom edge and grow by 3 pixels: bar 0 is 6 high, bar 5 is 21 high with
        // its top at y = 1, so the tallest still fits the 24 pixels.
        const int h = 6 + bar * 3;
        const QRect r(4 + bar * 12, kIconSize - 2 - h, 9, h);
        p.setPen(QColor(60, 60, 60));
        // Level 0 leaves all six bars grey and level 6 fills them all, hence seven pictures from
        // six bars.
        p.setBrush(bar < level ? QColor(20, 140, 40) : QColor(220, 220, 220));
        p.drawRect(r);
    }
    return pixmap;
}

// A disc with a short label: coloured with service, grey without, crossed out
// when not registered.
QPixmap disc(const QString& label, const QColor& fill, bool crossed)
{
    QPixmap pixmap = blank(kIconSize, kIconSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(fill);
    // The inset of one pixel keeps the outline inside the pixmap.
    p.drawEllipse(1, 1, kIconSize - 2, kIconSize - 2);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, label);
    if (crossed) {
        p.setPen(QPen(QColor(200, 0, 0), 2.5));
        p.drawLine(4, 4, kIconSize - 4, kIconSize - 4);
        p.drawLine(kIconSize - 4, 4, 4, kIconSize - 4);
    }
    return pixmap;
}

QPixmap envelope()
{
    QPixmap pixmap = blank(kIconSize, kIconSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 120), 1.5));
    p.setBrush(QColor(255, 240, 160));
    p.drawRect(2, 6, kIconSize - 4, kIconSize - 12);
    p.drawLine(2, 6, kIconSize / 2, kIconSize / 2 + 2);
    p.drawLine(kIconSize - 2, 6, kIconSize / 2, kIconSize / 2 + 2);
    return pixmap;
}

QPixmap textPlate(int w, int h, const QString& text, const QColor& from, const QColor& to)
{
    QPixmap pixmap = blank(w, h);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(pixmap.rect(), g);
    QFont f(QStringLiteral("Arial"));
    // Letters take two fifths of the height: 16 pixels for a 40 pixel plate, 11 for a 28 pixel
    // one.
    f.setPixelSize(h * 2 / 5);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return pixmap;
}
} // namespace

namespace BitmapArt {

QPixmap Draw(int id)
{
    using namespace Bitmaps;
    // The level is the position in the table, not a difference of numbers: the numbers skip 164,
    // so 165 is level 3.
    for (int level = 0; level < 7; ++level)
        if (id == kSignalLevels[level])
            return signalMeter(level);
    const QColor grey(150, 150, 150);
    switch (id) {
    case kLogo:
        return textPlate(164, 40, QStringLiteral("KRO"), QColor(0, 50, 120), QColor(0, 120, 200));
    case kBanner:
        return textPlate(176, 28, QStringLiteral("Maritime Satellite Terminal"), QColor(0, 120, 200),
                         QColor(0, 50, 120));
    case kCsService:
        return disc(QStringLiteral("CS"), QColor(20, 140, 40), false);
    case kCsNoService:
        return disc(QStringLiteral("CS"), grey, false);
    case kCsNotRegistered:
        return disc(QStringLiteral("CS"), grey, true);
    case kPsContext:
        return disc(QStringLiteral("PS"), QColor(20, 90, 200), false);
    case kPsNoContext:
        return disc(QStringLiteral("PS"), grey, false);
    case kPsNotRegistered:
        return disc(QStringLiteral("PS"), grey, true);
    case kNewSms:
        return envelope();
    default:
        return {};
    }
}

} // namespace BitmapArt

#include "Bitmaps.h"

#include "BakedBitmaps.h"

#include <QByteArray>
#include <QImage>

#include <cstring>
#include <utility>

namespace Bitmaps {

QString SpokenText(int id)
{
    for (int level = 0; level < 7; ++level)
        if (id == kSignalLevels[level])
            return QStringLiteral("Signal %1 of 6").arg(level);
    switch (id) {
    case kCsService:
        return QStringLiteral("CS registered, in a call");
    case kCsNoService:
        return QStringLiteral("CS registered");
    case kCsNotRegistered:
        return QStringLiteral("CS not registered");
    case kPsContext:
        return QStringLiteral("PS registered, a data context open");
    case kPsNoContext:
        return QStringLiteral("PS registered");
    case kPsNotRegistered:
        return QStringLiteral("PS not registered");
    default:
        return {};
    }
}

QPixmap Load(int id)
{
    for (const BakedBitmap& baked : kBakedBitmaps) {
        if (baked.id != id)
            continue;
        const QByteArray pixels = qUncompress(baked.data, baked.size);
        if (pixels.size() != qsizetype(baked.width) * baked.height * 4)
            return {};
        // The pixmap may keep the image's own buffer: the image gets one.
        QImage image(baked.width, baked.height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < baked.height; ++y)
            std::memcpy(image.scanLine(y), pixels.constData() + qsizetype(y) * baked.width * 4,
                        size_t(baked.width) * 4);
        return QPixmap::fromImage(std::move(image));
    }
    return {};
}

} // namespace Bitmaps

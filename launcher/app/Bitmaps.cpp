#include "Bitmaps.h"

#include "BakedBitmaps.h"

#include <QImage>

namespace Bitmaps {

QPixmap Load(int id)
{
    for (const BakedBitmap& baked : kBakedBitmaps) {
        if (baked.id != id)
            continue;
        // The pixels stay where the program's image holds them; the pixmap
        // takes its own copy.
        const QImage image(reinterpret_cast<const uchar*>(baked.pixels), baked.width, baked.height,
                           baked.width * int(sizeof(quint32)), QImage::Format_ARGB32_Premultiplied);
        return QPixmap::fromImage(image);
    }
    return {};
}

} // namespace Bitmaps

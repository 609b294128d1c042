#include "app/Bitmaps.h"
#include "app/BitmapArt.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage pixelsOf(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Counts the pixels where two images differ (all of them when the sizes do).
qint64 differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qint64(qMax(a.width(), b.width())) * qMax(a.height(), b.height());
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Each loaded bitmap is, pixel for pixel, what its drawing paints here.
TEST(BitmapsTest, EachLoadsAsItsDrawingPaintsIt)
{
    for (const int id : Bitmaps::kAll) {
        SCOPED_TRACE(id);
        const QImage drawn = pixelsOf(BitmapArt::Draw(id));
        const QImage loaded = pixelsOf(Bitmaps::Load(id));
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(loaded.size(), drawn.size());
        EXPECT_EQ(differingPixels(loaded, drawn), 0);
        // Neither blank nor a single colour: the artwork itself came through.
        QImage plain(loaded.size(), loaded.format());
        plain.fill(loaded.pixel(0, 0));
        EXPECT_GT(differingPixels(loaded, plain), 0);
    }
}

TEST(BitmapsTest, AnUnknownNumberLoadsNothing)
{
    EXPECT_TRUE(Bitmaps::Load(164).isNull());
    EXPECT_TRUE(BitmapArt::Draw(164).isNull());
}

} // namespace

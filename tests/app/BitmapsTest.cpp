#include "app/Bitmaps.h"
#include "app/BitmapArt.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace {

QImage pixelsOf(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Counts the pixels where two images differ (all of them when the sizes do).
// Reads the rows here, so a pixmap whose pixels are gone shows.
qint64 differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qint64(qMax(a.width(), b.width())) * qMax(a.height(), b.height());
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += rowA[x] != rowB[x];
    }
    return count;
}

// Each loaded bitmap is, pixel for pixel, what its drawing paints here.
// All are loaded first and kept, as the window keeps them, and drawn after.
TEST(BitmapsTest, EachLoadsAsItsDrawingPaintsIt)
{
    std::vector<QPixmap> loaded;
    for (const int id : Bitmaps::kAll)
        loaded.push_back(Bitmaps::Load(id));
    for (size_t i = 0; i < loaded.size(); ++i) {
        const int id = Bitmaps::kAll[i];
        SCOPED_TRACE(id);
        const QImage drawn = pixelsOf(BitmapArt::Draw(id));
        const QImage image = pixelsOf(loaded[i]);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(image.size(), drawn.size());
        EXPECT_EQ(differingPixels(image, drawn), 0);
        // Neither blank nor a single colour: the artwork itself came through.
        QImage plain(image.size(), image.format());
        plain.fill(image.pixel(0, 0));
        EXPECT_GT(differingPixels(image, plain), 0);
    }
}

TEST(BitmapsTest, AnUnknownNumberLoadsNothing)
{
    EXPECT_TRUE(Bitmaps::Load(164).isNull());
    EXPECT_TRUE(BitmapArt::Draw(164).isNull());
}

} // namespace

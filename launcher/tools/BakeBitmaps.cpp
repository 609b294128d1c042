// Draws every bitmap of the launcher once, offscreen, and writes their pixels
// as C++ tables (BakedBitmaps.h/.cpp) for the program to load ready-made.
//
//   satlauncher_bake_bitmaps OUTPUT_DIR
#include "app/BitmapArt.h"
#include "app/Bitmaps.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <iterator>

namespace {

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        std::fprintf(stderr, "satlauncher_bake_bitmaps: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

const char kHeader[] = "// Written by satlauncher_bake_bitmaps at build time.\n"
                       "#pragma once\n\n"
                       "#include <QtGlobal>\n\n"
                       "struct BakedBitmap {\n"
                       "    int id;\n"
                       "    int width;\n"
                       "    int height;\n"
                       "    const quint32* pixels; // premultiplied ARGB, row by row\n"
                       "};\n\n"
                       "extern const BakedBitmap kBakedBitmaps[%1];\n";

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: satlauncher_bake_bitmaps OUTPUT_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    constexpr int count = int(std::size(Bitmaps::kAll));

    QByteArray source = "// Written by satlauncher_bake_bitmaps at build time.\n"
                        "#include \"BakedBitmaps.h\"\n\n"
                        "namespace {\n";
    QByteArray table = "const BakedBitmap kBakedBitmaps[" + QByteArray::number(count) + "] = {\n";
    for (const int id : Bitmaps::kAll) {
        const QImage image = BitmapArt::Draw(id).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            std::fprintf(stderr, "satlauncher_bake_bitmaps: bitmap %d draws nothing\n", id);
            return 1;
        }
        const QByteArray name = "kPixels" + QByteArray::number(id);
        source += "const quint32 " + name + "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
            source += "\n   ";
            for (int x = 0; x < image.width(); ++x)
                source += " 0x" + QByteArray::number(row[x], 16).rightJustified(8, '0') + ',';
        }
        source += "\n};\n";
        table += "    {" + QByteArray::number(id) + ", " + QByteArray::number(image.width()) + ", " +
                 QByteArray::number(image.height()) + ", " + name + "},\n";
    }
    source += "} // namespace\n\n" + table + "};\n";
    const QByteArray header = QString::fromLatin1(kHeader).arg(count).toLatin1();
    return writeFile(dir + QStringLiteral("/BakedBitmaps.h"), header) &&
                   writeFile(dir + QStringLiteral("/BakedBitmaps.cpp"), source)
               ? 0
               : 1;
}

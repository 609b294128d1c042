// Draws every bitmap of the launcher once, offscreen, and writes their pixels
// as C++ tables (BakedBitmaps.h/.cpp) for the program to load ready-made.
// The pixels are kept compressed: only the few bytes of a bitmap the window
// shows are read, not whole rows of 32-bit pixels. The words are in the
// byte order of the machine that builds, which is the one that runs them.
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
                       "    const uchar* data; // qCompress of the premultiplied ARGB pixels, row by row\n"
                       "    int size;\n"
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
        QByteArray pixels;
        for (int y = 0; y < image.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
        const QByteArray packed = qCompress(pixels, 9);
        const QByteArray name = "kPixels" + QByteArray::number(id);
        source += "const uchar " + name + "[] = {";
        for (qsizetype i = 0; i < packed.size(); ++i)
            source += (i % 16 ? " " : "\n    ") + QByteArray::number(uchar(packed[i])) + ',';
        source += "\n};\n";
        table += "    {" + QByteArray::number(id) + ", " + QByteArray::number(image.width()) + ", " +
                 QByteArray::number(image.height()) + ", " + name + ", " + QByteArray::number(packed.size()) + "},\n";
    }
    source += "} // namespace\n\n" + table + "};\n";
    const QByteArray header = QString::fromLatin1(kHeader).arg(count).toLatin1();
    return writeFile(dir + QStringLiteral("/BakedBitmaps.h"), header) &&
                   writeFile(dir + QStringLiteral("/BakedBitmaps.cpp"), source)
               ? 0
               : 1;
}

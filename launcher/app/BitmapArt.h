#pragma once

#include <QPixmap>

// How each of the launcher's bitmaps is drawn. The build draws them once
// (satlauncher_bake_bitmaps) and the program loads them ready-made, so a
// start neither paints them nor loads a font for their lettering.
namespace BitmapArt {
QPixmap Draw(int id);
} // namespace BitmapArt

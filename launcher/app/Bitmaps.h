#pragma once

#include <QPixmap>

// The launcher's artwork, drawn at start-up and kept by resource number.
namespace Bitmaps {
constexpr int kLogo = 159;
constexpr int kBanner = 160;
constexpr int kSignalLevels[7] = {161, 162, 163, 165, 166, 167, 168};
constexpr int kCsService = 170;
constexpr int kCsNoService = 169;
constexpr int kCsNotRegistered = 184;
constexpr int kPsContext = 172;
constexpr int kPsNoContext = 171;
constexpr int kPsNotRegistered = 185;
constexpr int kNewSms = 173;

QPixmap Load(int id);
} // namespace Bitmaps

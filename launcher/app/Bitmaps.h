#pragma once

#include <QPixmap>
#include <QString>

// The launcher's artwork, kept by resource number.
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

constexpr int kAll[] = {kLogo,
                        kBanner,
                        kSignalLevels[0],
                        kSignalLevels[1],
                        kSignalLevels[2],
                        kSignalLevels[3],
                        kSignalLevels[4],
                        kSignalLevels[5],
                        kSignalLevels[6],
                        kCsService,
                        kCsNoService,
                        kCsNotRegistered,
                        kPsContext,
                        kPsNoContext,
                        kPsNotRegistered,
                        kNewSms};

// The bitmap as the build drew it; a null pixmap for an unknown number.
QPixmap Load(int id);
// What a screen reader says for an indicator's picture; empty for the others.
QString SpokenText(int id);
} // namespace Bitmaps

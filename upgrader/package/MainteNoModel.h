#pragma once

#include "package/ComponentVersions.h"

#include <QString>
#include <vector>

// What the maintenance-number window shows: the new and current versions of
// CM, IB and ADE, and of the OIU when the package has one.
struct MainteNoRow {
    QString label; // "CM:"
    int index;     // ComponentIndex of the row
    QString newVersion;
    QString currentVersion;
};

struct MainteNoModel {
    static constexpr int kOiuRowHeightTwips = 440;

    QString caption;
    QString newHeader;
    QString currentHeader;
    std::vector<MainteNoRow> rows;
    QString okText;
    // How much taller the window is, and how far the OK button moves down,
    // for the OIU row.
    int extraHeightTwips = 0;
};

MainteNoModel BuildMainteNoModel(const ComponentVersions& versions);

#include "package/MainteNoModel.h"

MainteNoModel BuildMainteNoModel(const ComponentVersions& versions)
{
    MainteNoModel model;
    model.caption = QStringLiteral("Skylan Maintenance No.");
    model.newHeader = QStringLiteral("New maintenance No.:");
    model.currentHeader = QStringLiteral("Current maintenance No.:");
    model.okText = QStringLiteral("OK");
    const auto row = [&](const QString& label, int index) {
        model.rows.push_back({label, index, versions.newVersion[index], versions.current[index]});
    };
    row(QStringLiteral("CM:"), kComponentCm);
    row(QStringLiteral("IB:"), kComponentIb);
    row(QStringLiteral("ADE:"), kComponentAde);
    if (versions.newVersion[kComponentOiu] != UnknownVersion()) {
        row(QStringLiteral("OIU:"), kComponentOiu);
        model.extraHeightTwips = MainteNoModel::kOiuRowHeightTwips;
    }
    return model;
}

#pragma once

#include <QString>
#include <array>

// The five components, in this order everywhere (version boxes, the
// maintenance-number window, the version files).
enum ComponentIndex : int {
    kComponentSys = 0,
    kComponentCm = 1,
    kComponentIb = 2,
    kComponentAde = 3,
    kComponentOiu = 4,
};
constexpr int kComponentCount = 5;

// What a version box holds until a version is known.
inline QString UnknownVersion()
{
    return QStringLiteral("Unknown");
}

// The package's versions ("new") and the terminal's ("current"), indexed by
// ComponentIndex.
struct ComponentVersions {
    using Set = std::array<QString, kComponentCount>;

    static Set AllUnknown()
    {
        Set set;
        set.fill(UnknownVersion());
        return set;
    }

    Set newVersion = AllUnknown();
    Set current = AllUnknown();
};

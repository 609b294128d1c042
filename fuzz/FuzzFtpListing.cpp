// The terminal's firmware directory listing as the clean-up reads it, with
// the image name from its image.txt. Whatever they hold, every entry is a
// blank or a "/bin/" firmware name, and only listed ".bin" images other than
// the one in use and the factory image are deleted, each one plain name.
//
// Input: a control byte (bit 0: image.txt was found), then the bytes of
// image.txt, a marker (FE FF) and the bytes of the name listing.

#include "UpgraderFuzz.h"
#include "ftp/FlashCleanup.h"
#include "package/VersionText.h"

namespace {

bool IsEntry(const QString& entry)
{
    if (entry == QLatin1String(" "))
        return true;
    if (!entry.startsWith(QLatin1String("/bin/")) || entry.size() <= 5 || entry.at(5) == u' ')
        return false;
    const QString tail = entry.right(4);
    return tail == QLatin1String(".bin") || tail == QLatin1String(".glo") || tail == QLatin1String(".kro");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UpgraderFuzz::EnsureApplication();
    if (size == 0)
        return 0;
    const bool imageFileFound = (data[0] & 1) != 0;
    const QByteArrayView input(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    const qsizetype marker = input.indexOf(UpgraderFuzz::kMarker);
    const QByteArrayView imageFile = marker < 0 ? input : input.first(marker);
    const QByteArrayView listing = marker < 0 ? QByteArrayView() : input.sliced(marker + UpgraderFuzz::kMarker.size());

    // As the flow reads the image name and the FTP step the listing.
    const QString imageName = ImageNameFromFile(QString::fromLatin1(imageFile.toByteArray()));
    const FlashCleanupPlan plan =
        PlanFlashCleanup(QString::fromLatin1(listing.toByteArray()), imageName, imageFileFound);

    FUZZ_CHECK(!plan.flashFileList.isEmpty());
    for (const QString& entry : plan.flashFileList)
        FUZZ_CHECK(IsEntry(entry));
    const QString inUse = imageFileFound ? CleanImageName(imageName) : QStringLiteral("/bin/skylan.bin");
    for (const QString& entry : plan.toDelete) {
        FUZZ_CHECK(plan.flashFileList.contains(entry));
        FUZZ_CHECK(entry.endsWith(QLatin1String(".bin")));
        FUZZ_CHECK(entry != inUse);
        // Never the factory image, never anything but one plain name in /bin/.
        FUZZ_CHECK(entry.compare(QLatin1String("/bin/skylan.bin"), Qt::CaseInsensitive) != 0);
        FUZZ_CHECK(IsSafePathComponent(entry.mid(5)));
    }
    return 0;
}

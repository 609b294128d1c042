// Pictures of SatUpgrader's window after its first version retrieval, at its
// smallest size and grown to 1600 x 1000. Not a test suite: `make
// screenshots` runs it with SAT_SCREENSHOT_DIR set.
#include "UpgraderAppFixture.h"

#include <QDir>

namespace {

class UpgraderScreenshots : public UpgraderAppFixture {};

TEST_F(UpgraderScreenshots, Window)
{
    startAndRetrieve();
    const QString dir = qEnvironmentVariable("SAT_SCREENSHOT_DIR", QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    const QSize minimum = window->minimumSize();
    for (const QSize size : {minimum, QSize(1600, 1000)}) {
        window->resize(size);
        QCoreApplication::processEvents();
        const QString file = QStringLiteral("%1/upgrader-%2x%3.png").arg(dir).arg(size.width()).arg(size.height());
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
}

} // namespace

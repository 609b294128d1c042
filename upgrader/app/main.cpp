#include "app/UpgraderDialogs.h"
#include "app/UpgraderOptions.h"
#include "app/frmMain.h"
#include "core/OneShotTimers.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SatUpgrader"));

    UpgraderOptions options = ParseUpgraderOptions(QApplication::arguments().mid(1));
    if (!options.workingDirectory.isEmpty()) {
        options.workingDirectory = QDir(options.workingDirectory).absolutePath();
        QDir::setCurrent(options.workingDirectory);
    }

    COneShotTimers timers;
    CQtUpgraderDialogs dialogs;
    frmMain window(options, dialogs, timers);
    if (!window.Startup())
        return 0;
    window.show();
    return QApplication::exec();
}

#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {
bool parsePort(const QString& text, quint16& port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        return false;
    port = static_cast<quint16>(value);
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SatLauncher"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Operator console of the maritime satellite terminal."));
    parser.addHelpOption();
    const QCommandLineOption programDir(QStringLiteral("program-dir"),
                                        QStringLiteral("Folder holding cmip.conf (default: the executable's)."),
                                        QStringLiteral("dir"));
    const QCommandLineOption cmPort(QStringLiteral("cm-port"), QStringLiteral("Terminal's CM port (default 1829)."),
                                    QStringLiteral("port"));
    const QCommandLineOption ibPort(QStringLiteral("ib-port"), QStringLiteral("Terminal's IB port (default 1840)."),
                                    QStringLiteral("port"));
    const QCommandLineOption pepDevice(QStringLiteral("pep-device"),
                                       QStringLiteral("TCP PEP driver's control device (default /dev/tcppep)."),
                                       QStringLiteral("path"));
    parser.addOptions({programDir, cmPort, ibPort, pepDevice});
    parser.process(qapp);

    LauncherOptions options;
    options.programDir = parser.value(programDir);
    options.pepDevicePath = parser.value(pepDevice);
    if (parser.isSet(cmPort) && !parsePort(parser.value(cmPort), options.cmPort)) {
        qCritical("SatLauncher: --cm-port needs a port number from 1 to 65535");
        return 2;
    }
    if (parser.isSet(ibPort) && !parsePort(parser.value(ibPort), options.ibPort)) {
        qCritical("SatLauncher: --ib-port needs a port number from 1 to 65535");
        return 2;
    }

    CLauncherApp app(options);
    CLauncherDlg* window = app.CreateMainWindow();
    window->show();
    return QApplication::exec();
}

#include "RunExporter.h"

#include "MetricsExporter.h"

#include <QCoreApplication>
#include <cstdio>

int RunExporter(SessionSettings settings, const ListenAddress& listen)
{
    // The signal history is the launcher's and satctl's own runs': a
    // long-running exporter beside them keeps none.
    settings.history = {};
    CTerminalSession session(settings);
    CMetricsExporter::Options options;
    options.listen = listen;
    CMetricsExporter exporter(session, options);
    QString error;
    if (!exporter.Listen(&error)) {
        std::fprintf(stderr, "satctl: cannot listen on %s:%u: %s\n", qPrintable(listen.host), listen.port,
                     qPrintable(error));
        return 1;
    }
    exporter.Start();
    std::printf("satctl: metrics of the terminal at %s on http://%s:%u/metrics\n",
                qPrintable(session.terminalAddress()), qPrintable(listen.host), exporter.port());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "startup/DisplayCheck.h"

#include <QList>
#include <QProcessEnvironment>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
QString g_program;
QtMessageHandler g_previousHandler = nullptr;
QList<std::pair<QtMsgType, QString>> g_keptMessages;

QString Env(const char* name)
{
    return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
}

void PrintLine(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void GuardHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        PrintLine(UnreachableDisplaySentence(g_program, Env("DISPLAY"), Env("WAYLAND_DISPLAY")));
        std::_Exit(1);
    }
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    if (category.startsWith(QLatin1String("qt.qpa"))) {
        g_keptMessages.append({type, message});
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        PrintLine(message);
}
} // namespace

QString MissingDisplaySentence(const QString& program, const QString& qpaPlatform, const QString& display,
                               const QString& waylandDisplay)
{
    if (!qpaPlatform.isEmpty() || !display.isEmpty() || !waylandDisplay.isEmpty())
        return {};
    return QStringLiteral("%1 needs a graphical display and none is set (DISPLAY is empty): start it from a desktop "
                          "session, or under a virtual display with \"xvfb-run -a %1\".")
        .arg(program);
}

QString UnreachableDisplaySentence(const QString& program, const QString& display, const QString& waylandDisplay)
{
    const QString which = !display.isEmpty()          ? QStringLiteral("DISPLAY=") + display
                          : !waylandDisplay.isEmpty() ? QStringLiteral("WAYLAND_DISPLAY=") + waylandDisplay
                                                      : QStringLiteral("the chosen Qt platform");
    return QStringLiteral("%1 cannot open its window: the display (%2) cannot be reached; start it from a desktop "
                          "session, or under a virtual display with \"xvfb-run -a %1\".")
        .arg(program, which);
}

bool CheckDisplayConfigured(const QString& program)
{
    const QString sentence =
        MissingDisplaySentence(program, Env("QT_QPA_PLATFORM"), Env("DISPLAY"), Env("WAYLAND_DISPLAY"));
    if (sentence.isEmpty())
        return true;
    PrintLine(sentence);
    return false;
}

CDisplayStartGuard::CDisplayStartGuard(const QString& program)
{
    g_program = program;
    g_keptMessages.clear();
    g_previousHandler = qInstallMessageHandler(GuardHandler);
}

CDisplayStartGuard::~CDisplayStartGuard()
{
    qInstallMessageHandler(g_previousHandler);
    const QMessageLogContext context;
    for (const auto& [type, message] : std::as_const(g_keptMessages)) {
        if (g_previousHandler)
            g_previousHandler(type, context, message);
        else
            PrintLine(message);
    }
    g_keptMessages.clear();
}

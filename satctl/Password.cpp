#include "Password.h"

#include <QFile>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr const char* kEnvironment = "SATCTL_PASSWORD";

QString WithoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}
} // namespace

PasswordSource ChoosePasswordSource(const QString& passwordFile, bool environmentSet, bool stdinIsTerminal)
{
    if (!passwordFile.isEmpty())
        return PasswordSource::File;
    if (environmentSet)
        return PasswordSource::Environment;
    return stdinIsTerminal ? PasswordSource::Prompt : PasswordSource::StandardInput;
}

std::optional<QString> ReadPasswordLine(const QString& file)
{
    QFile input;
    const bool opened = file == QLatin1String("-") ? input.open(stdin, QIODevice::ReadOnly)
                                                   : (input.setFileName(file), input.open(QIODevice::ReadOnly));
    if (!opened)
        return std::nullopt;
    return WithoutLineEnd(input.readLine(256));
}

std::optional<QString> PromptForPassword(const QString& user)
{
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return std::nullopt;
    const int fd = fileno(tty);
    termios saved{};
    const bool echoOff = tcgetattr(fd, &saved) == 0;
    if (echoOff) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(fd, TCSANOW, &quiet);
    }
    std::fprintf(tty, "Password for %s: ", user.toLocal8Bit().constData());
    std::fflush(tty);
    char buffer[256] = {};
    const bool read = std::fgets(buffer, sizeof buffer, tty) != nullptr;
    if (echoOff)
        tcsetattr(fd, TCSANOW, &saved);
    std::fclose(tty);
    if (!read)
        return std::nullopt;
    return WithoutLineEnd(QByteArray(buffer));
}

std::optional<QString> ReadPassword(const QString& passwordFile, const QString& user)
{
    const bool environmentSet = qEnvironmentVariableIsSet(kEnvironment);
    switch (ChoosePasswordSource(passwordFile, environmentSet, isatty(STDIN_FILENO) == 1)) {
    case PasswordSource::File:
        return ReadPasswordLine(passwordFile);
    case PasswordSource::Environment:
        return qEnvironmentVariable(kEnvironment);
    case PasswordSource::Prompt:
        return PromptForPassword(user);
    case PasswordSource::StandardInput:
        return ReadPasswordLine(QStringLiteral("-"));
    }
    return std::nullopt;
}

#pragma once

#include <QString>
#include <optional>

// Where satctl takes the password of --user from: --password-file, else
// SATCTL_PASSWORD, else a prompt without echo when standard input is a
// terminal, else the first line of standard input (as `echo CODE | satctl`
// in older scripts).
enum class PasswordSource { File, Environment, Prompt, StandardInput };

PasswordSource ChoosePasswordSource(const QString& passwordFile, bool environmentSet, bool stdinIsTerminal);

// The first line of a file, or of standard input for "-", without its line
// end; none when it cannot be opened.
std::optional<QString> ReadPasswordLine(const QString& file);

// Asks on the controlling terminal with echo off; none without one.
std::optional<QString> PromptForPassword(const QString& user);

// The password from the source this process has.
std::optional<QString> ReadPassword(const QString& passwordFile, const QString& user);

/*
 * Compares the trimmed text with the two mode names, so " PASSIVE " gives Passive and an empty
 * text nullopt.
 */
#include "ftp/FtpTransferMode.h"

std::optional<FtpTransferMode> ParseTransferMode(const QString& text)
{
    const QString word = text.trimmed();
    if (word.compare(QStringLiteral("active"), Qt::CaseInsensitive) == 0)
        return FtpTransferMode::Active;
    if (word.compare(QStringLiteral("passive"), Qt::CaseInsensitive) == 0)
        return FtpTransferMode::Passive;
    return std::nullopt;
}

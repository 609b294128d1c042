#pragma once

#include <QString>
#include <optional>

// Who opens an FTP data connection: the terminal connects back to the PC
// (active, PORT/EPRT, the terminal's own way) or the PC connects to the
// terminal (passive, EPSV/PASV).
enum class FtpTransferMode { Active, Passive };

inline FtpTransferMode OtherTransferMode(FtpTransferMode mode)
{
    return mode == FtpTransferMode::Active ? FtpTransferMode::Passive : FtpTransferMode::Active;
}

inline QString TransferModeName(FtpTransferMode mode)
{
    return mode == FtpTransferMode::Active ? QStringLiteral("active") : QStringLiteral("passive");
}

// The setting's text: "active" or "passive", in any case, blanks around it
// ignored. Anything else is no mode.
std::optional<FtpTransferMode> ParseTransferMode(const QString& text);

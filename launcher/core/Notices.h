#pragma once

#include <QString>

// The operator-visible failures: a stable number and its text.
namespace Notices {
// "[%04d] %s" with the code's text, or "Error" for a code not in the table.
QString FormatNotice(int code);
QString NoticeText(int code);
// The popup's text; false when the id is not in the table.
bool PopupText(int id, QString& text);
} // namespace Notices

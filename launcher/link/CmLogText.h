#pragma once

#include <QString>
#include <QStringView>

namespace CmLogText {
// What the event log shows of a line from the module: the line itself, but
// for the context definitions, which repeat the user and password a context
// was defined with: those show as "****".
QString Received(QStringView line);
} // namespace CmLogText

#pragma once

#include "app/UpgraderOptions.h"

#include <QTextStream>

// "--dry-run": reads the package and the terminal (version request, version
// and image files, the firmware directory's listings) and prints the upgrade
// plan, as the pre-flight screen shows it, to out. Nothing is written to the
// terminal: no upload, no deletion, no check disk, no reset. Returns the exit
// code: 0 with the plan printed, 1 when the terminal could not be read (why
// goes to err).
int RunDryRun(const UpgraderOptions& options, QTextStream& out, QTextStream& err);

#pragma once

#include "ExporterMetrics.h"
#include "TerminalSession.h"

// satctl exporter: keeps a session to the terminal and serves its state at
// http://ADDRESS:PORT/metrics until stopped. Needs no login: it sends the
// terminal nothing but the reads a status shows.
int RunExporter(SessionSettings settings, const ListenAddress& listen);

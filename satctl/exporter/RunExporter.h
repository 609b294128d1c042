#pragma once

#include "ExporterMetrics.h"
#include "TerminalSession.h"
#include "core/SavedLogin.h"

// satctl exporter: connects and logs in as every command that reads the
// terminal does (the same exit codes and messages), then keeps the session
// and serves its state at http://ADDRESS:PORT/metrics until SIGTERM or
// SIGINT (exit 0, the session closed) or a login the terminal refuses on a
// new connection (exit 1).
int RunExporter(SessionSettings settings, const ListenAddress& listen, const CSavedLogin::Credentials& login,
                int connectTimeoutMs);

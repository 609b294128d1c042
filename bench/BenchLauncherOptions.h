#pragma once

#include "BenchSupport.h"
#include "app/LauncherApp.h"

#include <QTemporaryDir>

// The launcher as a benchmark starts it: its folders in the temporary program
// folder (whose address file names 127.0.0.1), no Secret Service, SatSim's ports.
inline LauncherOptions BenchLauncherOptions(const CBenchDir& dir, const QTemporaryDir& keys, quint16 cmPort,
                                            quint16 ibPort)
{
    LauncherOptions options;
    options.programDir = dir.path();
    options.workingDir = dir.path();
    options.keyDir = keys.path();
    options.secretService = false;
    options.cmPort = cmPort;
    options.ibPort = ibPort;
    return options;
}

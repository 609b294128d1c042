/*
 * Sets up and measures the process around a benchmark: a folder with its address file, memory
 * figures, CPU time and the Qt platform. The platform default must be set before the Qt
 * application object is created, because Qt reads the variable then.
 */
#include "BenchSupport.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

CBenchDir::CBenchDir()
{
    QFile file(filePath(QStringLiteral("cmip.conf")));
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("127.0.0.1") != 9) {
        std::fprintf(stderr, "bench: cannot write cmip.conf in a temporary folder\n");
        std::abort();
    }
}

long procStatusKb(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        // The colon must follow directly, so "VmR" does not match the "VmRSS:" line.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kb = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

void useOffscreenPlatformByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

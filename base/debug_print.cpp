#include "base/debug_print.h"

#include "base/log_writer.h"
#include "platform/debug_output.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Below the default level (2): written only when LOG.INI asks for detail.
constexpr int kDebugPrintLogLevel = 1;
} // namespace

void DebugPrint(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = '\0';
    // Diagnostics: the module's log takes them at debug level (LOG.INI
    // LEVEL=1), the debugger channel as they are.
    CLogWriter::Write(CLogWriter::GetInstance(), kDebugPrintLogLevel, "%s", buffer);
    platform::OutputDebugText(buffer);
    platform::OutputDebugText("\n");
}

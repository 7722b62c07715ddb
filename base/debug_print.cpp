#include "base/debug_print.h"

#include "platform/debug_output.h"

#include <cstdarg>
#include <cstdio>

void DebugPrint(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = '\0';
    platform::OutputDebugText(buffer);
    platform::OutputDebugText("\n");
}

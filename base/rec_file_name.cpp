#include "base/rec_file_name.h"

#include "base/file_name_part.h"

#include <cstdio>
#include <string>

bool FormatRecName(const char* deviceId, const char* name, const SYSTEMTIME& start, const SYSTEMTIME& end,
                   int channel, int recordType, char* out, size_t size)
{
    if (!out || size == 0)
        return false;
    std::string device = FileNamePart(deviceId);
    if (device.empty())
        device = "XXXXXXXX";
    const std::string extra = FileNamePart(name);
    const char kind = recordType == 0 ? '1' : '2';
    const int written = std::snprintf(out, size, "%s%s%s-%02d%02d%02d-%02d%02d%02d-%02d%02d%02d-200%c0%lld00.zrec",
                                      device.c_str(), extra.empty() ? "" : "_", extra.c_str(),
                                      start.wYear - 2000, start.wMonth, start.wDay, start.wHour, start.wMinute,
                                      start.wSecond, end.wHour, end.wMinute, end.wSecond, kind,
                                      static_cast<long long>(channel) + 1);
    if (written < 0 || static_cast<size_t>(written) >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

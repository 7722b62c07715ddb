#include "controls/base/deskbase_helpers.h"

#include "controls/base/wide_helpers.h"
#include "platform/local_clock.h"

#include <cwchar>
#include <ctime>
#include <string>

const wchar_t* GetExeDirW()
{
    // GetModuleDirW is the executable's folder, computed once and kept.
    return GetModuleDirW().c_str();
}

int GetAppDataDirW(wchar_t* buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = L'\0';
    std::wstring dir;
    if (!GetAppDataDirW(dir) || dir.size() >= size)
        return 0;
    std::wmemcpy(buffer, dir.c_str(), dir.size() + 1);
    return 1;
}

bool CreateDirChainW(const wchar_t* path)
{
    if (!path)
        return false;
    // MakeDirPath has the rule above: true only for an existing path, nothing
    // made for a path without a separator.
    return MakeDirPath(std::wstring(path));
}

SYSTEMTIME& TimeToSystemTime(SYSTEMTIME& out, int64_t time)
{
    out = SYSTEMTIME{};
    const time_t t = static_cast<time_t>(time);
    if (static_cast<int64_t>(t) != time)
        return out;
    platform::LocalSystemTime(t, out);
    return out;
}

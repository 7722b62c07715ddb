/*
 * Wide-character wrappers and small helpers for debug text, program folders, files, numbers and
 * random identifiers. The path functions convert to UTF-8, call a narrow helper or the system, and
 * convert a returned path back. GetExeNameW and GetModuleDirW keep their first answer in a
 * function-local static, so later calls return the same string by reference.
 */
#include "controls/base/wide_helpers.h"

#include "base/module_path.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "platform/program_paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <random>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

void DebugPrint(const wchar_t* format, ...)
{
    wchar_t buffer[512] = {};
    if (format) {
        va_list args;
        va_start(args, format);
        // A cut result returns -1 but leaves the part that fit, unterminated.
        std::vswprintf(buffer, 512, format, args);
        va_end(args);
    }
    buffer[511] = L'\0';
    platform::OutputDebugText(platform::WideToUtf8(buffer).c_str());
    platform::OutputDebugText("\n");
}

const std::wstring& GetExeNameW()
{
    static const std::wstring name = platform::Utf8ToWide(GetExeName());
    return name;
}

const std::wstring& GetModuleDirW()
{
    static const std::wstring dir = platform::Utf8ToWide(GetModuleDir());
    return dir;
}

bool MakeDirPath(const std::wstring& path) { return MakeDirPath(platform::WideToUtf8(path)); }

std::wstring GetModuleDirOf(const void* moduleAddress)
{
    if (!moduleAddress)
        return GetModuleDirW();
    return platform::Utf8ToWide(platform::ModuleDirOf(moduleAddress));
}

bool GetAppDataDirW(std::wstring& dir)
{
    dir.clear();
    // The program's own folder is "<application data>/orvex/".
    std::string config = platform::UserConfigDir();
    const std::string own = "/orvex/";
    // The folder must be longer than the suffix: /home/u/.config/orvex/ becomes /home/u/.config,
    // while /orvex/ alone would leave nothing and is refused.
    if (config.size() <= own.size() || config.compare(config.size() - own.size(), own.size(), own) != 0)
        return false;
    config.resize(config.size() - own.size());
    dir = platform::Utf8ToWide(config);
    return !dir.empty();
}

bool PathExistsW(const std::wstring& path)
{
    return !path.empty() && access(platform::WideToUtf8(path).c_str(), F_OK) == 0;
}

uint32_t GetFileSizeW(const std::wstring& path)
{
    const int fd = open(platform::WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st {};
    // A folder can be opened read-only too, so only a regular file is measured; the offset of its
    // end is the size.
    const off_t end = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? lseek(fd, 0, SEEK_END) : 0;
    close(fd);
    if (end <= 0)
        return 0;
    return end > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(end);
}

bool IsAllDigitsW(const std::wstring& text)
{
    for (wchar_t c : text)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

std::wstring MakeGuidTextW()
{
    unsigned char b[16] = {};
    size_t got = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from got. On another error random_device fills the remaining bytes, which also ends the
    // loop.
    while (got < sizeof(b)) {
        const ssize_t n = getrandom(b + got, sizeof(b) - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            std::random_device device;
            for (; got < sizeof(b); ++got)
                b[got] = static_cast<unsigned char>(device());
        }
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4 (high byte of Data3)
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // variant 1 (first byte of Data4)
    static const wchar_t hex[] = L"0123456789ABCDEF";
    // Because of the fixed bits above, the 13th digit is 4 and the 17th is 8, 9, A or B.
    std::wstring text;
    text.reserve(32);
    for (unsigned char c : b) {
        text.push_back(hex[c >> 4]);
        text.push_back(hex[c & 0x0F]);
    }
    return text;
}

int WideToIntSaturated(std::wstring_view text)
{
    // One above INT_MAX, which is the magnitude of INT_MIN, so that -2147483648 can be read
    // exactly.
    constexpr long long kMaxMagnitude = static_cast<long long>(INT_MAX) + 1;
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    // Capping after each digit keeps value * 10 far from overflow, however long the text is.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min(value * 10 + (text[i] - L'0'), kMaxMagnitude);
    if (negative)
        value = -value;
    // Without a minus sign, 2147483648 is cut to 2147483647 here.
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

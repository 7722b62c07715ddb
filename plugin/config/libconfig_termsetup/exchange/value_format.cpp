// Answer values as field text.
#include "plugin/config/libconfig_termsetup/exchange/value_format.h"

#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"

#include "platform/code_page.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace termsetup {

// Turns the value bytes of an answer item into field text, as a number or as characters.
// FormatValue chooses the form from mode and length, cuts the value to the bytes present and
// otherwise hands over to ValueText, which stops at the first zero byte.
std::wstring ValueText(const uint8_t* value, size_t length)
{
    if (!value || length == 0)
        return std::wstring();
    const void* zero = std::memchr(value, 0, length);
    const size_t used = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - value) : length;
    return platform::AnsiToWide(std::string_view(reinterpret_cast<const char*>(value), used));
}

std::wstring FormatValue(size_t length, const uint8_t* data, size_t dataLength, size_t position, int mode)
{
    if (mode != 0 && mode != 1)
        return std::wstring();
    if (!data || position >= dataLength || length == 0)
        return std::wstring();
    // The check above keeps position below dataLength, so this subtraction cannot wrap around.
    const size_t available = std::min(length, dataLength - position);
    const uint8_t* value = data + position;
    // A number cut short by the end of data is shown as text, not as a wrong number. Bytes 00 3C
    // with length 2 give "60".
    if (mode == 0 && available == length && (length == 1 || length == 2 || length == 4))
        return std::to_wstring(ReadBigEndian(value, length));
    return ValueText(value, available);
}

} // namespace termsetup

// The text forms of the text sender and their encodings.
#include "tarvenor/alarm/send/send_text_form.h"

#include "base/text_helpers.h"
#include "platform/code_page.h"

#include <cstring>
#include <vector>

namespace send_text {

Form ChooseForm(int textSwitch, int textLevel)
{
    // The level counts only when the switch is 1. Switch 0 with level 3 gives Plain; switch 1
    // gives Extended at level 0, LongLegacy at 2 and LongUtf8 at 4 or -1; switch 2 gives None.
    if (textSwitch == 0)
        return Form::Plain;
    if (textSwitch != 1)
        return Form::None;
    if (textLevel == 0)
        return Form::Extended;
    if (textLevel >= 1 && textLevel <= 3)
        return Form::LongLegacy;
    return Form::LongUtf8;
}

bool IsLongForm(Form form) { return form == Form::LongLegacy || form == Form::LongUtf8; }

std::string Encode(Form form, const std::wstring& text)
{
    if (form == Form::None)
        return {};
    const size_t bytes = IsLongForm(form) ? kLongTextBytes : kShortTextBytes;
    // One byte more than the form carries, for the closing zero: a short form gets a buffer of 256
    // bytes for at most 255 of text.
    std::vector<char> buffer(bytes + 1, '\0');
    const int size = static_cast<int>(buffer.size());
    if (form == Form::Plain || form == Form::LongLegacy)
        WideToAnsi(text.c_str(), buffer.data(), size);
    else
        WideToUtf8Cut(text.c_str(), buffer.data(), size);
    // Built up to the first zero byte, so the unused rest of the buffer does not become part of
    // the text.
    return std::string(buffer.data());
}

Encoding EchoEncoding(int textSwitch, int textLevel)
{
    if (textSwitch != 1)
        return Encoding::Legacy;
    if (textLevel >= 1 && textLevel <= 3)
        return Encoding::Legacy;
    // Level 0, 4 and above, or negative: the text went out as UTF-8.
    return Encoding::Utf8;
}

std::wstring WidenEcho(Encoding encoding, const char* echoed)
{
    if (!echoed)
        return {};
    // The scan ends after 1024 bytes when no zero byte turns up, so an echo without a terminator
    // is read only that far.
    const std::string_view bytes(echoed, strnlen(echoed, kLongTextBytes + 1));
    return encoding == Encoding::Utf8 ? platform::Utf8ToWide(bytes) : platform::AnsiToWide(bytes);
}

} // namespace send_text

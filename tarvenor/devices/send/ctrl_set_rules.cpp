// The control command password prompt's decisions.
#include "tarvenor/devices/send/ctrl_set_rules.h"

namespace ctrl_set {

// The value matters for kind 13 alone, where zero and non-zero have different texts. Kinds 9 and
// 15 share one text, and 11 and 12 fall to the default with none.
std::optional<int> TitleTextId(int kind, int value)
{
    switch (kind) {
    case 1: return 16070;
    case 2: return 16071;
    case 3: return 16072;
    case 4: return 16073;
    case 5: return 16074;
    case 6: return 16075;
    case 7: return 64100;
    case 8: return 64101;
    case 9: return 16068;
    case 10: return 16069;
    case 13: return value != 0 ? 64104 : 64105;
    case 14: return 64108;
    case 15: return 16068;
    case 16: return 39079;
    case 17: return 39080;
    case 18: return 20036;
    default: return std::nullopt;
    }
}

std::wstring Title(int kind, int value, const std::function<std::wstring(int)>& text, const std::wstring& device)
{
    std::wstring title;
    if (const std::optional<int> id = TitleTextId(kind, value))
        title = text(*id);
    // The value of kind 14 counts from zero and is shown from one: value 2 with device "Bus(77)"
    // appends " 3" and then "-Bus(77)".
    if (kind == 14)
        title += L" " + std::to_wstring(value + 1);
    if (!device.empty())
        title += L"-" + device;
    return title;
}

std::optional<int> Refusal(const std::wstring& password)
{
    // Emptiness is the only ground for refusal here; a password of blanks is accepted.
    if (password.empty())
        return kTextEmpty;
    return std::nullopt;
}

} // namespace ctrl_set

// The page plug-in pane's start address and key codes.
#include "tarvenor/shell/work_area/report_pane_rules.h"

#include "tarvenor/shell/services/hot_key_mgr.h"

#include <wx/defs.h>

namespace report_pane_rules {

namespace {

// Turns plain inputs into a start address with its flag, a masked address or a virtual-key code,
// and keeps no state between calls. HostRoot serves the two editions whose server runs on the
// login host.
std::wstring HostRoot(const std::wstring& host, int port)
{
    return L"http://" + host + L":" + std::to_wstring(port) + L"/";
}

} // namespace

// The order of the tests decides when several edition flags are set: 19 comes before 24, and 24
// before 10.
StartAddress ChooseStartAddress(const AddressInputs& inputs)
{
    if (inputs.edition19)
        return {HostRoot(inputs.loginHost, kReportServerPort) + L"report/pf_login/userLogin/reforward", 0};
    if (inputs.edition24)
        return {HostRoot(inputs.loginHost, kEdition24WebPort), 1};
    if (inputs.edition10)
        return {inputs.webGis + L"/login.html?uesrSession=" + inputs.dirSession, 0};
    return {inputs.webUrlSession, 0};
}

std::wstring LoggableAddress(const std::wstring& url)
{
    // Everything after the first question mark is replaced, so "page?s=1" becomes "page?***"; an
    // address without one is returned unchanged.
    const size_t query = url.find(L'?');
    return query == std::wstring::npos ? url : url.substr(0, query) + L"?***";
}

int32_t VirtualKeyOf(int wxKeyCode)
{
    // The hot key manager's answer wins; 0 from it means no match, and the table below is tried.
    if (const int32_t key = CHotKeyMgr::VirtualKeyOf(wxKeyCode))
        return key;
    switch (wxKeyCode) {
    case WXK_BACK: return 0x08;
    case WXK_TAB: return 0x09;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return 0x0D;
    case WXK_SHIFT: return 0x10;
    case WXK_CONTROL: return 0x11;
    case WXK_ALT: return 0x12;
    case WXK_ESCAPE: return 0x1B;
    case WXK_SPACE: return 0x20;
    case WXK_PAGEUP: return 0x21;
    case WXK_PAGEDOWN: return 0x22;
    case WXK_END: return 0x23;
    case WXK_HOME: return 0x24;
    case WXK_LEFT: return 0x25;
    case WXK_UP: return 0x26;
    case WXK_RIGHT: return 0x27;
    case WXK_DOWN: return 0x28;
    case WXK_INSERT: return 0x2D;
    case WXK_DELETE: return 0x2E;
    default: return 0;
    }
}

} // namespace report_pane_rules

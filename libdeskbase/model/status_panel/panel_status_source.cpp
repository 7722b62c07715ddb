// Binds the running status panel to the status-text composition.
#include "libdeskbase/model/status_panel/panel_status_source.h"

#include "libdeskbase/model/texts/status_compose.h"
#include "libdeskbase/model/texts/status_fragments.h"

namespace deskbase {

void PanelComposeStatus(const _tagGPSVehicleGps& gps, CDevBase* device, std::wstring& status, std::wstring& alarm,
                        std::wstring& extra)
{
    // The composition adds to what the strings already hold; ComposeSet relies on this to keep its
    // online prefix in front.
    ComposeStatusTexts(gps, device, StatusTexts{status, alarm, extra}, false, false);
}

std::wstring PanelTwoBitText(uint32_t status3)
{
    std::wstring text;
    TwoBitFragment(status3, text);
    return text;
}

std::wstring PanelFenceText(uint32_t status2)
{
    std::wstring text;
    // The result stays empty when the fragment adds nothing, and ShortPanel then leaves out its
    // alarm line.
    FenceFragment(status2, text);
    return text;
}

} // namespace deskbase

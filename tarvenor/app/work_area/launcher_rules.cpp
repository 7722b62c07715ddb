// Which launcher buttons the operator sees and may press.
#include "tarvenor/app/work_area/launcher_rules.h"

namespace launcher_rules {

// Starts from a full launcher and lets rights and edition flags override it in turn; the flags are
// tested independently, so several set at once add up.
Launcher Decide(const Inputs& in)
{
    Launcher out;
    out.buttons[kFenceAlarm].shown = false; // hidden unless the edition below asks for it
    // The array starts all false, so this fill must come before edition 12 clears its two entries.
    out.captioned.fill(true);
    if (in.edition12) {
        out.captionY = 85;
        out.captioned[kWebClient] = out.captioned[kFenceAlarm] = false;
        out.webLabelShown = false;
        out.buttons[kWebClient].shown = false;
    }
    out.buttons[kAlarmLinkage].enabled = in.privilege661;
    out.buttons[kAlarmShield].enabled = in.alarmShieldAllowed;
    if (in.edition0)
        out.buttons[kAlarmShield].shown = false;
    out.buttons[kSystem].enabled = in.privilege663;
    out.buttons[kRecord].enabled = in.privilege664;
    if (in.edition11) {
        out.webLabelShown = false;
        out.buttons[kRecord].shown = false;
        out.buttons[kWebClient].shown = false;
        // With edition11 set, userType 1 brings the button back, while the default -1 leaves it
        // hidden.
        if (in.userType == 1)
            out.buttons[kFenceAlarm].shown = true;
    }
    if (in.edition0) {
        out.webLabelShown = false;
        out.buttons[kWebClient].shown = false;
    }
    return out;
}

} // namespace launcher_rules

/*
 * Translates a system colour index into the toolkit's constant and asks the settings for the
 * colour on each call; nothing is cached here.
 */
#include "controls/theme/system_colors.h"

#include <wx/settings.h>

COLORREF GetSysColor(int index)
{
    // Has no initial value, so each case must set it and the default must return before it is
    // read.
    wxSystemColour which;
    switch (index) {
    case COLOR_HIGHLIGHT: which = wxSYS_COLOUR_HIGHLIGHT; break;
    case COLOR_BTNFACE: which = wxSYS_COLOUR_BTNFACE; break;
    case COLOR_BTNSHADOW: which = wxSYS_COLOUR_BTNSHADOW; break;
    case COLOR_GRAYTEXT: which = wxSYS_COLOUR_GRAYTEXT; break;
    case COLOR_BTNTEXT: which = wxSYS_COLOUR_BTNTEXT; break;
    case COLOR_BTNHIGHLIGHT: which = wxSYS_COLOUR_BTNHIGHLIGHT; break;
    case COLOR_3DDKSHADOW: which = wxSYS_COLOUR_3DDKSHADOW; break;
    case COLOR_INFOTEXT: which = wxSYS_COLOUR_INFOTEXT; break;
    case COLOR_INFOBK: which = wxSYS_COLOUR_INFOBK; break;
    default: return 0;
    }
    return FromWxColour(wxSystemSettings::GetColour(which));
}

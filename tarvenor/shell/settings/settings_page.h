#pragma once
// A page of the settings container (CDlgSystemSetMax): a child dialog that
// the hosts place beside the tab strip. The host owns its pages; the
// container only shows, hides and lays them out.
#include "controls/dialogs/dlg_child_base.h"

class wxButton;

namespace settings_msg {

// Numbers per receiving window.
enum SettingsMessage : uint32_t {
    WM_CLOSE = 0x0010,              // page to container, container to host: close the host
    UM_TAB_SELECT = 0x1640,         // to the container; wParam page index
    UM_OIL_PAGE_SHOWN = 0x1641,     // container, then its host: the oil sensor page was selected
    UM_SETUP_VEHICLE_PICK = 0x3401, // to the work-area host; lParam vehicle handle
    UM_PAGE_VEHICLE_PICK = 0x3402,  // to the linkage and oil pages; wParam 0, lParam vehicle handle
    UM_SHIELD_PAGE_SHOWN = 0x3410,  // to the alarm shield page when it is selected
    UM_VIDEO_PAGE_SHOWN = 0x3411,   // to the video page when it is selected
};

// Template ids the container tells its pages apart by.
constexpr int kTemplateSysParam = 397;
constexpr int kTemplateSysVideo = 398;
constexpr int kTemplateSysMap = 399;
constexpr int kTemplateShield = 254;
constexpr int kTemplateOil = 357;
constexpr int kTemplateLinkage = 409;

} // namespace settings_msg

class CSettingsPage : public CDlgChildBase {
public:
    using CDlgChildBase::CDlgChildBase;
    // The page's Save button, which a host places at its page's corner;
    // nullptr when the page has none.
    virtual wxButton* GetSaveButton() { return nullptr; }
};

// The capture plan window.
#include "tarvenor/video/capture_plan/dlg_capture_plan.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/capture_plan/capture_plan_rules.h"

#include <algorithm>

namespace {

constexpr int kCapturePlanWidth = 520;
constexpr int kCapturePlanHeight = 340;
constexpr int kCapturePlanMargin = 8;
constexpr uint32_t kCapturePlanSlowMs = 500;
constexpr uint32_t kCapturePlanRepaintMs = 100;

} // namespace

CDlgCapturePlan::CDlgCapturePlan(wxWindow* parent)
{
    Create(parent, wxSize(kCapturePlanWidth, kCapturePlanHeight), kTemplateId);
    m_list = new CXListCtrl(this, IDC_LIST, wxPoint(kCapturePlanMargin, kTitleHeight + kCapturePlanMargin),
                            wxSize(kCapturePlanWidth - 2 * kCapturePlanMargin, 200), LVS_REPORT | LVS_SHOWSELALWAYS);
    // Replaces the provisional height of 200 with one taken from the client area, unless that area
    // is still empty.
    PlaceList(GetClientSize().x, GetClientSize().y);
}

CDlgCapturePlan::~CDlgCapturePlan()
{
    DetachMessages();
    // Only a list that OnInitDialog managed to register is taken out again.
    if (m_registered)
        CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
}

bool CDlgCapturePlan::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // Clears the columns first, so the eight inserted below keep the indexes 0 to 7 that
    // SetIdStatusColumns relies on.
    ListCtrlDeleteAllColumns(m_list);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const bool showPlate = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
    const auto columns = capture_plan_rules::Columns(showPlate);
    for (int column = 0; column < capture_plan_rules::kColumnCount; ++column) {
        const capture_plan_rules::Column& look = columns[column];
        const wxString heading =
            look.textId ? wxString(CLanguage::GetInstance()->GetString(look.textId)) : wxString(look.fixed);
        m_list->InsertColumnEx(column, heading, look.centred ? LVCFMT_CENTER : LVCFMT_LEFT, look.width);
    }
    m_list->SetIdStatusColumns(capture_plan_rules::kRelationColumn, capture_plan_rules::kStatusColumn);
    // The old value is kept in the test: once a registration has succeeded, a later call that
    // returns 0 cannot stop the destructor from unregistering the list.
    m_registered = CAppUiContext::GetInstance()->RegisterListCtrl(m_list) != 0 || m_registered;
    SetTimer(kTimerSlow, kCapturePlanSlowMs);
    SetTimer(kTimerRepaint, kCapturePlanRepaintMs);
    ApplyCtrlBackground();
    return true;
}

void CDlgCapturePlan::OnTimerTick(uint32_t id)
{
    if (id != kTimerRepaint)
        return;
    // The timer stands still while the list is refreshed and starts anew afterwards, so ticks
    // cannot pile up behind slow work.
    KillTimer(kTimerRepaint);
    if (m_repaintPending) {
        // RequestRepaint only sets a flag, so many requests between two ticks cost one refresh.
        // The flag is cleared before the refresh, which keeps a request made during it for the
        // next tick.
        m_repaintPending = 0;
        m_list->Refresh(false);
    }
    SetTimer(kTimerRepaint, kCapturePlanRepaintMs);
}

void CDlgCapturePlan::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceList(cx, cy);
}

void CDlgCapturePlan::PlaceList(int cx, int cy)
{
    // Covers a size change that arrives before the constructor has made the list, and a window
    // with no client area.
    if (!m_list || cx <= 0 || cy <= 0)
        return;
    const int top = kTitleHeight + kCapturePlanMargin;
    // A client width of 520 gives a list 504 wide, 8 pixels free on each side. The lower bounds of
    // 60 and 40 keep the size positive when the window is smaller than its margins.
    m_list->SetSize(kCapturePlanMargin, top, std::max(60, cx - 2 * kCapturePlanMargin),
                    std::max(40, cy - top - kCapturePlanMargin));
}

// The camera pane and its tabs.
#include "tarvenor/app/work_area/dlg_pane_cam.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/shell/work_area/camera_pages.h"
#include "tarvenor/app/wiring/wire_video.h"
#include "tarvenor/app/work_area/dlg_pane_color.h"
#include "tarvenor/shell/work_area/work_area_state.h"
#include "tarvenor/video/ptz/dlg_pane_ptz.h"
#include "tarvenor/video/ptz/dlg_pane_ptz_kesh.h"
#include "tarvenor/video/voice/page/dlg_pane_call_status.h"
#include "tarvenor/video/voice/page/dlg_voip.h"

#include <wx/dcbuffer.h>

#include <algorithm>

using namespace camera_tabs_rules;

namespace {

// Holds the camera pane's pages and the tab buttons that switch between them. m_pages and m_tabs
// are indexed by the same Tab value; a page may be missing, while the constructor creates a button
// for each tab. RecalcLayout is the layout path: CollectVisibleTabs asks the rules which tabs
// count, then PlaceTabs gives the buttons and pages their rectangles. SelectTab is the selection
// path: it expands the pane if needed, then ShowTab switches the page. Calls for voice, PTZ and
// device status are passed to the page behind the matching interface and are dropped when there is
// none.
const wxSize kCamTabFallbackSize(64, 22);

} // namespace

CDlgPaneCam::CDlgPaneCam(wxWindow* parent, Host host)
    : CMessageWindowT<wxPanel>(parent, kTemplateId, wxDefaultPosition, wxSize(240, 220),
                               wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_host(std::move(host))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Loaded once and lent to the colour page as a plain pointer, so it must outlive that page.
    m_pBackImage = CreateImage(1);
    if (m_pBackImage)
        m_pBackImage->LoadFromFile(SkinImagePath("pan_cam_bg.png"));
    m_pageColor = new CDlgPaneColor(this);
    m_pageColor->Hide();
    m_pageColor->SetSkinImage(m_pBackImage.get());
    m_pages[kColor] = m_pageColor;
    // The PTZ pad, and in edition 3 the picture pad beside it.
    m_pages[kPtz] = new CDlgPanePtz(this, wiring::PtzPadHostWithin(*this));
    m_pages[kPtz]->Hide();
    // In other editions this slot stays null, as the status slot does until SetPage fills it. Code
    // that walks m_pages has to allow for null.
    if (work_area_state::Edition(3)) {
        m_pages[kPtzEdition3] = new CDlgPanePtzVersionKesh(this, wiring::PtzPadHostWithin(*this));
        m_pages[kPtzEdition3]->Hide();
    }
    // The voice page and the passive call status page.
    m_pages[kVoice] = new CDlgVoIP(this, wiring::VoicePageEnvironment(*this));
    m_pages[kVoice]->Hide();
    m_pages[kCallStatus] = new CDlgPaneCallStatus(this);
    m_pages[kCallStatus]->Hide();

    const bool edition12 = work_area_state::Edition(12);
    const bool edition18 = work_area_state::Edition(18);
    for (int tab = 0; tab < kTabCount; ++tab) {
        // A zero in kTabTexts means the tab has no string id and takes the literal caption.
        const wxString caption = kTabTexts[tab] ? wxString(CLanguage::GetInstance()->GetString(kTabTexts[tab]))
                                                : wxString(L"呼叫状态");
        auto* button = new CCxTextButton(this, kTabIds[tab], caption);
        const bool sideBySide = tab == kStatus || tab == kPtz || tab == kColor || tab == kVoice;
        if (edition12 && sideBySide) {
            button->SetImages(SkinImagePath("tab4_on.jpg"), SkinImagePath("tab4_click.jpg"));
        } else if (edition18 && sideBySide) {
            button->SetImages(SkinImagePath("cam_ptz_btn.jpg"), SkinImagePath("cam_ptz_btn_over.jpg"));
            button->SetTextColor(MakeColorRef(255, 255, 255));
            button->SetHoverTextColor(MakeColorRef(255, 255, 255));
        } else {
            button->SetImages(SkinImagePath("uinbut_system_normal.jpg"), SkinImagePath("uinbut_system_over.jpg"));
            if (work_area_state::Edition(25) && tab != kPtzEdition3) {
                button->SetTextColor(MakeColorRef(255, 255, 255));
                button->SetHoverTextColor(MakeColorRef(255, 255, 255));
            }
        }
        if (button->GetSize().x < 4)
            button->SetSize(kCamTabFallbackSize);
        button->SetButtonText(caption);
        button->Hide();
        m_tabs[tab] = button;
        Bind(wxEVT_BUTTON, &CDlgPaneCam::OnTabCommand, this, kTabIds[tab]);
    }
    // The navigation container is not attached yet: the first tab is
    // selected without expanding anything.
    if (CollectVisibleTabs() > 0)
        ShowTab(m_collected.taken.front());
    m_pCenterImage = CreateImage(1);
    if (m_pCenterImage)
        m_pCenterImage->LoadFromFile(SkinImagePath("page_left_center1-5.jpg"));
    // Bound only now because RecalcLayout uses the tab buttons without testing them; a size event
    // during construction would meet null entries.
    Bind(wxEVT_SIZE, &CDlgPaneCam::OnSizePane, this);
    Bind(wxEVT_PAINT, &CDlgPaneCam::OnPaintPane, this);
}

CDlgPaneCam::~CDlgPaneCam()
{
    // The colour page paints with the back image: it goes first.
    for (wxWindow*& page : m_pages) {
        // Leaving this to the wx base class would be too late: it deletes child windows after this
        // class's members, the images among them, are gone.
        if (page)
            page->Destroy();
        page = nullptr;
    }
}

// Takes over the page and destroys the one it replaces, so the caller must not pass the window
// already in that slot. The colour page cannot be replaced, because m_pageColor also points to it.
// The new page starts hidden, and RecalcLayout shows it at once only if its tab is the single
// selected one.
void CDlgPaneCam::SetPage(Tab tab, wxWindow* page)
{
    if (tab == kColor || !page)
        return;
    if (m_pages[tab])
        m_pages[tab]->Destroy();
    page->Reparent(this);
    page->Hide();
    m_pages[tab] = page;
    RecalcLayout();
}

Rights CDlgPaneCam::ReadRights() const
{
    CLayoutMgr& layout = work_area_state::Layout();
    Rights rights;
    rights.devStatus = layout.IsShowDevStatus() != 0;
    rights.ptz = layout.IsShowPTZ() != 0;
    rights.color = layout.IsShowColor() != 0;
    rights.voip = layout.IsShowVoipDlg() != 0;
    rights.edition11 = work_area_state::Edition(11);
    rights.edition3 = work_area_state::Edition(3);
    for (int tab = 0; tab < kTabCount; ++tab)
        rights.pageExists[tab] = m_pages[tab] != nullptr;
    return rights;
}

// The host's answer comes first; without that callback the layout switch decides.
bool CDlgPaneCam::IsExpanded() const
{
    if (m_host.isPaneExpanded)
        return m_host.isPaneExpanded();
    return work_area_state::Layout().IsShowPaneNav() != 0;
}

// Does more than count: it stores the result in m_collected, shows or hides the tab buttons and
// hides the pages of tabs not taken. RecalcLayout relies on these side effects.
int CDlgPaneCam::CollectVisibleTabs()
{
    m_collected = camera_tabs_rules::CollectVisibleTabs(ReadRights(), IsExpanded());
    for (int tab = 0; tab < kTabCount; ++tab) {
        m_tabs[tab]->Show(m_collected.tabShown[tab]);
        const bool taken = std::find(m_collected.taken.begin(), m_collected.taken.end(), tab) != m_collected.taken.end();
        if (!taken && m_pages[tab])
            m_pages[tab]->Hide();
    }
    if (m_collected.singleSelected) {
        // Here and in the branch below, front() relies on the rules having put a tab in taken
        // whenever either flag is set.
        const Tab only = m_collected.taken.front();
        m_selected = only;
        if (m_pages[only])
            m_pages[only]->Show();
    } else if (m_collected.singlePageHidden && m_pages[m_collected.taken.front()]) {
        m_pages[m_collected.taken.front()]->Hide();
    }
    return static_cast<int>(m_collected.taken.size());
}

void CDlgPaneCam::Start()
{
    RecalcLayout();
    if (auto* voice = PageAs<ICameraVoicePage>(kVoice))
        voice->StartVoice();
}

// The voice tab is selected first, so the pane is expanded and the page visible when the call
// starts. MonitorFromCell passes its request on without changing the tab.
void CDlgPaneCam::StartVoipCall(int32_t device, int mode, int channel)
{
    SelectTab(kVoice);
    if (auto* voice = PageAs<ICameraVoicePage>(kVoice))
        voice->StartCall(device, mode, channel);
}

void CDlgPaneCam::HangUpVoipCall()
{
    SelectTab(kVoice);
    if (auto* voice = PageAs<ICameraVoicePage>(kVoice))
        voice->PressStop();
}

int CDlgPaneCam::ConfirmEndVoipCall()
{
    auto* voice = PageAs<ICameraVoicePage>(kVoice);
    return voice ? voice->ConfirmEnd() : 1;
}

void CDlgPaneCam::MonitorFromCell(int32_t device, int mode, int channel)
{
    if (auto* voice = PageAs<ICameraVoicePage>(kVoice))
        voice->MonitorFromCell(device, mode, channel);
}

// Unlike HangUpVoipCall, this leaves the selected tab and the expanded state alone.
void CDlgPaneCam::EndVoipCall()
{
    if (auto* voice = PageAs<ICameraVoicePage>(kVoice))
        voice->EndCall();
}

bool CDlgPaneCam::IsVoipInCall() const
{
    auto* voice = PageAs<ICameraVoicePage>(kVoice);
    return voice && voice->IsInCall();
}

void CDlgPaneCam::SetPtzStatus(int32_t first, int32_t second, int32_t)
{
    if (auto* ptz = PageAs<ICameraPtzPage>(kPtz))
        ptz->SetPtzStatus(first, second);
}

void CDlgPaneCam::ShowDeviceStatus(long id, int kind)
{
    if (auto* status = PageAs<ICameraStatusPage>(kStatus))
        status->ShowDevice(id, kind);
}

void CDlgPaneCam::SelectTab(Tab tab)
{
    // Expanding comes before ShowTab because a resize it causes runs RecalcLayout, which may
    // change page visibility; the chosen tab is applied last. The host's button is updated once
    // both are settled.
    if (!IsExpanded() && m_host.toggleCamPane)
        m_host.toggleCamPane();
    ShowTab(tab);
    if (m_host.updateCamPaneButton)
        m_host.updateCamPaneButton();
}

// Leaves at most one page visible. If the chosen tab has no page, the others are still hidden and
// the tab is still marked as selected.
void CDlgPaneCam::ShowTab(Tab tab)
{
    for (int each = 0; each < kTabCount; ++each) {
        const bool chosen = each == tab;
        if (m_pages[each])
            m_pages[each]->Show(chosen);
        m_tabs[each]->SetSelected(chosen ? 1 : 0);
        m_tabs[each]->Refresh();
    }
    m_selected = tab;
}

void CDlgPaneCam::RecalcLayout()
{
    if (CollectVisibleTabs() == 0)
        return;
    std::array<wxSize, kTabCount> sizes;
    // Sizes are read back from the buttons, so what PlaceTabs gave a shown tab last time is its
    // input now.
    for (int tab = 0; tab < kTabCount; ++tab)
        sizes[tab] = m_tabs[tab]->GetSize();
    const camera_tabs_rules::Layout layout = PlaceTabs(GetClientRect(), m_collected, sizes, m_tabs[kVoice]->GetSize().x,
                                    work_area_state::Edition(12), work_area_state::Edition(18));
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (m_collected.tabShown[tab])
            m_tabs[tab]->SetSize(layout.tabs[tab]);
        // Hidden pages get the same rectangle too, so ShowTab only has to switch visibility.
        if (m_pages[tab])
            m_pages[tab]->SetSize(layout.pages);
    }
}

void CDlgPaneCam::OnTabCommand(wxCommandEvent& event)
{
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (kTabIds[tab] == event.GetId()) {
            SelectTab(static_cast<Tab>(tab));
            return;
        }
    }
}

void CDlgPaneCam::OnSizePane(wxSizeEvent& event)
{
    RecalcLayout();
    // The background is drawn to fit the whole client area, so repainting only the newly exposed
    // part would leave old pixels behind.
    Refresh();
    event.Skip();
}

void CDlgPaneCam::OnPaintPane(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    CStaticObject<CUIManager>::GetInstance()->DrawDlgPaneCam(dc, GetClientRect());
    // Drawn second so that it lies over the background; a picture that failed to load is left out.
    if (work_area_state::Edition(12) && m_pCenterImage && m_pCenterImage->IsLoaded())
        m_pCenterImage->Draw(dc, 0, 0);
}

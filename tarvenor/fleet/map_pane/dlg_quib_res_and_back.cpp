// The page switch band of the track playback and record search pages.
#include "tarvenor/fleet/map_pane/dlg_quib_res_and_back.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/map_pane/dlg_quib_res_and_back_rules.h"

#include <wx/dcbuffer.h>

using namespace quibband;

namespace {

constexpr int kTextTrack = 69301;
constexpr int kTextRecord = 69311;
constexpr COLORREF kNormalTextColor = 0xFFFFFF;
const wxSize kBandDialogUnits(167, 48);

} // namespace

CDlgQuibResAndBack::CDlgQuibResAndBack(wxWindow* parent, int kind, TopBarCommand topBar)
    : wxPanel(parent, wxID_ANY), m_nKind(kind), m_topBar(std::move(topBar))
{
    // Dialog units follow the panel's font, so the pixel size of the band varies with it.
    SetSize(ConvertDialogToPixels(kBandDialogUnits));
    const wxString normal = SkinImagePath("btn_quib_track_res_normal.jpg");
    const wxString pressed = SkinImagePath("btn_quib_track_res_over.jpg");
    const COLORREF hover = HoverTextColor(CStaticObject<CVersionsMgr>::GetInstance()->IsSubVersions(0) != 0);
    CLanguage* language = CLanguage::GetInstance();
    // Both buttons differ only in id and text. The id matters beyond looks: OnButton derives the
    // top-bar command from it. As children of the panel they are deleted by wx.
    const auto make = [&](int id, int text) {
        auto* button = new CCxButton(this, id);
        button->SetImages(normal, pressed, pressed);
        button->SetButtonText(language->GetString(text).c_str());
        button->SetTextColor(kNormalTextColor);
        button->SetHoverTextColor(hover);
        return button;
    };
    m_pTrack = make(kButtonTrack, kTextTrack);
    m_pRecord = make(kButtonRecord, kTextRecord);
    SetButtonStates();
    // Button clicks are command events and travel up from child to parent, so one handler on the
    // panel serves both buttons.
    Bind(wxEVT_BUTTON, &CDlgQuibResAndBack::OnButton, this);
    // wxAutoBufferedPaintDC requires this style. It also stops the separate erasing of the
    // background, so the paint handler has to cover the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        CStaticObject<CUIManager>::GetInstance()->DrawDlgOVX(dc, GetClientRect());
    });
}

// The marks come from the kind of the host page, not from the last click: kind 4 gives 1 to the
// track button and 0 to the record button.
void CDlgQuibResAndBack::SetButtonStates()
{
    const int selected = SelectedButton(m_nKind);
    m_pTrack->SetSelected(selected == kButtonTrack ? 1 : 0);
    m_pRecord->SetSelected(selected == kButtonRecord ? 1 : 0);
    m_pTrack->Refresh();
    m_pRecord->Refresh();
}

void CDlgQuibResAndBack::OnButton(wxCommandEvent& event)
{
    const int command = TopBarCommandOf(event.GetId());
    // An id that is neither button's is passed on to the parent windows instead of being swallowed
    // here.
    if (command == 0) {
        event.Skip();
        return;
    }
    // The marks are put back before the command runs, so the band already shows its own page's
    // button when the top bar switches pages.
    SetButtonStates();
    // The callback is empty by default, and calling an empty std::function throws.
    if (m_topBar)
        m_topBar(command);
}

void CDlgQuibResAndBack::LayoutButtons(int left, int width)
{
    // The record button is made last, so if it exists the track button does too.
    if (!m_pRecord)
        return;
    // The namespace is needed: the member function of the same name hides the free one.
    const ButtonLayout layout = quibband::LayoutButtons(left, width, GetClientSize().GetHeight());
    m_pTrack->SetSize(layout.track.x, layout.track.y, layout.track.width, layout.track.height);
    m_pRecord->SetSize(layout.record.x, layout.record.y, layout.record.width, layout.record.height);
}

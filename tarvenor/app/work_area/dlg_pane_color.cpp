// The colour page of the camera pane.
#include "tarvenor/app/work_area/dlg_pane_color.h"

#include "controls/base/language.h"
#include "controls/layout/winpos_apply.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/theme_source.h"
#include "controls/sliders/my_slider_control.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/app/work_area/video_color_forward.h"
#include "tarvenor/shell/work_area/work_area_state.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

using namespace video_color_rules;

namespace {

// Slider moves, the default button and answers to sent records all lead to ShowAndSend, which
// writes m_current into the boxes and offers it to m_gate; a record leaves for the selected cell
// only when the gate hands one back. Sliders and answers get there through a posted
// WM_SHOW_AND_SEND, the button by a direct call. Placement and painting share the row constants
// below, so each row's image, slider and box stay in line unless a theme moves the controls.
constexpr int kColorRowTop[kRowCount] = {10, 39, 68, 97, 126};
constexpr int kColorRowImageX = 10;
constexpr int kColorSliderX = 36;
// Rows stand 29 pixels apart, so this height leaves 7 pixels between one row's controls and the
// next.
constexpr int kColorSliderHeight = 22;
// The least width only; BoxWidth raises it when the text needs more.
constexpr int kColorBoxWidth = 40;
constexpr int kColorBoxGap = 8;
constexpr const char* kColorWidestValue = "-127";
const wxSize kColorDefaultButtonSize(80, 24);

wxString ColorText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

CDlgPaneColor::CDlgPaneColor(wxWindow* parent, wxWindowID id)
    : CMessageWindowT<wxPanel>(parent, id, wxDefaultPosition, wxSize(220, 200), wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    // wxAutoBufferedPaintDC in OnPaintPage requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    for (int row = 0; row < kRowCount; ++row) {
        // One index serves kRows, the control arrays and the casts to Row, so the table must keep
        // the order of the Row values.
        const ColorRow& colorRow = kRows[row];
        auto* slider = new CmySliderControl(this, colorRow.sliderId, wxDefaultPosition, wxSize(120, kColorSliderHeight));
        // Without redrawing: the page paints once it is laid out.
        slider->SetRange(SliderPosition(static_cast<Row>(row), colorRow.min),
                         SliderPosition(static_cast<Row>(row), colorRow.max));
        m_sliders[row] = slider;
        m_boxes[row] = new wxTextCtrl(this, colorRow.boxId, wxString(), wxDefaultPosition, wxSize(kColorBoxWidth, kColorSliderHeight),
                                      wxTE_READONLY);
        m_rowImages[row] = CreateImage(1);
        if (m_rowImages[row])
            m_rowImages[row]->LoadFromFile(SkinImagePath(colorRow.image));
    }
    m_btnDefault = new CCxTextButton(this, IDC_DEFAULT);
    m_btnDefault->SetButtonText(ColorText(38005));
    if (work_area_state::Edition(18)) {
        m_btnDefault->SetImages(SkinImagePath("quib_btn_bk.jpg"), SkinImagePath("quib_btn_bk_over.jpg"),
                                SkinImagePath("quib_btn_bk_unenable.jpg"));
        m_btnDefault->SetTextColor(MakeColorRef(255, 255, 255));
        m_btnDefault->SetHoverTextColor(MakeColorRef(255, 255, 255));
    } else {
        m_btnDefault->SetImages();
    }
    // A button still under 4 pixels wide after SetImages gets the fixed size, which PlaceControls
    // then uses to centre it.
    if (m_btnDefault->GetSize().x < 4)
        m_btnDefault->SetSize(kColorDefaultButtonSize);
    m_tips.AttachToButtons(this);
    for (int row = 0; row < kRowCount; ++row)
        m_tips.AddTool(m_sliders[row], ColorText(kRows[row].tipId));

    m_current = Defaults();
    // Sliders and boxes get the defaults without ShowAndSend, so building the page offers no
    // record to the gate.
    ResetDefaults();
    ShowValues();

    OnMessage(trackbar::WM_HSCROLL, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        return OnHScroll(wParam, lParam);
    });
    OnMessage(WM_SHOW_AND_SEND, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        ShowAndSend();
        return LRESULT(0);
    });
    OnMessage(WM_COLOR_ANSWERED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // The gate learns of the answer before the next offer is posted. m_current holds just the
        // newest values: if 10 was sent and the slider then went to 20 and 30, the offer after the
        // answer carries 30.
        m_gate.Answered();
        wnd::Post(GetTargetId(), WM_SHOW_AND_SEND);
        return LRESULT(0);
    });
    Bind(wxEVT_PAINT, &CDlgPaneColor::OnPaintPage, this);
    Bind(wxEVT_SIZE, &CDlgPaneColor::OnSizePage, this);
    Bind(wxEVT_BUTTON, &CDlgPaneColor::OnDefault, this, IDC_DEFAULT);
    // The toolkit measures a text box's padding only once the box is real.
    m_boxes[0]->Bind(wxEVT_CREATE, [this](wxWindowCreateEvent& event) {
        event.Skip();
        // Deferred until the create event is done, then the boxes are measured again; the direct
        // call at the end of the constructor may still have used the smaller padding.
        CallAfter(&CDlgPaneColor::PlaceControls);
    });
    PlaceControls();
}

CDlgPaneColor::~CDlgPaneColor() = default;

// The image is used at each paint, so it must outlive the page or be replaced first. Null is
// allowed and brings back the drawing by CUIManager.
void CDlgPaneColor::SetSkinImage(CImgBase* image)
{
    m_skin = image;
    Refresh();
}

// The message names its slider by target id in lParam, and the position is read from the slider
// itself. An id that matches no row changes nothing and posts nothing.
LRESULT CDlgPaneColor::OnHScroll(WPARAM, LPARAM lParam)
{
    for (int row = 0; row < kRowCount; ++row) {
        if (m_sliders[row]->GetTargetId() != static_cast<wnd::TargetId>(lParam))
            continue;
        Field(m_current, static_cast<Row>(row)) = ValueFromSlider(static_cast<Row>(row), m_sliders[row]->GetPos());
        wnd::Post(GetTargetId(), WM_SHOW_AND_SEND);
        break;
    }
    return 0;
}

// Sets m_current and the sliders but neither the boxes nor the cell; the constructor follows it
// with ShowValues, OnDefault with ShowAndSend.
void CDlgPaneColor::ResetDefaults()
{
    m_current = Defaults();
    for (int row = 0; row < kRowCount; ++row) {
        m_sliders[row]->SetPos(SliderPosition(static_cast<Row>(row), Field(m_current, static_cast<Row>(row))));
        m_sliders[row]->Refresh();
    }
}

void CDlgPaneColor::ShowValues()
{
    // ChangeValue, unlike SetValue, raises no text event.
    for (int row = 0; row < kRowCount; ++row)
        m_boxes[row]->ChangeValue(wxString::Format("%d", Field(m_current, static_cast<Row>(row))));
}

void CDlgPaneColor::ShowAndSend()
{
    // The boxes follow m_current even while the gate holds the record back.
    ShowValues();
    if (const auto record = m_gate.Offer(m_current))
        video_color_forward::SendColorToSelectedCell(*record, GetTargetId());
}

void CDlgPaneColor::OnDefault(wxCommandEvent&)
{
    ResetDefaults();
    ShowAndSend();
}

int CDlgPaneColor::BoxWidth() const
{
    // The widest value whole: the toolkit's text boxes pad their text more
    // than the page's nominal width allows. (The numbers stand left: a
    // centred box's measure grows with the box itself.)
    const wxTextCtrl* box = m_boxes[0];
    return std::max(kColorBoxWidth, box->GetSizeFromTextSize(box->GetTextExtent(kColorWidestValue).x).x);
}

void CDlgPaneColor::PlaceControls()
{
    const wxSize client = GetClientSize();
    const bool themed = work_area_state::Edition(12) || work_area_state::Edition(18);
    const int boxWidth = BoxWidth();
    for (int row = 0; row < kRowCount; ++row) {
        // With a client width of 220 and a box of 40 the slider gets 220 - 36 - 40 - 16 = 128, and
        // the box runs from 172 to 212. The floor of 20 keeps a slider on a very narrow page,
        // where the box may then pass the right edge.
        const int sliderWidth = std::max(client.x - kColorSliderX - boxWidth - 2 * kColorBoxGap, 20);
        m_sliders[row]->SetSize(kColorSliderX, kColorRowTop[row], sliderWidth, kColorSliderHeight);
        m_boxes[row]->SetSize(kColorSliderX + sliderWidth + kColorBoxGap, kColorRowTop[row], boxWidth, kColorSliderHeight);
    }
    if (themed) {
        // A theme fixes the places of every control but the button.
        ApplyWinPosSection(this, L"IDD_DLG_PANE_COLOR", {IDC_DEFAULT});
    }
    const wxSize button = m_btnDefault->GetSize();
    // Measured from the bottom edge to the button's top: at height 200 the button starts at 170,
    // or at 165 with a theme.
    const int gap = themed ? 35 : 30;
    m_btnDefault->Move((client.x - button.x) / 2, client.y - gap);
}

void CDlgPaneColor::OnSizePage(wxSizeEvent& event)
{
    PlaceControls();
    // The background is stretched to the client area, so a new size changes the whole picture, not
    // just the uncovered strip.
    Refresh();
    event.Skip();
}

void CDlgPaneColor::PaintTo(wxDC& dc, const wxRect& area)
{
    // Moves the page so that the corner of area lands on the DC's origin: for an area at (36, 10),
    // the page point (36, 10) is drawn at (0, 0). The drawing below can therefore use page
    // coordinates for the page itself and for a part of it.
    dc.SetDeviceOrigin(-area.x, -area.y);
    if (m_skin && m_skin->IsLoaded())
        m_skin->DrawToRect(dc, GetClientRect());
    else
        CStaticObject<CUIManager>::GetInstance()->DrawDlgPaneCam(dc, GetClientRect());
    for (int row = 0; row < kRowCount; ++row) {
        if (m_rowImages[row] && m_rowImages[row]->IsLoaded())
            m_rowImages[row]->Draw(dc, kColorRowImageX, kColorRowTop[row]);
    }
    dc.SetDeviceOrigin(0, 0);
}

// Area is in page coordinates; the DC receives just that part of the background and row images,
// starting at its own origin.
void CDlgPaneColor::PaintBackgroundArea(wxDC& dc, const wxRect& area) { PaintTo(dc, area); }

void CDlgPaneColor::OnPaintPage(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc, wxRect(GetClientSize()));
}

// The PTZ page of the camera pane.
#include "tarvenor/video/ptz/dlg_pane_ptz.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/colorref.h"
#include "controls/sliders/wnd_slider.h"
#include "libdeskbase/settings/versions_mgr.h"

#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>


namespace {

// Builds the PTZ pad from tables of captions and text ids, then places and hides the controls by
// edition. A command comes from the rules object through a callback to SendToHost, which adds the
// slider's speed and passes it to the host. The constructor depends on its order: the controls are
// created first, and the placing and hiding passes run over them afterwards.
struct PtzCaption {
    int id;
    const wchar_t* caption;
    bool held;
};
// The template's captions, shown where the theme has no picture; the cruise
// button first, so that the direction buttons lie above it.
constexpr PtzCaption kPtzCaptions[] = {
    {ptz_pane::IDC_CRUISE, L"CRUISE", false}, {ptz_pane::IDC_UP, L"UP", true},         {ptz_pane::IDC_DOWN, L"BOTTOM", true},   {ptz_pane::IDC_LEFT, L"LEFT", true},
    {ptz_pane::IDC_RIGHT, L"RIGHT", true},   {ptz_pane::IDC_LEFT_UP, L"左上", true},   {ptz_pane::IDC_RIGHT_UP, L"右上", true},
    {ptz_pane::IDC_LEFT_DOWN, L"左下", true}, {ptz_pane::IDC_RIGHT_DOWN, L"右下", true}, {ptz_pane::IDC_FOCUS_MINUS, L"-", true},
    {ptz_pane::IDC_FOCUS_PLUS, L"+", true},  {ptz_pane::IDC_IRIS_MINUS, L"-", true},   {ptz_pane::IDC_IRIS_PLUS, L"+", true},
    {ptz_pane::IDC_ZOOM_MINUS, L"-", true},  {ptz_pane::IDC_ZOOM_PLUS, L"+", true},    {ptz_pane::IDC_LIGHT, L"Light", false},  {ptz_pane::IDC_WIPER, L"Wiper", false},
};

// The preset buttons take their captions from the language table by text id, where the pad buttons
// have fixed captions, hence a row type of their own.
struct PtzPresetCaption {
    int id;
    int textId;
};
constexpr PtzPresetCaption kPtzPresetCaptions[] = {
    {ptz_pane::IDC_PRESET_CALL, 37022}, {ptz_pane::IDC_PRESET_SET, 37023}, {ptz_pane::IDC_PRESET_DELETE, 37024}};

// Only the height differs from row to row; the constructor puts each label at x 110.
struct PtzLabel {
    int id;
    int textId;
    int y;
};
// The row labels of focus, iris and zoom (hidden, as in the template).
constexpr PtzLabel kPtzLabels[] = {{ptz_pane::IDC_LABEL_FOCUS, 37029, 11}, {ptz_pane::IDC_LABEL_IRIS, 37030, 39}, {ptz_pane::IDC_LABEL_ZOOM, 37028, 67}};

// Collects the edition flags into one plain value, so that the placing and hiding rules need no
// access to the versions manager.
ptz_pane::Editions ReadPtzEditions()
{
    const CVersionsMgr& versions = *CStaticObject<CVersionsMgr>::GetInstance();
    ptz_pane::Editions editions;
    editions.edition0 = versions.IsVersions(0);
    editions.subEdition0 = versions.IsSubVersions(0);
    editions.edition18 = versions.IsVersions(18);
    editions.edition19 = versions.IsVersions(19);
    editions.edition25 = versions.IsVersions(25);
    return editions;
}

} // namespace

// The rules get a callback into this page and not the host itself, because the speed is known only
// here. The callback captures just the page and looks the host up when it runs, as the host is
// handed to the base in the same call.
CDlgPanePtz::CDlgPanePtz(wxWindow* parent, std::unique_ptr<IPtzPadHost> host)
    : CPtzPadPage(parent, kTemplateId,
                  std::make_unique<ptz_pane::CDlgPanePtzRules>([this](int code, int parameter) {
                      return SendToHost(code, parameter);
                  }),
                  std::move(host))
{
    const ptz_pane::Editions editions = ReadPtzEditions();
    // Edition 18 has a solid background in place of the pad picture: dark grey for sub-edition 0,
    // blue for the others.
    SetPadPictureShown(!editions.edition18);
    if (editions.edition18)
        SetSolidBackground(editions.subEdition0 ? wxColour(78, 78, 78) : wxColour(65, 126, 183));
    for (const PtzCaption& entry : kPtzCaptions)
        AddButton(entry.id, entry.caption, ptz_pane::FindLook(entry.id), entry.held);
    for (const PtzPresetCaption& entry : kPtzPresetCaptions) {
        CCxButton* button = AddButton(entry.id, CLanguage::GetInstance()->GetString(entry.textId), ptz_pane::FindLook(entry.id), false);
        // White captions on the preset pictures; a plain face keeps dark text.
        if (button->GetSize().x >= 4) {
            button->SetTextColor(MakeColorRef(255, 255, 255));
            button->SetHoverTextColor(MakeColorRef(255, 255, 255));
        }
    }
    for (const PtzLabel& label : kPtzLabels) {
        auto* text = new wxStaticText(this, label.id, CLanguage::GetInstance()->GetString(label.textId),
                                      wxPoint(110, label.y));
        text->Hide();
    }
    AddPresetEdit();
    // The spin button takes its place and height from the edit, so the edit has to exist by now.
    // It touches the edit's right side and starts 2 pixels higher with 4 more in height, which
    // leaves 2 over at top and bottom.
    const wxSize editSize = GetPresetEdit()->GetSize();
    m_spin = new wxSpinButton(this, ptz_pane::IDC_PRESET_SPIN, wxPoint(ptz_pane::kPresetEditPlace.x + editSize.x, ptz_pane::kPresetEditPlace.y - 2),
                              wxSize(16, editSize.y + 4), wxSP_VERTICAL);
    // The range holds the spin to valid preset numbers, so OnSpin can write the position without a
    // check.
    m_spin->SetRange(ptz_pane::kPresetMin, ptz_pane::kPresetMax);
    m_spin->SetValue(ptz_pane::kPresetMin);
    m_spin->Bind(wxEVT_SPIN, &CDlgPanePtz::OnSpin, this);

    // The place is kept as two corners, so width and height are their differences.
    m_slider = new CWndSlider(this, ptz_pane::IDC_SPEED, ptz_pane::kSliderTopLeft,
                              wxSize(ptz_pane::kSliderBottomRight.x - ptz_pane::kSliderTopLeft.x, ptz_pane::kSliderBottomRight.y - ptz_pane::kSliderTopLeft.y));
    LoadPtzSpeedSliderSkin(*m_slider);

    // A button without a place for this edition stays where AddButton put it.
    for (const PtzCaption& entry : kPtzCaptions)
        if (const auto place = ptz_pane::ButtonPlace(entry.id, editions))
            PlaceButton(entry.id, *place);
    for (const PtzPresetCaption& entry : kPtzPresetCaptions)
        if (const auto place = ptz_pane::ButtonPlace(entry.id, editions))
            PlaceButton(entry.id, *place);
    // This pass has to follow the last control created, since it asks about every child, the edit,
    // spin and slider included. It only hides and never shows, so the labels hidden above stay
    // hidden whatever the rule says.
    for (wxWindow* child : GetChildren())
        if (!ptz_pane::ButtonShown(child->GetId(), editions))
            child->Hide();
    SetCruiseLook();
    ShowLightWiper();
}

CDlgPanePtz::~CDlgPanePtz() = default;

// The speed is read at each command, so a moved slider takes effect with the next one. Until the
// constructor has made the slider, the start speed stands in.
int CDlgPanePtz::SendToHost(int code, int parameter)
{
    return Host().SendPtzCommand(code, parameter, m_slider ? m_slider->GetPos() : ptz_pane::kSpeedStart);
}

// Replaces whatever the edit holds with the new position as a decimal number.
void CDlgPanePtz::OnSpin(wxSpinEvent& event)
{
    GetPresetEdit()->SetValue(wxString::Format("%d", event.GetPosition()));
}

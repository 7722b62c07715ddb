// The picture pad of the Kesh edition.
#include "tarvenor/video/ptz/dlg_pane_ptz_kesh.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"


namespace {

// Builds the pad whose commands go to the host's picture control. The rules object turns clicks
// into a code and a value, and the callback passes both on without a speed. The buttons come from
// a caption table, except the two rotate buttons, which are made and bound separately; a last pass
// over the children hides or places them.
struct KeshCaption {
    int id;
    const wchar_t* caption;
    bool held;
};
// The resource's twenty buttons with their captions, the cruise button
// first (below the direction buttons).
constexpr KeshCaption kKeshCaptions[] = {
    {ptz_pane::IDC_CRUISE, L"CRUISE", false}, {ptz_pane::IDC_UP, L"UP", true},           {ptz_pane::IDC_DOWN, L"BOTTOM", true},      {ptz_pane::IDC_LEFT, L"LEFT", true},
    {ptz_pane::IDC_RIGHT, L"RIGHT", true},     {ptz_pane::IDC_LEFT_UP, L"左上", true},      {ptz_pane::IDC_RIGHT_UP, L"右上", true},
    {ptz_pane::IDC_LEFT_DOWN, L"左下", true},   {ptz_pane::IDC_RIGHT_DOWN, L"右下", true},    {ptz_pane::IDC_FOCUS_MINUS, L"-", true},
    {ptz_pane::IDC_FOCUS_PLUS, L"+", true},    {ptz_pane::IDC_IRIS_MINUS, L"-", true},      {ptz_pane::IDC_IRIS_PLUS, L"+", true},
    {ptz_pane::IDC_ZOOM_MINUS, L"-", true},    {ptz_pane::IDC_ZOOM_PLUS, L"+", true},       {ptz_pane::IDC_LIGHT, L"Light", false},    {ptz_pane::IDC_WIPER, L"Wiper", false},      {ptz_pane::IDC_PRESET_CALL, L"调用", false},
    {ptz_pane::IDC_PRESET_SET, L"设置", false}, {ptz_pane::IDC_PRESET_DELETE, L"删除", false},
};
const wxSize kKeshRotateSize(80, 24);

} // namespace

CDlgPanePtzVersionKesh::CDlgPanePtzVersionKesh(wxWindow* parent, std::unique_ptr<IPtzPadHost> host)
    : CPtzPadPage(parent, kTemplateId,
                  std::make_unique<ptz_pane_kesh::CDlgPanePtzVersionKeshRules>(
                      [this](int code, int value) { return Host().PictureControl(code, value); }),
                  std::move(host))
{
    // The cast holds because the initializer above made an object of exactly this type; another
    // rules type there needs a change here. The pointer does not own the object, which was handed
    // to the base.
    m_keshRules = static_cast<ptz_pane_kesh::CDlgPanePtzVersionKeshRules*>(&MutableRules());
    for (const KeshCaption& entry : kKeshCaptions)
        AddButton(entry.id, entry.caption, ptz_pane_kesh::FindLook(entry.id), entry.held);
    for (int id : {ptz_pane_kesh::IDC_ROTATE_LEFT, ptz_pane_kesh::IDC_ROTATE_RIGHT}) {
        CCxButton* button =
            AddButton(id, CLanguage::GetInstance()->GetString(ptz_pane_kesh::RotateCaption(id)), ptz_pane_kesh::FindLook(id), false);
        button->SetImages();
        // A width below 4 counts as having no picture face, so the button gets a size that has
        // room for its caption.
        if (button->GetSize().x < 4)
            button->SetSize(kKeshRotateSize);
        // Bound on the page by id: button events travel up to the parent, and one handler serves
        // both buttons.
        Bind(wxEVT_BUTTON, &CDlgPanePtzVersionKesh::OnRotate, this, id);
    }
    AddPresetEdit();
    // Hiding is tested first, so a hidden button is not placed. A child in neither table stays
    // where it was made.
    for (wxWindow* child : GetChildren()) {
        const int id = child->GetId();
        if (ptz_pane_kesh::ButtonHidden(id))
            child->Hide();
        else if (const auto place = ptz_pane_kesh::ButtonPlace(id))
            PlaceButton(id, *place);
    }
    SetCruiseLook();
}

CDlgPanePtzVersionKesh::~CDlgPanePtzVersionKesh() = default;

// The result can be dropped, as only the two rotate ids are bound to this handler.
void CDlgPanePtzVersionKesh::OnRotate(wxCommandEvent& event) { m_keshRules->ClickRotate(event.GetId()); }

// The PTZ pad's decisions.
#include "tarvenor/video/ptz/dlg_pane_ptz_rules.h"


namespace ptz_pane {

namespace {

// Bare integers keep kPlaces a compile-time table; ButtonPlace turns the chosen pair into a
// wxPoint.
struct PlainPoint {
    int x;
    int y;
};
// One row holds both layouts of a button, so a new button needs a position in each column even
// where the two are equal.
struct PlaceRow {
    int id;
    PlainPoint normal;
    PlainPoint edition25;
};
// An id without a row has no place: ButtonPlace answers none for it. The second column counts only
// in edition 25, where for example the cruise button moves from (49, 36) to (55, 42).
constexpr PlaceRow kPlaces[] = {
    {IDC_UP, {68, 17}, {68, 17}},
    {IDC_LEFT_UP, {41, 27}, {42, 28}},
    {IDC_RIGHT_UP, {92, 30}, {92, 28}},
    {IDC_LEFT, {30, 52}, {29, 53}},
    {IDC_RIGHT, {101, 52}, {103, 54}},
    {IDC_LEFT_DOWN, {39, 75}, {41, 79}},
    {IDC_RIGHT_DOWN, {93, 75}, {93, 79}},
    {IDC_DOWN, {65, 89}, {67, 91}},
    {IDC_CRUISE, {49, 36}, {55, 42}},
    {IDC_FOCUS_MINUS, {142, 11}, {142, 11}},
    {IDC_FOCUS_PLUS, {190, 11}, {190, 11}},
    {IDC_IRIS_MINUS, {142, 39}, {142, 39}},
    {IDC_IRIS_PLUS, {190, 39}, {190, 39}},
    {IDC_ZOOM_MINUS, {142, 67}, {142, 67}},
    {IDC_ZOOM_PLUS, {190, 67}, {190, 67}},
    {IDC_LIGHT, {142, 101}, {142, 101}},
    {IDC_WIPER, {190, 101}, {190, 101}},
    {IDC_PRESET_CALL, {98, 145}, {98, 145}},
    {IDC_PRESET_SET, {140, 145}, {140, 145}},
    {IDC_PRESET_DELETE, {182, 145}, {182, 145}},
};

// FindLook hands out pointers into this table, which lives as long as the program. The three
// preset buttons share one pair of pictures and differ only in their tip. The light and wiper rows
// carry the pictures and tips of the off state, so they must agree with LightImage, LightTip,
// WiperImage and WiperTip for false.
constexpr ButtonLook kLooks[] = {
    {IDC_UP, "ptz_btn_up_normal.jpg", "ptz_btn_up_over.jpg", 37013},
    {IDC_LEFT_UP, "ptz_btn_left_up_normal.jpg", "ptz_btn_left_up_over.jpg", 37014},
    {IDC_RIGHT_UP, "ptz_btn_right_up_normal.jpg", "ptz_btn_right_up_over.jpg", 37015},
    {IDC_LEFT, "ptz_btn_left_normal.jpg", "ptz_btn_left_over.jpg", 37016},
    {IDC_RIGHT, "ptz_btn_right_normal.jpg", "ptz_btn_right_over.jpg", 37017},
    {IDC_LEFT_DOWN, "ptz_btn_left_down_normal.jpg", "ptz_btn_left_down_over.jpg", 37018},
    {IDC_RIGHT_DOWN, "ptz_btn_right_down_normal.jpg", "ptz_btn_right_down_over.jpg", 37019},
    {IDC_DOWN, "ptz_btn_down_normal.jpg", "ptz_btn_down_over.jpg", 37020},
    {IDC_CRUISE, "ptz_btn_cruise_normal.jpg", "ptz_btn_cruise_over.jpg", 37021},
    {IDC_FOCUS_PLUS, "ptz_btn_focus_add_normal.jpg", "ptz_btn_focus_add_over.jpg", 37003},
    {IDC_FOCUS_MINUS, "ptz_btn_focus_minus_normal.jpg", "ptz_btn_focus_minus_over.jpg", 37004},
    {IDC_IRIS_PLUS, "ptz_btn_light_add_normal.jpg", "ptz_btn_light_add_over.jpg", 37005},
    {IDC_IRIS_MINUS, "ptz_btn_light_minus_normal.jpg", "ptz_btn_light_minus_over.jpg", 37006},
    {IDC_ZOOM_PLUS, "ptz_btn_zoom_add_normal.jpg", "ptz_btn_zoom_add_over.jpg", 37001},
    {IDC_ZOOM_MINUS, "ptz_btn_zoom_minus_normal.jpg", "ptz_btn_zoom_minus_over.jpg", 37002},
    {IDC_WIPER, "ptz_btn_wiper_normal.jpg", "ptz_btn_wiper_over.jpg", 37009},
    {IDC_LIGHT, "ptz_btn_light_normal.jpg", "ptz_btn_light_over.jpg", 37007},
    {IDC_PRESET_CALL, "ptz_btn_preset_point.jpg", "ptz_btn_preset_point_over.jpg", 37025},
    {IDC_PRESET_SET, "ptz_btn_preset_point.jpg", "ptz_btn_preset_point_over.jpg", 37026},
    {IDC_PRESET_DELETE, "ptz_btn_preset_point.jpg", "ptz_btn_preset_point_over.jpg", 37027},
};

// ButtonShown hides these four together in edition 19.
bool IsDiagonal(int id)
{
    return id == IDC_LEFT_UP || id == IDC_RIGHT_UP || id == IDC_LEFT_DOWN || id == IDC_RIGHT_DOWN;
}

// The result is used as an index into kCodes in ClickPreset and is compared with the position in
// the id list of CPtzPadPage::SetPresetSelection. The three orders must stay the same. -1 marks an
// id that is not a preset button.
int PresetModeOf(int id)
{
    switch (id) {
    case IDC_PRESET_CALL: return 0;
    case IDC_PRESET_SET: return 1;
    case IDC_PRESET_DELETE: return 2;
    default: return -1;
    }
}

} // namespace

// Light, wiper, cruise and preset ids are not in kPadButtons, so they give none here and are
// handled by their own Click methods.
std::optional<int> PadCode(int id)
{
    for (const PadButton& button : kPadButtons)
        if (button.id == id)
            return button.code;
    return std::nullopt;
}

// Strict reading, used before a command is sent: one wrong character refuses the whole text.
// "0128" gives 128, while "0", "129" and "12a" give none.
std::optional<int> ParsePreset(const std::wstring& text)
{
    // Four characters at most keep the value within 9999, so the sum below cannot overflow.
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    if (value < kPresetMin || value > kPresetMax)
        return std::nullopt;
    return value;
}

// Lenient reading, used while the operator is still typing: empty text and 0 are not too large,
// and "12a" counts as 12. ParsePreset does the strict check later.
bool PresetTextTooLarge(const std::wstring& text)
{
    // A leading run of digits, as a decimal reading takes it; long runs
    // are large whatever follows.
    long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            break;
        value = value * 10 + (c - L'0');
        // Leaving at the first value above 128 also bounds the sum: it can reach 128 * 10 + 9 =
        // 1289 at most, however long the text is.
        if (value > kPresetMax)
            return true;
    }
    return false;
}

// An empty sender is allowed: Send then answers 0, so the light and wiper states stay as they are.
CDlgPanePtzRules::CDlgPanePtzRules(Sender send) : m_send(std::move(send)) {}

bool CDlgPanePtzRules::OnPadAction(int id, int mouseMessage)
{
    // The optional itself is tested, not the number in it, because the code of IDC_LEFT is 0.
    const std::optional<int> code = PadCode(id);
    if (!code)
        return false;
    if (mouseMessage == kButtonDown) {
        Send(*code, 0);
        return true;
    }
    if (mouseMessage == kButtonUp) {
        // The stop code does not say which button was let go, so one release ends whatever
        // movement is running.
        Send(kStop, 0);
        return true;
    }
    return false;
}

// Asks for the opposite of the present state and flips it only on the answer 1, so a request that
// did not go out leaves the button showing the old state.
void CDlgPanePtzRules::ClickLight()
{
    if (Send(m_lightOn ? kLightOff : kLightOn, 0) == 1)
        m_lightOn = m_lightOn ? 0 : 1;
}

void CDlgPanePtzRules::ClickWiper()
{
    if (Send(m_wiperOn ? kWiperOff : kWiperOn, 0) == 1)
        m_wiperOn = m_wiperOn ? 0 : 1;
}

void CDlgPanePtzRules::ClickCruise()
{
    // The code is chosen from the state before the flip. With the two lines swapped, the first
    // click would send 19 instead of 18.
    const int code = m_cruiseOn ? kStop : kCruise;
    m_cruiseOn = m_cruiseOn ? 0 : 1;
    Send(code, 0);
}

// Number and mode are stored only after both checks, so a refused click leaves the selected preset
// button and the last number as they were.
bool CDlgPanePtzRules::ClickPreset(int id, const std::wstring& editText)
{
    const int mode = PresetModeOf(id);
    if (mode < 0)
        return false;
    const std::optional<int> number = ParsePreset(editText);
    if (!number)
        return false;
    m_presetNumber = *number;
    m_presetMode = mode;
    // Indexed by the mode. A click on IDC_PRESET_SET with "12" in the edit has mode 1 and sends
    // (22, 12).
    static constexpr int kCodes[] = {kPresetCall, kPresetSet, kPresetDelete};
    Send(kCodes[mode], m_presetNumber);
    return true;
}

// After "12" has been remembered, "129" is answered with "12". An emptied edit is remembered as
// well, so the text put back can be empty.
std::optional<std::wstring> CDlgPanePtzRules::OnPresetEdited(const std::wstring& text)
{
    if (PresetTextTooLarge(text))
        return m_lastPresetText;
    m_lastPresetText = text;
    return std::nullopt;
}

// Takes over a state reported from outside without sending a command. Nonzero values become 1, and
// the next click then asks for the opposite of this state.
void CDlgPanePtzRules::SetLightWiperState(int light, int wiper)
{
    m_lightOn = light ? 1 : 0;
    m_wiperOn = wiper ? 1 : 0;
}

const ButtonLook* FindLook(int id)
{
    for (const ButtonLook& look : kLooks)
        if (look.id == id)
            return &look;
    return nullptr;
}

// AddButton asks for this only when the button got no picture, and keeps the caption it was given
// on null.
const wchar_t* PlainCaption(int id)
{
    switch (id) {
    case IDC_UP: return L"\u25B2";
    case IDC_DOWN: return L"\u25BC";
    case IDC_LEFT: return L"\u25C0";
    case IDC_RIGHT: return L"\u25B6";
    case IDC_LEFT_UP: return L"\u25E4";
    case IDC_RIGHT_UP: return L"\u25E5";
    case IDC_LEFT_DOWN: return L"\u25E3";
    case IDC_RIGHT_DOWN: return L"\u25E2";
    case IDC_CRUISE: return L"\u25CF";
    default: return nullptr;
    }
}

// Only edition 25 has its own layout; the other edition flags do not move a button.
std::optional<wxPoint> ButtonPlace(int id, const Editions& editions)
{
    for (const PlaceRow& row : kPlaces)
        if (row.id == id)
            return editions.edition25 ? wxPoint(row.edition25.x, row.edition25.y) : wxPoint(row.normal.x, row.normal.y);
    return std::nullopt;
}

// The two edition rules are independent, and a button is shown unless one of them hides it, so an
// unknown id counts as shown. Sub-edition 0 lifts the rule of edition 0. Under that rule focus,
// directions, cruise and the preset call remain.
bool ButtonShown(int id, const Editions& editions)
{
    if (editions.edition19 && (id == IDC_LIGHT || id == IDC_WIPER || IsDiagonal(id)))
        return false;
    if (editions.edition0 && !editions.subEdition0) {
        switch (id) {
        case IDC_IRIS_MINUS:
        case IDC_IRIS_PLUS:
        case IDC_ZOOM_MINUS:
        case IDC_ZOOM_PLUS:
        case IDC_LABEL_IRIS:
        case IDC_LABEL_ZOOM:
        case IDC_LIGHT:
        case IDC_WIPER:
        case IDC_PRESET_SET:
        case IDC_PRESET_DELETE: return false;
        default: break;
        }
    }
    return true;
}

// The on state borrows the hover picture. CPtzPadPage therefore sets the same picture for normal
// and hover, or a light that is off would look lit under the mouse.
const char* LightImage(bool on) { return on ? "ptz_btn_light_over.jpg" : "ptz_btn_light_normal.jpg"; }
int LightTip(bool on) { return on ? 37008 : 37007; }
const char* WiperImage(bool on) { return on ? "ptz_btn_wiper_over.jpg" : "ptz_btn_wiper_normal.jpg"; }
int WiperTip(bool on) { return on ? 37010 : 37009; }
const char* CruiseImage(bool on) { return on ? "ptz_btn_cruise_over.jpg" : "ptz_btn_cruise_normal.jpg"; }

} // namespace ptz_pane

#pragma once
// What the PTZ pad decides: the command code of each button, press and
// release of the held buttons, the light, wiper and cruise states, the
// preset number and its edit, and where the buttons go by edition.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include <wx/gdicmn.h>

namespace ptz_pane {

enum ControlId {
    IDC_PRESET_EDIT = 1000,
    IDC_DOWN = 1014,
    IDC_CRUISE = 1015,
    IDC_RIGHT = 1016,
    IDC_RIGHT_UP = 1017,
    IDC_FOCUS_MINUS = 1018,
    IDC_FOCUS_PLUS = 1019,
    IDC_IRIS_MINUS = 1020,
    IDC_IRIS_PLUS = 1021,
    IDC_ZOOM_MINUS = 1022,
    IDC_ZOOM_PLUS = 1023,
    IDC_LEFT = 1024,
    IDC_LEFT_UP = 1025,
    IDC_LABEL_FOCUS = 1026,
    IDC_LABEL_IRIS = 1027,
    IDC_LABEL_ZOOM = 1028,
    IDC_LEFT_DOWN = 1029,
    IDC_RIGHT_DOWN = 1030,
    IDC_UP = 1082,
    IDC_PRESET_CALL = 1089,
    IDC_LIGHT = 1090,
    IDC_WIPER = 1091,
    IDC_PRESET_SET = 1095,
    IDC_PRESET_DELETE = 1096,
    IDC_PRESET_SPIN = 1348,
    IDC_SPEED = 200,
};

// Command codes of the device (and, on the picture pad, of the focus cell's picture).
enum Code {
    kLeft = 0,
    kRight = 1,
    kUp = 2,
    kDown = 3,
    kLeftUp = 4,
    kRightUp = 5,
    kLeftDown = 6,
    kRightDown = 7,
    kFocusMinus = 8,
    kFocusPlus = 9,
    kIrisMinus = 10,
    kIrisPlus = 11,
    kZoomMinus = 12,
    kZoomPlus = 13,
    kLightOn = 14,
    kLightOff = 15,
    kWiperOn = 16,
    kWiperOff = 17,
    kCruise = 18,
    kStop = 19,
    kPresetCall = 21,
    kPresetSet = 22,
    kPresetDelete = 23,
};

// The mouse messages a held button reports with 0x501.
constexpr int kButtonDown = 0x201;
constexpr int kButtonUp = 0x202;

constexpr int kPresetMin = 1;
constexpr int kPresetMax = 128;
constexpr int kSpeedMax = 255;
constexpr int kSpeedStart = 127;

struct PadButton {
    int id;
    int code;
};
// The fourteen held buttons: directions, focus, iris and zoom.
constexpr std::array<PadButton, 14> kPadButtons = {{
    {IDC_ZOOM_MINUS, kZoomMinus},   {IDC_ZOOM_PLUS, kZoomPlus},     {IDC_IRIS_MINUS, kIrisMinus},
    {IDC_IRIS_PLUS, kIrisPlus},     {IDC_FOCUS_MINUS, kFocusMinus}, {IDC_FOCUS_PLUS, kFocusPlus},
    {IDC_RIGHT_DOWN, kRightDown},   {IDC_LEFT_DOWN, kLeftDown},     {IDC_DOWN, kDown},
    {IDC_LEFT, kLeft},              {IDC_RIGHT, kRight},            {IDC_RIGHT_UP, kRightUp},
    {IDC_LEFT_UP, kLeftUp},         {IDC_UP, kUp},
}};
std::optional<int> PadCode(int id);

// The preset number of the edit's text: digits only, 1 .. 128.
std::optional<int> ParsePreset(const std::wstring& text);
// Whether a changed text must give way to the last accepted one: its
// number (read as a decimal integer) exceeds 128.
bool PresetTextTooLarge(const std::wstring& text);

// Sends (code, parameter); 1 when the request went out.
using Sender = std::function<int(int code, int parameter)>;

class CDlgPanePtzRules {
public:
    explicit CDlgPanePtzRules(Sender send);
    virtual ~CDlgPanePtzRules() = default;

    // 0x501 from a held button: a press sends its code, a release 19;
    // other ids and mouse messages do nothing. True when something was sent.
    bool OnPadAction(int id, int mouseMessage);
    // The light and wiper flip only when the send went out; the cruise
    // always flips (18 to start, 19 to stop).
    void ClickLight();
    void ClickWiper();
    void ClickCruise();
    // Call, set or delete (by control id) with the number in the edit;
    // false, with nothing sent, when the number is not 1 .. 128.
    bool ClickPreset(int id, const std::wstring& editText);
    // A change of the edit: the text to put back (the last accepted one)
    // when the new one exceeds 128; otherwise it is remembered.
    std::optional<std::wstring> OnPresetEdited(const std::wstring& text);

    void SetLightWiperState(int light, int wiper);
    int IsLightOn() const { return m_lightOn; }
    int IsWiperOn() const { return m_wiperOn; }
    int IsCruiseOn() const { return m_cruiseOn; }
    int GetPresetNumber() const { return m_presetNumber; }
    // 0 call, 1 set, 2 delete: the preset button shown selected.
    int GetPresetMode() const { return m_presetMode; }

protected:
    int Send(int code, int parameter) { return m_send ? m_send(code, parameter) : 0; }

private:
    Sender m_send;
    int m_presetNumber = kPresetMin;
    int m_presetMode = 0;
    int m_lightOn = 0;
    int m_wiperOn = 0;
    int m_cruiseOn = 0;
    std::wstring m_lastPresetText = L"1";
};

// Button images (normal, hover) and tooltip text of a pad control; empty
// names for controls without their own pictures.
struct ButtonLook {
    int id;
    const char* normal;
    const char* over;
    int tipId;
};
const ButtonLook* FindLook(int id);
// The caption of a pad button whose picture the theme lacks: an arrow for
// the directions and the cruise, null to keep the template's caption.
const wchar_t* PlainCaption(int id);

// Editions that change the pad.
struct Editions {
    bool edition0 = false;
    bool subEdition0 = false;
    bool edition18 = false;
    bool edition19 = false;
    bool edition25 = false;
};
// Where a button goes; none for controls not on the fixed pad.
std::optional<wxPoint> ButtonPlace(int id, const Editions& editions);
// Whether a button is shown in the editions.
bool ButtonShown(int id, const Editions& editions);

// Light, wiper and cruise pictures and tips for a state.
const char* LightImage(bool on);
int LightTip(bool on);
const char* WiperImage(bool on);
int WiperTip(bool on);
const char* CruiseImage(bool on);

// The preset edit, the speed slider and the pad picture.
inline const wxPoint kPresetEditPlace(15, 145);
inline const wxPoint kSliderTopLeft(13, 110);
inline const wxPoint kSliderBottomRight(131, 127);
inline const wxPoint kPadPicturePlace(18, 10);

} // namespace ptz_pane

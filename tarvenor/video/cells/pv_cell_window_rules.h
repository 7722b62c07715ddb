#pragma once
// What the cell windows decide, apart from pixels: where the title strip,
// the view and the picture go, the title strip's colour and texts, where a
// cell's info text goes, which drops it takes, what a stream failure says,
// when a cell closes by itself, and the mouse's selection rectangle.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cellwnd {

// A rectangle of a cell's windows: right and bottom exclusive.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Box&) const = default;
};

// Cell modes.
enum CellMode : int { kModeEmpty = -1, kModeLive = 0, kModePolling = 1, kModePictures = 3, kModeSequence = 4 };

// ------------------------------------------------------------------ layout

// Heights of the title strip with titles shown and hidden, and where the view starts.
constexpr int kTitleHeight = 24;
constexpr int kHiddenTitleHeight = 6;
constexpr int kViewTopWithTitle = 23;
constexpr int kViewTopWithoutTitle = 6;

struct FrameLayout {
    Box title;
    Box view;
};
// The title strip over the top of the cell and the view below it; a hosted
// cell's view takes three quarters of the rest, from the corner.
FrameLayout LayoutFrame(int width, int height, bool titleShown, bool hosted);

// Picture aspects: 0 fill, 1 4:3, 2 16:9.
constexpr int kAspectFill = 0;
constexpr int kAspect4x3 = 1;
constexpr int kAspect16x9 = 2;
// The cell's aspect, or the setting's when the cell follows it (-1).
int EffectiveAspect(int cellAspect, int settingAspect);

// The margin of the view around the picture on the left, right and bottom.
constexpr int kViewMargin = 4;
struct ViewLayout {
    Box usable;  // the view less its margin
    Box picture; // where the video window goes
    Box bars[4]; // top, bottom, left, right: what the picture leaves of the usable box
};
// The picture box in a view of the size for the aspect, centred in the usable box.
ViewLayout LayoutView(int width, int height, int aspect);

// ------------------------------------------------------------------ title strip

// Colours as 0x00BBGGRR.
constexpr uint32_t kColourWhite = 0xFFFFFF;
constexpr uint32_t kColourBlack = 0x000000;
constexpr uint32_t kColourRecording = 0x0000FF; // red
constexpr uint32_t kColourTitle = 0x333333;
// The left text's colour: a recorded channel stands out; the dark skin of
// edition 18 (sub-edition 0) writes white.
uint32_t TitleTextColour(bool recording, bool alarmCell, bool emptyCell, bool darkSkin);

// What the centred info text of a non-empty cell is completed with.
struct InfoFacts {
    bool alarmCell = false;
    int closeSeconds = 0;      // an alarm cell's count-down
    unsigned int secondsOpen = 0;
    std::optional<unsigned int> recordingSeconds; // set while the channel is recorded
    bool flowShown = false;
    int flowRate = 0;          // KB/s
    int watermarkError = 0;
    std::wstring networkText;  // edition 3: network and signal, empty otherwise
};
// formatSeconds renders seconds with the unit " s" (FormatSecondEx).
std::wstring CompleteInfoText(const std::wstring& info, const InfoFacts& facts,
                              const std::function<std::wstring(unsigned int)>& formatSeconds);

// Language ids of a signal state (bits 10-12 of status word 1).
int SignalTextId(int state);

// Where SetInfoText puts a text: the title's info text and the video window's view text.
struct InfoRoute {
    std::wstring info;
    std::optional<std::wstring> viewText; // set: replaces the view text
};
// pollingPrefix is language text 16119.
InfoRoute RouteInfoText(int mode, const std::wstring& text, const std::wstring& pollingPrefix);

// An alarm cell's info text once its seconds passed: cut before its second " - ".
std::wstring CutAfterAlarmTime(const std::wstring& info);

// ------------------------------------------------------------------ view text

// Where the first line of the view text starts: just below the centred play
// button, or (setting 62) further down, keeping the last line 10 pixels above
// the bottom.
int ViewTextTop(int lines, int lineHeight, int clientHeight, bool lowerTip);
// Cuts the text into lines, each the longest run whose width stays below
// the window's width. A window too narrow for one character gives no lines.
std::vector<std::wstring> CutViewTextLines(const std::wstring& text, int width,
                                           const std::function<int(const std::wstring&)>& textWidth);

// The play button's size.
constexpr int kPlayButtonSize = 64;

// ------------------------------------------------------------------ drops

enum class DropKind { None, Channel, Cell, Group };
// Whether a view takes the drop: channels and groups on preview pages only
// (pane mode 0), a cell only from another cell of a pane in the same mode.
bool AcceptsDrop(DropKind kind, int paneMode, int ownIndex, int sourceIndex = -1, int sourceMode = -1);

// A dragged cell: 20 bytes, the cell index at byte 8 and the pane's mode at byte 16.
constexpr size_t kCellDragSize = 20;
std::vector<uint8_t> EncodeCellDrag(int index, int paneMode);
struct CellDrag {
    int index = -1;
    int paneMode = -1;
};
std::optional<CellDrag> DecodeCellDrag(const uint8_t* data, size_t size);
// A dragged channel: vehicle id and channel.
std::optional<std::pair<int, int>> DecodeChannelDrag(const uint8_t* data, size_t size);
// A dragged channel group: its name in up to 32 narrow characters.
constexpr size_t kGroupDragSize = 32;
std::optional<std::string> DecodeGroupDrag(const uint8_t* data, size_t size);

// ------------------------------------------------------------------ failures, auto close

// Language texts of the stream failures -17, -9 and -2; 0 for codes a cell ignores.
int StreamErrorTextId(int code);
// Event kind and flag of a stream failure in the event pane.
constexpr int kStreamErrorEventKind = 104;

struct CloseFacts {
    int mode = kModeEmpty;
    bool hasRealPlay = true;
    bool alarmCell = false;
    bool closeAfter = false;
    int closeSeconds = 30;
    int idleLimitSeconds = 0; // setting 33
    bool noIdleClose = false;
    uint32_t elapsedMs = 0;   // since the channel opened
};
enum class CloseAction { None, Close, EndAlarmTime };
CloseAction DecideAutoClose(const CloseFacts& facts);

// ------------------------------------------------------------------ mouse

// The selection of a drag from start to point: none when it moved less than
// 5 pixels either way; otherwise the normalised box with the point clamped
// to the client box.
std::optional<Box> DragSelection(int startX, int startY, int x, int y, int clientWidth, int clientHeight);
// The zoom percentages of setting 207: values from 100 to 799, sorted
// without repeats, 100 always first; the default list when none is valid.
constexpr const wchar_t* kDefaultZoomList = L"100,120,140,170,200,240,290,340,400";
std::vector<int> ParseZoomList(const std::wstring& setting);

// A client point in thousandths of the client size.
int Permille(int value, int extent);

} // namespace cellwnd

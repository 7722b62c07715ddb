#pragma once
// What the cell windows decide, apart from pixels: the title strip's colour
// and texts, when a cell closes by itself, and the mouse's selection
// rectangle. Layout, drops, view text, menus and zoom: the cell rules beside.
#include "tarvenor/video/cells/cell_rect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cellwnd {

using Box = cells::CellRect;

// Cell modes.
enum CellMode : int { kModeEmpty = -1, kModeLive = 0, kModePolling = 1, kModePictures = 3, kModeSequence = 4 };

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
// The network type (bits 12-15 of the heading word) and the signal state
// (bits 10-12 of status word 1) of a running record's position block.
int NetworkTypeOf(uint32_t headingWord);
int SignalStateOf(uint32_t status1);

// An alarm cell's info text once its seconds passed: cut before its second " - ".
std::wstring CutAfterAlarmTime(const std::wstring& info);

// The play button's size.
constexpr int kPlayButtonSize = 64;

// ------------------------------------------------------------------ failures, auto close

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
// A client point in thousandths of the client size.
int Permille(int value, int extent);

} // namespace cellwnd

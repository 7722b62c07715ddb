#pragma once
// What the channel motion-detection window decides, without a window: the
// strategy kind of a vehicle, where the fitted picture goes, the grid the
// picture shows, the strategy's view of the picture's selection, and the
// window's state (inputs, OK, status line, OK's text) as the picture, the
// parameters and the writes arrive.
#include "controls/pictures/picture_grid.h"
#include "tarvenor/video/motion/motion_area.h"

#include <cstdint>
#include <string>

namespace motion_config {

// Messages to the window.
constexpr uint32_t kReadResult = 0x2501;
constexpr uint32_t kSetResult = 0x2502;
constexpr uint32_t kSnapshot = 0x2503;
// The one-shot timer that lays the picture out after it arrived.
constexpr uint32_t kLayoutTimer = 1;
constexpr uint32_t kLayoutDelayMs = 500;
// The picture's top below the top of the client area.
constexpr int kPictureTop = 60;
// The picture's own grid when the strategy reports none.
constexpr int kDefaultGridRows = 9;
constexpr int kDefaultGridColumns = 11;

// Language texts.
constexpr int kTextWaiting = 67010;
constexpr int kTextWriteCancelled = 67011;
constexpr int kTextBusy = 67014;
constexpr int kTextWritten = 67015;
constexpr int kTextStuck = 67017;
constexpr int kTextRequestFailed = 10525;
constexpr int kTextSnapshotFailed = 24009;
constexpr int kTextApply = 60007;
constexpr int kTextApplying = 60012;

// 1 (the cell strategy) for a vehicle whose main device speaks protocol 1
// with factory type 2 (either flag set), else 0 (the default strategy).
int StrategyKind(int vehicleFlag, int deviceFlag);

// The window's title: the base text and " - ", then, for a found vehicle,
// its name, " - " and the channel's name.
std::wstring Title(const std::wstring& base, bool vehicleFound, const std::wstring& vehicleName,
                   const std::wstring& channelName);

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureRect&) const = default;
};

// The picture control's place once the picture arrived: the picture's
// width / height fitted into the control's client area (full width when the
// height fits, else full height with the width reduced, never above the
// full width), centred in the window's client width, its top kPictureTop
// below the client area's top, with the fitted width and a height of half
// the OK button's top plus half the fitted height less kPictureTop. An
// empty picture or area leaves the control where it is (nothing returned
// is used then: width 0).
PictureRect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight, int clientWidth,
                       int okTop);

struct GridCounts {
    int rows = kDefaultGridRows;
    int columns = kDefaultGridColumns;
    bool operator==(const GridCounts&) const = default;
};
// The picture's grid from the strategy's counts (which already hold the
// one-cell border); the picture's own 9 by 11 when either is 0.
GridCounts GridFor(int strategyRows, int strategyColumns);

// The default strategy's grid: the picture's last painted grid and, when a
// selection was committed, its cells (a top row of 0 when none).
MotionGrid MotionGridOf(const PictureGrid& grid, bool hasSelection, const GridCellRange& selected);
// A dragged rectangle as the cell strategy toggles it.
MotionCellRect CellRectOf(const GridCellRect& dragged);

// The combo boxes' selections as the strategy takes them.
inline int EnabledOf(int onOffSelection) { return onOffSelection != 0 ? 1 : 0; }
inline int SensitivityOf(int selection) { return selection < 0 ? 0 : selection; }

// The window's state. Main thread only.
class State {
public:
    // After opening: the snapshot started (waiting for the picture and the
    // parameters) or not (no strategy either: nothing to edit, ever).
    void Open(bool snapshotStarted);
    // wParam of the snapshot message; true when the layout timer starts.
    bool OnSnapshot(int result);
    // The layout timer after the picture: the picture is placed.
    void OnLayoutTimer();
    void OnReadResult(int result);

    enum class SaveStep { Nothing, CancelWrite, Write };
    // What a press of OK does, given whether the strategy holds a write.
    SaveStep OnSave(bool writePending);
    // After a write was asked for: whether the strategy sent it.
    void OnWriteStarted(bool started);
    void OnWriteResult(int result);

    // Save, clear and drawing reach the strategy only when it exists.
    bool HasStrategy() const { return m_hasStrategy; }
    bool InputsEnabled() const { return m_inputs; }
    bool OkEnabled() const { return m_ok; }
    // 0: an empty status line. kTextRequestFailed is followed by the
    // server's error text of ErrorCode().
    int StatusId() const { return m_status; }
    int ErrorCode() const { return m_error; }
    int OkTextId() const { return m_okText; }
    bool ParamsLoaded() const { return m_loaded; }
    bool PictureShown() const { return m_pictureShown; }

private:
    void SetStatus(int id, int error = 0)
    {
        m_status = id;
        m_error = error;
    }

    bool m_hasStrategy = false;
    bool m_inputs = false;
    bool m_ok = false;
    int m_status = 0;
    int m_error = 0;
    int m_okText = kTextApply;
    bool m_loaded = false;
    bool m_pictureShown = false;
};

} // namespace motion_config

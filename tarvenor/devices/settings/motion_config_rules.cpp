// The channel motion-detection window's decisions.
#include "tarvenor/devices/settings/motion_config_rules.h"

#include <algorithm>
#include <cstdint>

namespace motion_config {

// Holds the window's calculations and its state as plain values, so the window only passes events
// in and shows what comes out. After State::Open a good snapshot leads to OnLayoutTimer, while
// OnReadResult may come before or after it. OK is enabled in OnLayoutTimer alone, and only if the
// parameters were read by then. Later writes go through OnSave, OnWriteStarted and OnWriteResult
// in that order.
int StrategyKind(int vehicleFlag, int deviceFlag) { return vehicleFlag != 0 || deviceFlag != 0 ? 1 : 0; }

std::wstring Title(const std::wstring& base, bool vehicleFound, const std::wstring& vehicleName,
                   const std::wstring& channelName)
{
    std::wstring title = base + L" - ";
    if (vehicleFound)
        title += vehicleName + L" - " + channelName;
    return title;
}

PictureRect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight, int clientWidth,
                       int okTop)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {};
    // 64-bit products: a huge picture must not overflow the ratio.
    int width = areaWidth;
    int height = static_cast<int>(int64_t{areaWidth} * pictureHeight / pictureWidth);
    // A 640 by 480 picture in a 400 by 200 area would be 300 high at full width, so the height
    // becomes 200 and the width 200 * 640 / 480 = 266.
    if (height > areaHeight) {
        height = areaHeight;
        width = std::min<int>(areaWidth, static_cast<int>(int64_t{areaHeight} * pictureWidth / pictureHeight));
    }
    PictureRect rect;
    rect.width = width;
    rect.x = (clientWidth - width) / 2;
    rect.y = kPictureTop;
    // With the OK button's top at 400 and a fitted height of 200 this gives 200 + 100 - 60 = 240,
    // not 200. The limit keeps a low window from giving a negative height.
    rect.height = std::max(0, okTop / 2 + height / 2 - kPictureTop);
    return rect;
}

GridCounts GridFor(int strategyRows, int strategyColumns)
{
    if (strategyRows <= 0 || strategyColumns <= 0)
        return {};
    return {strategyRows, strategyColumns};
}

MotionGrid MotionGridOf(const PictureGrid& grid, bool hasSelection, const GridCellRange& selected)
{
    MotionGrid out;
    out.rows = grid.rows;
    out.columns = grid.columns;
    out.cellWidth = grid.cellWidth;
    out.cellHeight = grid.cellHeight;
    out.originX = grid.left;
    out.originY = grid.top;
    // An empty range (last before first) selects nothing either.
    if (hasSelection && selected.lastRow >= selected.firstRow && selected.lastColumn >= selected.firstColumn) {
        out.selTop = selected.firstRow;
        out.selLeft = selected.firstColumn;
        out.selBottom = selected.lastRow;
        out.selRight = selected.lastColumn;
    }
    return out;
}

MotionCellRect CellRectOf(const GridCellRect& dragged)
{
    // Filled by position, so the order must follow the fields of MotionCellRect.
    return MotionCellRect{dragged.top, dragged.left, dragged.bottom, dragged.right};
}

// ---- State

void State::Open(bool snapshotStarted)
{
    m_hasStrategy = snapshotStarted;
    m_inputs = false;
    m_ok = false;
    m_okText = kTextApply;
    // Without a picture nothing can be marked: the window only tells why.
    SetStatus(snapshotStarted ? kTextWaiting : kTextSnapshotFailed);
}

bool State::OnSnapshot(int result)
{
    m_inputs = false;
    // Any other result leaves OK and the status line as they were and starts no timer.
    if (result != 3)
        return false;
    SetStatus(kTextWaiting);
    m_ok = false;
    return true;
}

void State::OnLayoutTimer()
{
    m_pictureShown = true;
    SetStatus(0);
    // The decision is made here once: a read that succeeds later sets m_loaded but does not enable
    // OK.
    if (m_loaded) {
        m_inputs = true;
        m_ok = true;
        return;
    }
    m_inputs = false;
    m_ok = false;
    SetStatus(kTextStuck);
}

void State::OnReadResult(int result)
{
    m_inputs = false;
    m_okText = kTextApply;
    if (result != 0) {
        SetStatus(kTextRequestFailed, result);
        m_loaded = false;
        return;
    }
    m_loaded = true;
    // Once the picture was placed without them the inputs stay disabled and
    // the line keeps saying so.
    if (m_pictureShown && !m_ok) {
        SetStatus(kTextStuck);
        return;
    }
    SetStatus(kTextBusy);
}

State::SaveStep State::OnSave(bool writePending)
{
    if (!m_hasStrategy)
        return SaveStep::Nothing;
    // Pressing OK during a write cancels it instead of sending a second one, and frees the inputs
    // at once.
    if (writePending) {
        m_inputs = true;
        m_okText = kTextApply;
        SetStatus(kTextWriteCancelled);
        return SaveStep::CancelWrite;
    }
    return SaveStep::Write;
}

void State::OnWriteStarted(bool started)
{
    if (!started)
        return;
    SetStatus(kTextBusy);
    m_okText = kTextApplying;
    // m_ok is left alone, so OK can still be pressed to reach the cancel branch of OnSave.
    m_inputs = false;
}

void State::OnWriteResult(int result)
{
    m_okText = kTextApply;
    if (result != 0) {
        SetStatus(kTextRequestFailed, result);
        m_inputs = false;
        return;
    }
    SetStatus(kTextWritten);
    m_inputs = true;
}

} // namespace motion_config

#pragma once
// The view the polling window drives: the operations of a turn (stop the
// active cells, stop and forget every cell, split mode, a channel in a cell).
// Main thread only. The view grid of the polling window (host kind 4) takes
// this place once it exists; until then CPollingViewPanel stands in.
#include <wx/panel.h>

#include <string>
#include <vector>

class IPollingView {
public:
    virtual ~IPollingView() = default;
    virtual void StopAllCells() = 0;
    virtual void StopAndForgetAll() = 0;
    virtual void SetSplitMode(int mode) = 0;
    virtual void OpenChannelInCell(int vehicleId, int channel, int cell, int mainStream) = 0;
};

// An empty panel where the view grid goes: it keeps what it was asked (the
// split mode and the channel of each cell) and shows it as text, and logs
// every operation.
class CPollingViewPanel : public wxPanel, public IPollingView {
public:
    struct Cell {
        int vehicleId = 0;
        int channel = -1;
        int mainStream = 0;
    };
    explicit CPollingViewPanel(wxWindow* parent);

    void StopAllCells() override;
    void StopAndForgetAll() override;
    void SetSplitMode(int mode) override;
    void OpenChannelInCell(int vehicleId, int channel, int cell, int mainStream) override;

    int GetSplitMode() const { return m_splitMode; }
    const std::vector<Cell>& GetCells() const { return m_cells; }
    // Operations so far, as "stop", "forget", "split 4", "open 7/0@0".
    const std::vector<std::string>& GetLog() const { return m_log; }

private:
    void OnPaint(wxPaintEvent& event);
    void Note(const std::string& line);

    int m_splitMode = 2;
    std::vector<Cell> m_cells;
    std::vector<std::string> m_log;
};

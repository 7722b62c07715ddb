// The stand-in of the polling window's view grid.
#include "tarvenor/video/polling/polling_view.h"

#include "base/log_writer.h"
#include "tarvenor/shell/services/split_cells.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <string>

// Records the operations of a turn instead of playing video: the cell list is updated, Note logs
// the line and asks for a repaint, and OnPaint draws the list as a grid. The number of cells
// follows the split mode. A split also empties every cell, so it has to come before the opens
// meant for it.
CPollingViewPanel::CPollingViewPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_cells.resize(static_cast<size_t>(GetSplitCellCount(m_splitMode)));
    Bind(wxEVT_PAINT, &CPollingViewPanel::OnPaint, this);
}

void CPollingViewPanel::Note(const std::string& line)
{
    m_log.push_back(line);
    CLogWriter::Write(CLogWriter::GetInstance(), 3, "CDlgPolling view %s", line.c_str());
    Refresh(false);
}

// Only noted: the cells keep their channels, so the labels stay.
void CPollingViewPanel::StopAllCells() { Note("stop"); }

void CPollingViewPanel::StopAndForgetAll()
{
    for (Cell& cell : m_cells)
        cell = Cell{};
    Note("forget");
}

void CPollingViewPanel::SetSplitMode(int mode)
{
    m_splitMode = mode;
    // The max keeps a negative count from becoming a huge size_t.
    m_cells.assign(static_cast<size_t>(std::max(GetSplitCellCount(mode), 0)), Cell{});
    Note("split " + std::to_string(mode));
}

void CPollingViewPanel::OpenChannelInCell(int vehicleId, int channel, int cell, int mainStream)
{
    // Dropped before Note, so a cell out of range is not logged either.
    if (cell < 0 || cell >= static_cast<int>(m_cells.size()))
        return;
    m_cells[static_cast<size_t>(cell)] = Cell{vehicleId, channel, mainStream};
    Note("open " + std::to_string(vehicleId) + "/" + std::to_string(channel) + "@" + std::to_string(cell));
}

void CPollingViewPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    const wxSize size = GetClientSize();
    const int count = static_cast<int>(m_cells.size());
    int side = 1;
    // Smallest square that holds the cells: 4 give side 2, 5 to 9 give 3. Starting at 1 avoids a
    // division by zero without cells.
    while (side * side < count)
        ++side;
    const int w = size.x / side;
    const int h = size.y / side;
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetTextForeground(wxColour(200, 200, 200));
    for (int i = 0; i < count; ++i) {
        const wxRect r((i % side) * w, (i / side) * h, w, h);
        dc.DrawRectangle(r);
        const Cell& cell = m_cells[static_cast<size_t>(i)];
        if (cell.vehicleId != 0)
            dc.DrawText(wxString::Format("%d / CH%d", cell.vehicleId, cell.channel + 1), r.x + 4, r.y + 4);
    }
}

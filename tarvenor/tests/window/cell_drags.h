#pragma once
// Real drags onto video cells: a device tree's item, and a cell by its
// picture. The toolkit's drag runs its own loop, so the moves after the
// first and the release come from a timer armed once that loop runs (the
// window's drag runner, which then runs the toolkit's drag as the window does).
#include "controls/tests/window/drag_path.h"
#include "controls/tests/window/event_pump.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"

#include <gtest/gtest.h>

#include <wx/dnd.h>
#include <wx/uiaction.h>

namespace cell_drags {

// Presses on the tree item and drags it onto the upper third of the target.
inline void DragTreeItemOnto(CDGTreeCtrl* tree, HTREEITEM item, wxWindow* target)
{
    wxRect rect;
    ASSERT_TRUE(tree->GetItemRect(item, &rect, true));
    const wxPoint start = tree->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    const wxRect box = target->GetScreenRect();
    const wxPoint end(box.x + box.width / 2, box.y + box.height / 3);
    wxUIActionSimulator mouse;
    window_test::DragPath path(start, end);
    CDGTreeCtrl::SetDragRunner([&](wxDataObject& data) {
        path.Begin();
        wxDropSource source(data, tree);
        source.DoDragDrop(wxDrag_AllowMove);
        path.End();
    });
    mouse.MouseMove(start);
    window_test::Pump(30);
    mouse.MouseDown();
    window_test::Pump(30);
    mouse.MouseMove(start + wxPoint(10, 10));
    const bool ended = window_test::WaitUntil([&] { return path.Ended(); }, 15000);
    CDGTreeCtrl::SetDragRunner({});
    if (!ended)
        mouse.MouseUp();
    ASSERT_TRUE(ended) << "the drag never ended";
    window_test::Pump(100);
}

// Drags a cell by its picture onto the middle of the target: press, hold
// until the cell arms its drag, move, and release over the target.
inline void DragCellOnto(CPVFrameWnd* from, wxWindow* target)
{
    wxWindow* video = from->VideoWindow();
    const wxPoint start = video->ClientToScreen(wxPoint(video->GetClientSize().x / 2, video->GetClientSize().y / 2));
    const wxRect box = target->GetScreenRect();
    const wxPoint end(box.x + box.width / 2, box.y + box.height / 2);
    wxUIActionSimulator mouse;
    window_test::DragPath path(start, end);
    CPVFrameWnd::SetDragRunner([&](wxDataObject& data) {
        path.Begin();
        wxDropSource source(data, from);
        source.DoDragDrop(wxDrag_CopyOnly);
        path.End();
    });
    mouse.MouseMove(start);
    window_test::Pump(30);
    mouse.MouseDown();
    const bool armed = window_test::WaitUntil([&] { return from->VideoWindow()->IsDragArmed(); }, 5000);
    if (armed)
        mouse.MouseMove(start + wxPoint(8, 8));
    const bool ended = armed && window_test::WaitUntil([&] { return path.Ended(); }, 15000);
    CPVFrameWnd::SetDragRunner({});
    if (!ended)
        mouse.MouseUp();
    ASSERT_TRUE(armed) << "holding the button on the picture arms the cell drag";
    ASSERT_TRUE(ended) << "the drag never ended";
    window_test::Pump(50);
}

} // namespace cell_drags

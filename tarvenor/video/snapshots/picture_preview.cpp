// A vehicle's picture preview on the preview pane.
#include "tarvenor/video/snapshots/picture_preview.h"

#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/snapshots/picture_play.h"

namespace picture_preview {

namespace {

// A cell matches only while it is in pictures mode and has a player for this vehicle, so a player
// left in a cell that changed mode does not count. A null cell gives false.
bool ShowsPictures(const CPVFrameWnd* cell, int vehicleId)
{
    const CPicturePlay* play = cell ? cell->GetPicturePlay() : nullptr;
    return play && cell->GetMode() == cellwnd::kModePictures && play->GetVehicleId() == vehicleId;
}

CPVFrameWnd* FindOnPage(const CDlgPaneView& page, int vehicleId)
{
    for (int i = 0; i < page.GetCellCountInPool(); ++i)
        if (CPVFrameWnd* cell = page.GetCell(i); cell && ShowsPictures(cell, vehicleId))
            return cell;
    return nullptr;
}

} // namespace

CPVFrameWnd* Find(const CDlgPanePreview& preview, int vehicleId)
{
    const CDlgPaneView* page = preview.GetCurPaneView();
    return page ? FindOnPage(*page, vehicleId) : nullptr;
}

bool Open(CDlgPanePreview& preview, int vehicleId)
{
    CDlgPaneView* page = preview.GetCurPaneView();
    if (!page)
        return false;
    // Checked before a free cell is taken, so a repeated call for the same vehicle succeeds
    // without using a second cell.
    if (FindOnPage(*page, vehicleId))
        return true;
    CPVFrameWnd* cell = page->GetCell(page->FindFreeCell());
    return cell && cell->OpenChannel(vehicleId, 0, 0, CPVFrameWnd::kOpenPictures) != 0;
}

int Close(CDlgPanePreview& preview, int vehicleId)
{
    int closed = 0;
    // Walks every page, while Find and Open look only at the current one, so pictures left on
    // another page are closed too.
    for (int index = 0; index < preview.GetPageCount(); ++index) {
        const CDlgPaneView* page = preview.GetPaneView(index);
        // A null page ends this loop at once. The walk goes on after a match, because several
        // cells may show the same vehicle.
        for (int i = 0; page && i < page->GetCellCountInPool(); ++i)
            if (CPVFrameWnd* cell = page->GetCell(i); cell && ShowsPictures(cell, vehicleId)) {
                cell->CloseContent();
                ++closed;
            }
    }
    return closed;
}

} // namespace picture_preview

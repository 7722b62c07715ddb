// Gallery pages of the picture controls and the small inputs.
#include "controls/gallery/gallery_families.h"
#include "controls/gallery/gallery_scratch_folder.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/inputs/edit_browse_ctrl.h"
#include "controls/inputs/gui_check_box.h"
#include "controls/inputs/num_edit.h"
#include "controls/inputs/static_scroll.h"
#include "controls/inputs/transparent_static.h"
#include "controls/pictures/pic_zoom_ctrl.h"
#include "controls/pictures/st_picture.h"
#include "controls/pictures/st_picture_ex.h"

#include <functional>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace {

// A made-up camera picture: sky, buildings, a road with a lorry.
wxImage MakeGalleryStreetPicture(int width, int height)
{
    // The layout is given in fractions of width and height, so one drawing serves both the large
    // and the small picture. Integer division rounds each position down.
    wxBitmap bitmap(width, height, 24);
    {
        // The inner block ends the memory DC, which releases the bitmap before ConvertToImage
        // reads it below.
        wxMemoryDC dc(bitmap);
        dc.GradientFillLinear(wxRect(0, 0, width, height * 6 / 10), wxColour(110, 160, 220),
                              wxColour(200, 225, 245), wxSOUTH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        const wxColour walls[] = {wxColour(150, 140, 130), wxColour(120, 110, 105), wxColour(175, 165, 150)};
        for (int i = 0; i < 6; ++i) {
            // The heights vary without random numbers, so each run draws the same skyline: the six
            // buildings take 25, 38, 51, 34, 47 and 30 percent of the height.
            const int w = width / 7, h = height * (25 + (i * 13) % 30) / 100;
            // Each building stands on the line at 60 percent of the height, so y is that line
            // minus h. At 704x576 the third is 293 high and starts at 345 - 293 = 52. Buildings
            // are 100 wide and about 117 apart, which leaves sky between them.
            const int x = i * width / 6, y = height * 6 / 10 - h;
            dc.SetBrush(wxBrush(walls[i % 3]));
            dc.DrawRectangle(x, y, w, h);
            dc.SetBrush(wxBrush(wxColour(240, 220, 140)));
            // Windows are 7x8 on a 14x16 raster, and the loop tests stop before one would cross
            // the building's right or bottom edge. A building 100 wide gets seven in a row, at
            // offsets 6 to 90.
            for (int wy = y + 8; wy + 8 < y + h; wy += 16)
                for (int wx = x + 6; wx + 8 < x + w; wx += 14)
                    dc.DrawRectangle(wx, wy, 7, 8);
        }
        dc.SetBrush(wxBrush(wxColour(70, 72, 76)));
        dc.DrawRectangle(0, height * 6 / 10, width, height * 4 / 10);
        dc.SetBrush(wxBrush(wxColour(235, 235, 235)));
        // The step is twice the dash width, so dash and gap are equal: 44 and 44 at a width of
        // 704. The width must be at least 8, or the step would be 0 and the loop would not end.
        // The lower limit of 2 keeps the dashes visible in small pictures.
        for (int x = 0; x < width; x += width / 8)
            dc.DrawRectangle(x, height * 8 / 10, width / 16, std::max(height / 60, 2));
        dc.SetBrush(wxBrush(wxColour(200, 40, 35)));
        // Body and cab both end at 73 percent of the height (58 + 15 and 62 + 11), so they share a
        // floor line, and the cab's lower roof sets it apart. The wheels are centred just below
        // that line and drawn last, over both.
        dc.DrawRectangle(width * 45 / 100, height * 58 / 100, width * 22 / 100, height * 15 / 100);
        dc.SetBrush(wxBrush(wxColour(230, 230, 225)));
        dc.DrawRectangle(width * 67 / 100, height * 62 / 100, width * 8 / 100, height * 11 / 100);
        dc.SetBrush(wxBrush(wxColour(25, 25, 25)));
        for (int x : {width * 49 / 100, width * 62 / 100, width * 71 / 100})
            dc.DrawCircle(x, height * 74 / 100, std::max(height / 30, 3));
    }
    return bitmap.ConvertToImage();
}

void PictureGalleryMouse(wxWindow* window, wxEventType type, const wxPoint& at, bool leftDown)
{
    // A hand-made event carries no button state, so leftDown has to be set explicitly; a motion
    // handler that asks LeftIsDown, as the one in CPicZoomCtrl does, would otherwise ignore the
    // move. ProcessWindowEvent runs the handlers before it returns, so a sequence of calls acts in
    // order.
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.m_x = at.x;
    event.m_y = at.y;
    event.m_leftDown = leftDown;
    window->ProcessWindowEvent(event);
}

// A frame with a panel; fill() puts the controls on the panel.
wxFrame* PictureGalleryFrame(const wxString& title, const wxSize& clientSize,
                      const std::function<void(wxPanel*)>& fill)
{
    // The default size is only a placeholder: SetClientSize then fixes the inner area, so the page
    // size does not depend on the width of the window borders. The frame is returned without being
    // shown, and the caller has to dispose of it.
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(40, 40), wxDefaultSize,
                              wxDEFAULT_FRAME_STYLE & ~wxRESIZE_BORDER);
    frame->SetClientSize(clientSize);
    // The panel belongs to the frame, and the controls that fill() creates belong to the panel, so
    // they all go when the frame is destroyed.
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), clientSize);
    panel->SetBackgroundColour(wxColour(240, 240, 240));
    // fill() runs before this function returns, so the callers' lambdas may capture their locals
    // by reference. It also runs after the grey background is set and can replace it.
    fill(panel);
    return frame;
}

} // namespace

bool SavePictureInputGalleryScreenshots(const std::string& folder, std::vector<std::string>& written)
{
    CGalleryShots shots(folder, written);
    if (!shots.FolderReady())
        return false;
    GdiplusStartupImages();
    // The picture files, removed at the end.
    CGalleryScratchFolder pictures("picture_gallery");
    const wxString street = pictures.SavePng("street.png", MakeGalleryStreetPicture(704, 576));
    const wxString small = pictures.SavePng("logo.png", MakeGalleryStreetPicture(220, 150));
    // A picture that could not be saved is recorded as a failure but does not end the run; the
    // remaining pages are still shot.
    if (street.empty() || small.empty())
        shots.Fail();
    // Takes over the frame: no page keeps a pointer to its frame or controls after this call.
    auto shoot = [&shots](wxFrame* frame, const char* name) { shots.ShootAndDestroy(frame, name); };

    shoot(PictureGalleryFrame("Snapshot", wxSize(350, 290),
                       [&](wxPanel* panel) {
                           // The control leaves a margin of 10 on each side: 10 + 330 + 10 is the
                           // client width of 350.
                           auto* picture = new CStPicture(panel, wxID_ANY, wxPoint(10, 10), wxSize(330, 270));
                           picture->LoadPicture(street);
                       }),
          "picture_static.png");

    shoot(PictureGalleryFrame("Motion detection areas", wxSize(350, 290),
                       [&](wxPanel* panel) {
                           auto* grid = new CStPictureEx(panel, wxID_ANY, wxPoint(10, 10), wxSize(330, 270));
                           grid->LoadPicture(street);
                           grid->ShowGrid();
                           // Lay the grid out, then drag over the lorry.
                           wxBitmap scratch(330, 270);
                           // The painting goes to a throwaway bitmap because the mouse events
                           // below come before the frame has been shown. The DC is declared after
                           // the bitmap, so it is destroyed first.
                           wxMemoryDC dc(scratch);
                           grid->PaintTo(dc);
                           // With the PictureGrid defaults of 9 rows and 11 columns, 330x270 gives
                           // cells of 30 pixels. By SelectedCellRange, a drag from (140, 150) to
                           // (235, 205) then covers columns 4 to 7 and rows 4 to 6.
                           PictureGalleryMouse(grid, wxEVT_LEFT_DOWN, wxPoint(140, 150), true);
                           PictureGalleryMouse(grid, wxEVT_MOTION, wxPoint(200, 180), true);
                           // The release passes false because the button is already up when a real
                           // release event arrives.
                           PictureGalleryMouse(grid, wxEVT_LEFT_UP, wxPoint(235, 205), false);
                       }),
          "picture_grid.png");

    shoot(PictureGalleryFrame("Logo preview", wxSize(420, 320),
                       [&](wxPanel* panel) {
                           auto* zoom = new CPicZoomCtrl(panel, wxID_ANY, wxPoint(10, 10), wxSize(400, 300));
                           zoom->LoadPicture(street);
                           // The wheel event must follow LoadPicture, which sets the zoom afresh.
                           // A rotation of 240 is two notches of 120, so the step of 1.2 is
                           // applied twice, a factor of 1.44.
                           wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
                           wheel.m_wheelRotation = 240;
                           wheel.m_wheelDelta = 120;
                           zoom->ProcessWindowEvent(wheel);
                       }),
          "picture_zoom.png");

    shoot(PictureGalleryFrame("Check boxes", wxSize(300, 130),
                       [&](wxPanel* panel) {
                           auto* remember = new CGuiCheckBox(panel, wxID_ANY, "Remember password",
                                                             wxPoint(16, 14), wxSize(200, 20));
                           remember->SetCheck(1);
                           new CGuiCheckBox(panel, wxID_ANY, "Log in automatically", wxPoint(16, 40),
                                            wxSize(200, 20));
                           auto* track = new CGuiCheckBox(panel, wxID_ANY, "Show track points",
                                                          wxPoint(16, 66), wxSize(200, 20));
                           // Checked first and disabled after, so the page also shows a ticked box
                           // in its disabled state, beside one ticked and one left clear.
                           track->SetCheck(1);
                           track->Enable(false);
                           auto* left = new CGuiCheckBox(panel, wxID_ANY, "Follow vehicle", wxPoint(16, 92),
                                                         wxSize(140, 20), CGuiCheckBox::kLeftText);
                           left->SetTextColor(0x8B4513);
                       }),
          "input_check_boxes.png");

    shoot(PictureGalleryFrame("Fuel sensor", wxSize(320, 90),
                       [&](wxPanel* panel) {
                           new wxStaticText(panel, wxID_ANY, "Empty tank resistance:", wxPoint(12, 16));
                           // A height of -1 is the toolkit's default and leaves the height to the
                           // control.
                           auto* empty = new CNumEdit(panel, wxID_ANY, "3.5", wxPoint(190, 10), wxSize(110, -1));
                           empty->SetDecimal(1);
                           new wxStaticText(panel, wxID_ANY, "Full tank resistance:", wxPoint(12, 54));
                           auto* full = new CNumEdit(panel, wxID_ANY, "182.25", wxPoint(190, 48), wxSize(110, -1));
                           full->SetDecimal(1);
                       }),
          "input_num_edit.png");

    shoot(PictureGalleryFrame("Offline upgrade file", wxSize(420, 70),
                       [&](wxPanel* panel) {
                           new wxStaticText(panel, wxID_ANY, "Upgrade file:", wxPoint(12, 8));
                           auto* browse = new CMyEditBrowseCtrl(panel, wxID_ANY,
                                                                "/home/operator/upgrade/T8-fw-2.3.14.bin",
                                                                wxPoint(12, 30), wxSize(396, 30));
                           // The filter is a list of label and pattern pairs separated by bars and
                           // closed by a double bar.
                           browse->SetFilter("Firmware (*.bin)|*.bin|All Files (*.*)|*.*||");
                       }),
          "input_edit_browse.png");

    shoot(PictureGalleryFrame("Voice call", wxSize(300, 80),
                       [&](wxPanel* panel) {
                           // Replaces the grey set by PictureGalleryFrame; the white text below
                           // needs a dark ground to be readable.
                           panel->SetBackgroundColour(wxColour(46, 84, 128));
                           auto* text = new CTransparentStatic(panel, wxID_ANY,
                                                               "Talking with vehicle A-3K291\n00:01:42",
                                                               wxPoint(10, 18), wxSize(280, 44),
                                                               wxALIGN_CENTRE_HORIZONTAL);
                           text->SetTextColor(0xFFFFFF);
                       }),
          "input_transparent_static.png");

    shoot(PictureGalleryFrame("Notice bar", wxSize(360, 28),
                       [&](wxPanel* panel) {
                           // The bar starts at (0, 0) and has the panel's full size, so no grey
                           // margin shows around it.
                           auto* bar = new CStaticScroll(panel, wxID_ANY, wxPoint(0, 0), wxSize(360, 28));
                           bar->SetScrollText("Overspeed alarm: vehicle A-3K291 at 96 km/h on the ring road, "
                                              "2 vehicles offline, server maintenance tonight at 23:00");
                           // Forty ticks called directly move the text along without waiting for
                           // real time to pass.
                           for (int i = 0; i < 40; ++i)
                               bar->ScrollTick();
                       }),
          "input_static_scroll.png");

    return shots.Result();
}

// The slider family in the gallery: the record timeline with a day of
// recordings on four channels, and every slider kind.
#include "controls/dialogs/transparent_wnd.h"
#include "controls/gallery/gallery_families.h"
#include "controls/gallery/gallery_scratch_folder.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/sliders/bitmap_slider.h"
#include "controls/sliders/my_slider_control.h"
#include "controls/sliders/pro_slider_ctrl.h"
#include "controls/sliders/slider_ctrl.h"
#include "controls/sliders/wnd_record_info.h"
#include "controls/sliders/wnd_slider.h"
#include "controls/skin/draw_helpers.h"

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// A picture background (a blue gradient with stripes) that transparent
// sliders show through.
class CSliderGalleryBackdrop : public wxPanel, public CParentBackground {
public:
    // The panel paints itself through PaintBackgroundArea with its whole client area, the same
    // routine that serves the sliders on top of it.
    explicit CSliderGalleryBackdrop(wxWindow* parent) : wxPanel(parent, wxID_ANY)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetBackgroundColour(wxColour(40, 70, 120));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            PaintBackgroundArea(dc, wxRect(GetClientSize()));
        });
    }
    void PaintBackgroundArea(wxDC& dc, const wxRect& area) override
    {
        const wxSize size = GetClientSize();
        // Shifts the whole picture so that the corner of area lands on the dc's origin. For a
        // child at (20, 62) the origin becomes (-20, -62), and the child's piece lines up with the
        // panel around it.
        dc.SetDeviceOrigin(-area.x, -area.y);
        FillGradientV(dc, wxRect(size), MakeColorRef(70, 110, 170), MakeColorRef(20, 40, 80));
        // Each stripe rises to the right by the panel's full height, so the first must start that
        // far left of the edge or the upper left corner would stay bare.
        for (int x = -size.y; x < size.x; x += 24) {
            dc.SetPen(wxPen(wxColour(90, 130, 190), 3));
            dc.DrawLine(x, size.y, x + size.y, 0);
        }
        // The caller gets its dc back at origin (0, 0), whatever the origin was before.
        dc.SetDeviceOrigin(0, 0);
    }
};

wxFrame* SliderGalleryFrame(const wxString& title, const wxSize& size)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(40, 40), size,
                              wxDEFAULT_FRAME_STYLE & ~wxRESIZE_BORDER);
    return frame;
}

// One recorded day of a four-channel vehicle: normal recordings with gaps,
// alarm recordings in between, one running past midnight.
void FillGalleryDay(CWndRecordInfo& timeline)
{
    // The order matters: SetDevice asks the lookup for the channel count, and AddSegmentList needs
    // that count to place the rows.
    timeline.SetVehicleLookup([](int id) -> std::optional<RecordVehicle> {
        if (id != 1207)
            return std::nullopt;
        return RecordVehicle{4, {"Front", "Cabin", "Rear", "Door"}};
    });
    timeline.SetDevice(1207);
    auto at = [](int h, int m) { return h * 3600 + m * 60; };
    timeline.AddSegmentList({0, 1, 2, 3}, at(0, 0), at(6, 40), 0);
    timeline.AddSegmentList({0, 1}, at(7, 5), at(11, 50), 0);
    // Added after the normal recording from 7:05 to 11:50 because segments are painted in the
    // order they were added; the other way round the alarm would be covered.
    timeline.AddSegmentList({0}, at(8, 12), at(8, 31), 1);
    timeline.AddSegmentList({2, 3}, at(7, 30), at(12, 15), 0);
    timeline.AddSegmentList({0, 1, 2, 3}, at(13, 0), at(17, 45), 0);
    timeline.AddSegmentList({1, 3}, at(15, 20), at(15, 52), 1);
    // One minute of 1440 is less than a pixel in a window 1040 wide; SegmentRect's minimum width
    // keeps it visible.
    timeline.AddSegmentList({2}, at(16, 5), at(16, 6), 1);
    timeline.AddSegmentList({0, 2}, at(19, 10), at(1, 0), 0);  // past midnight
    timeline.AddSegmentList({3}, at(21, 40), at(22, 20), 1);
}


// The bitmap slider's pictures as a theme would ship them: a groove and its
// active colour on a magenta ground (left out through the top-left pixel),
// and a round knob.
struct BitmapSliderPictures {
    wxString channel, active, thumb;
};
// Writes the three pictures into the scratch folder and returns what SavePng gives for each. The
// vertical set is the horizontal one turned by 90 degrees.
BitmapSliderPictures SaveBitmapSliderPictures(const CGalleryScratchFolder& scratch, bool vertical)
{
    // Channel and active picture share this shape, so one lies exactly over the other. The bar
    // leaves 4 pixels free at each end, and its top row has half the brightness (90 becomes 45) to
    // look sunken.
    auto groove = [vertical](unsigned char r, unsigned char g, unsigned char b) {
        wxImage image(200, 16);
        image.SetRGB(wxRect(0, 0, 200, 16), 255, 0, 255);
        image.SetRGB(wxRect(4, 6, 192, 4), r, g, b);
        image.SetRGB(wxRect(4, 6, 192, 1), r / 2, g / 2, b / 2);
        return vertical ? image.Rotate90() : image;
    };
    wxImage knob(14, 16);
    knob.SetRGB(wxRect(0, 0, 14, 16), 255, 0, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 14; ++x) {
            // Coordinates are doubled because the centre lies between pixels, at 6.5 and 7.5. The
            // limit 169 is 13 squared, a radius of 6.5 pixels: (1, 7) gives 121 + 1 and is inside,
            // (0, 7) gives 169 + 1 and stays magenta.
            const int dx = 2 * x - 13, dy = 2 * y - 15;
            if (dx * dx + dy * dy <= 169) {
                // Darkens downward from 250; even the last row, 250 - 75 = 175, fits the byte.
                const unsigned char shade = static_cast<unsigned char>(250 - y * 5);
                knob.SetRGB(x, y, shade, shade, shade);
            }
        }
    // Both sets go into the same folder, so the vertical files need names of their own.
    const char* suffix = vertical ? "_v.png" : ".png";
    return {scratch.SavePng((std::string("channel") + suffix).c_str(), groove(90, 90, 90)),
            scratch.SavePng((std::string("active") + suffix).c_str(), groove(30, 144, 255)),
            scratch.SavePng((std::string("thumb") + suffix).c_str(), vertical ? knob.Rotate90() : knob)};
}

} // namespace

// Builds one frame per picture and hands it to the shots object. When the folder is not ready it
// returns false before any window is made. The controls made with new belong to their parent
// windows and are destroyed with them.
bool SaveSliderGalleryScreenshots(const std::string& folder, std::vector<std::string>& written)
{
    CGalleryShots shots(folder, written);
    if (!shots.FolderReady())
        return false;
    GdiplusStartupImages();
    auto shoot = [&shots](wxFrame* frame, const char* name) { shots.ShootAndDestroy(frame, name); };

    {
        wxFrame* frame = SliderGalleryFrame("Record timeline", wxSize(1040, 300));
        auto* timeline = new CWndRecordInfo(frame, wxID_ANY);
        FillGalleryDay(*timeline);
        // Shown before the rectangle is read, because the timeline's geometry comes from its
        // current client size. Segments added earlier are placed anew by its size handler.
        frame->Show();
        // The time under the mouse, as after a click at 15:36 on the cabin row.
        const record_timeline::Timeline line = timeline->GetTimelineRect();
        const int rowHeight = record_timeline::RowHeight(line, 4);
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetEventObject(timeline);
        // 15:36 is minute 936 of 1440, so x lies 65 percent along the day. Multiplying before
        // dividing keeps the fraction in integer arithmetic.
        click.m_x = line.left + line.Width() * (15 * 60 + 36) / (24 * 60);
        // One full row plus half a row is the middle of the second row, channel index 1.
        click.m_y = line.top + rowHeight + rowHeight / 2;
        // Runs the control's own left press handler, which turns tracking on; the line and its
        // label appear with the next paint.
        timeline->ProcessWindowEvent(click);
        shoot(frame, "timeline.png");
    }
    {
        wxFrame* frame = SliderGalleryFrame("PTZ speed slider", wxSize(260, 80));
        auto* panel = new wxPanel(frame);
        panel->SetBackgroundColour(wxColour(44, 44, 44));
        auto* slider = new CWndSlider(panel, wxID_ANY, wxPoint(20, 20), wxSize(200, 18));
        LoadPtzSpeedSliderSkin(*slider);
        slider->SetPos(180);
        shoot(frame, "slider_picture.png");
    }
    {
        wxFrame* frame = SliderGalleryFrame("Trackbars", wxSize(320, 170));
        auto* backdrop = new CSliderGalleryBackdrop(frame);
        auto* plain = new CSliderCtrl(backdrop, wxID_ANY, wxPoint(20, 16), wxSize(260, 30));
        // Within the default range of 0 to 100, so no range is set.
        plain->SetPos(30);
        auto* transparent = new CmySliderControl(backdrop, wxID_ANY, wxPoint(20, 62), wxSize(260, 30));
        transparent->SetPos(65);
        auto* label = new wxStaticText(backdrop, wxID_ANY, "plain / transparent on a picture", wxPoint(20, 110));
        label->SetForegroundColour(*wxWHITE);
        shoot(frame, "slider_trackbars.png");
    }
    {
        wxFrame* frame = SliderGalleryFrame("Playback progress", wxSize(360, 130));
        auto* panel = new wxPanel(frame);
        panel->SetBackgroundColour(wxColour(229, 230, 230));
        auto* progress = new CProSliderCtrl(panel, wxID_ANY, wxPoint(20, 14), wxSize(300, 26));
        progress->SetRange(0, 1000);
        progress->SetPos(420);
        // The progress has its own range and position beside the slider's: here the thumb stands
        // at 420 and the progress reaches 600.
        progress->SetProgressRange(0, 1000);
        progress->SetProgressPos(600);
        auto* ownThumb = new CProSliderCtrl(panel, wxID_ANY, wxPoint(20, 54), wxSize(300, 26));
        ownThumb->m_bOwnThumb = 1;
        ownThumb->SetChannelColor(0xB0B0B0);
        ownThumb->SetProgressColor(0xD77800);
        ownThumb->SetThumbColor(0x8A4A00);
        ownThumb->SetRange(0, 3600);
        // Position and progress are equal, so this one shows both at two thirds of their ranges.
        ownThumb->SetPos(2400);
        ownThumb->SetProgressRange(0, 3600);
        ownThumb->SetProgressPos(2400);
        shoot(frame, "slider_progress.png");
    }
    {
        wxFrame* frame = SliderGalleryFrame("Bitmap sliders", wxSize(300, 260));
        auto* backdrop = new CSliderGalleryBackdrop(frame);
        // Lives until the end of the block, so it outlasts the shot that uses its pictures.
        CGalleryScratchFolder scratch("bitmap_slider_gallery_");
        // The playback window's setting: 0..100 at 30, margins 4 and 4.
        const BitmapSliderPictures across = SaveBitmapSliderPictures(scratch, false);
        auto* horizontal = new CBitmapSlider(backdrop, wxID_ANY, wxPoint(20, 20));
        horizontal->SetBitmapChannel(across.channel, across.active, true);
        horizontal->SetBitmapThumb(across.thumb, wxString(), true);
        // The margins match the 4 free pixels at the groove's ends; on the vertical slider below
        // they move to top and bottom.
        horizontal->SetMargin(4, 0, 4, 0);
        horizontal->SetPos(30);
        const BitmapSliderPictures down = SaveBitmapSliderPictures(scratch, true);
        auto* vertical = new CBitmapSlider(backdrop, wxID_ANY, wxPoint(240, 10));
        vertical->SetVertical(true);
        vertical->SetBitmapChannel(down.channel, down.active, true);
        vertical->SetBitmapThumb(down.thumb, wxString(), true);
        vertical->SetMargin(0, 4, 0, 4);
        vertical->SetPos(70);
        shoot(frame, "slider_bitmap.png");
    }
    return shots.Result();
}

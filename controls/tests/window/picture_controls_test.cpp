// The picture controls as real windows: what they paint (read back from the
// painted or captured pixels), the grid selection by mouse, the owner that
// keeps the motion-detection areas, and the zoom viewer's wheel and drag.
#include "controls/dialogs/window_capture.h"
#include "controls/pictures/pic_zoom_ctrl.h"
#include "controls/pictures/st_picture.h"
#include "controls/pictures/st_picture_ex.h"
#include "controls/skin/img_gdiplus.h"
#include "event_pump.h"
#include "window_probes.h"

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

namespace {

const wxColour kPictureLeftRed(200, 30, 30), kPictureRightGreen(30, 160, 40);

// A panel that keeps the motion-detection areas itself.
class AreaOwnerPanel : public wxPanel, public CGridRegionOwner {
public:
    explicit AreaOwnerPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}
    int IsStrategyDone() override { return strategyDone; }
    void DrawRegionOverlay(wxDC& /*dc*/) override { ++areaDraws; }
    void UpdateRegionFromRect(const GridCellRect& cells) override { handedOver.push_back(cells); }

    int strategyDone = 0;
    int areaDraws = 0;
    std::vector<GridCellRect> handedOver;
};

class PictureControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        GdiplusStartupImages();
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp.Path() + "/";
        m_frame = new wxFrame(nullptr, wxID_ANY, "pictures", wxPoint(20, 20), wxSize(460, 360));
        m_panel = new wxPanel(m_frame, wxID_ANY);
        m_owner = new AreaOwnerPanel(m_panel);
        m_owner->SetSize(0, 0, 1, 1);
        m_frame->Show();
    }

    void TearDown() override
    {
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    // Left half kPictureLeftRed, right half kPictureRightGreen.
    wxString TwoColourPicture(int w, int h)
    {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w / 2, h), kPictureLeftRed.Red(), kPictureLeftRed.Green(), kPictureLeftRed.Blue());
        image.SetRGB(wxRect(w / 2, 0, w - w / 2, h), kPictureRightGreen.Red(), kPictureRightGreen.Green(), kPictureRightGreen.Blue());
        const std::string path = m_dir + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
        return wxString::FromUTF8(path);
    }

    static bool Is(const wxImage& image, int x, int y, const wxColour& c, int tolerance = 12)
    {
        return std::abs(image.GetRed(x, y) - c.Red()) <= tolerance &&
               std::abs(image.GetGreen(x, y) - c.Green()) <= tolerance &&
               std::abs(image.GetBlue(x, y) - c.Blue()) <= tolerance;
    }

    static void Wheel(wxWindow* w, int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(w);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        w->ProcessWindowEvent(event);
    }

    // Press, move, release.
    static void Drag(wxWindow* w, wxPoint from, wxPoint to)
    {
        window_test::SendMouse(w, wxEVT_LEFT_DOWN, from.x, from.y, true);
        window_test::SendMouse(w, wxEVT_MOTION, (from.x + to.x) / 2, (from.y + to.y) / 2, true);
        window_test::SendMouse(w, wxEVT_MOTION, to.x, to.y, true);
        window_test::SendMouse(w, wxEVT_LEFT_UP, to.x, to.y, false);
    }

    CStPictureEx* GridPicture(wxWindow* parent)
    {
        auto* grid = new CStPictureEx(parent, wxID_ANY, wxPoint(0, 0), wxSize(330, 270));
        EXPECT_TRUE(grid->LoadPicture(TwoColourPicture(66, 54)));
        grid->ShowGrid();
        window_test::PaintedImage(grid);  // lays the grid out, as the first paint does
        return grid;
    }

    TempFolder m_temp{"picture_ctrl"};
    std::string m_dir;
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    AreaOwnerPanel* m_owner = nullptr;
};

const wxColour kPictureEmptyBlue(0xBF, 0xDB, 0xFF), kPictureGridLine(0x6A, 0x5A, 0xCD), kPictureSelectionBlue(0, 0, 255);

} // namespace

TEST_F(PictureControlsTest, StaticPictureStretchesOverTheWindowOnScreen)
{
    auto* picture = new CStPicture(m_panel, wxID_ANY, wxPoint(10, 10), wxSize(200, 100));
    EXPECT_EQ(picture->GetPictureWidth(), 0);
    // Without a picture: light blue.
    EXPECT_TRUE(Is(window_test::PaintedImage(picture), 100, 50, kPictureEmptyBlue, 0));

    ASSERT_TRUE(picture->LoadPicture(TwoColourPicture(40, 20)));
    EXPECT_EQ(picture->GetPictureWidth(), 40);
    EXPECT_EQ(picture->GetPictureHeight(), 20);
    picture->Update();
    window_test::Pump(100);
    const wxImage screen = CaptureWindowImage(picture);
    ASSERT_TRUE(screen.IsOk());
    ASSERT_EQ(screen.GetSize(), wxSize(200, 100));
    EXPECT_TRUE(Is(screen, 5, 5, kPictureLeftRed));
    EXPECT_TRUE(Is(screen, 90, 95, kPictureLeftRed));
    EXPECT_TRUE(Is(screen, 110, 5, kPictureRightGreen));
    EXPECT_TRUE(Is(screen, 195, 95, kPictureRightGreen));

    // A file that cannot be read leaves the light blue background.
    picture->LoadPicture(wxString::FromUTF8(m_dir + "missing.png"));
    EXPECT_EQ(picture->GetPictureWidth(), 0);
    EXPECT_TRUE(Is(window_test::PaintedImage(picture), 100, 50, kPictureEmptyBlue, 0));
}

TEST_F(PictureControlsTest, GridLinesLeaveTheOuterRingFree)
{
    CStPictureEx* grid = GridPicture(m_panel);
    const wxImage image = window_test::PaintedImage(grid);
    EXPECT_TRUE(Is(image, 90, 100, kPictureGridLine, 0));   // an inner vertical line
    EXPECT_TRUE(Is(image, 100, 60, kPictureGridLine, 0));   // an inner horizontal line
    EXPECT_TRUE(Is(image, 15, 30, kPictureLeftRed));        // no line in the ring
    EXPECT_TRUE(Is(image, 90, 255, kPictureLeftRed));
    EXPECT_TRUE(Is(image, 315, 90, kPictureRightGreen));
    EXPECT_TRUE(Is(image, 100, 100, kPictureLeftRed));      // inside a cell

    grid->SetGridRows(2);
    const wxImage noLines = window_test::PaintedImage(grid);
    EXPECT_TRUE(Is(noLines, 90, 100, kPictureLeftRed));
    EXPECT_EQ(grid->GetGrid().cellHeight, 135);
}

TEST_F(PictureControlsTest, ClickSelectsTheCellAndDragsAreClampedToTheInnerCells)
{
    CStPictureEx* grid = GridPicture(m_panel);
    // No owner: the control fills the selection itself.
    window_test::SendMouse(grid, wxEVT_LEFT_DOWN, 95, 95, true);
    window_test::SendMouse(grid, wxEVT_LEFT_UP, 95, 95, false);
    ASSERT_TRUE(grid->HasSelection());
    wxImage image = window_test::PaintedImage(grid);
    EXPECT_EQ(grid->m_selected, (GridCellRange{3, 3, 3, 3}));
    EXPECT_TRUE(Is(image, 91, 91, kPictureSelectionBlue, 0));
    EXPECT_TRUE(Is(image, 119, 119, kPictureSelectionBlue, 0));
    EXPECT_FALSE(Is(image, 125, 100, kPictureSelectionBlue, 0));

    // While dragging: the dashed green frame, no fill of the old selection.
    window_test::SendMouse(grid, wxEVT_LEFT_DOWN, 5, 5, true);
    window_test::SendMouse(grid, wxEVT_MOTION, 150, 200, true);
    EXPECT_TRUE(grid->IsDragging());
    image = window_test::PaintedImage(grid);
    int green = 0;
    for (int y = 5; y <= 200; ++y)
        green += Is(image, 5, y, wxColour(0, 255, 0), 0) ? 1 : 0;
    EXPECT_GT(green, 60);
    EXPECT_LT(green, 196);  // dashed
    EXPECT_FALSE(Is(image, 100, 100, kPictureSelectionBlue, 0));

    // Released inside after a press in the outer ring: accepted, clamped.
    window_test::SendMouse(grid, wxEVT_LEFT_UP, 150, 200, false);
    EXPECT_FALSE(grid->IsDragging());
    image = window_test::PaintedImage(grid);
    EXPECT_EQ(grid->m_selected, (GridCellRange{1, 1, 6, 4}));
    EXPECT_TRUE(Is(image, 31, 31, kPictureSelectionBlue, 0));
    EXPECT_TRUE(Is(image, 149, 209, kPictureSelectionBlue, 0));
    EXPECT_FALSE(Is(image, 31, 215, kPictureSelectionBlue, 0));
    EXPECT_FALSE(Is(image, 15, 100, kPictureSelectionBlue, 0));
}

TEST_F(PictureControlsTest, DragOutsideTheGridEndsTheDragAndKeepsTheSelection)
{
    CStPictureEx* grid = GridPicture(m_panel);
    Drag(grid, {95, 95}, {95, 95});
    window_test::PaintedImage(grid);
    ASSERT_EQ(grid->m_selected, (GridCellRange{3, 3, 3, 3}));
    // A drag along the outer ring only commits nothing...
    Drag(grid, {5, 5}, {5, 250});
    // ...and is over: the selection shows again.
    EXPECT_FALSE(grid->IsDragging());
    const wxImage image = window_test::PaintedImage(grid);
    EXPECT_TRUE(Is(image, 100, 100, kPictureSelectionBlue, 0));
    EXPECT_EQ(grid->m_selected, (GridCellRange{3, 3, 3, 3}));
}

TEST_F(PictureControlsTest, OwnerThatKeepsTheAreasGetsEachSelectionOnce)
{
    CStPictureEx* grid = GridPicture(m_owner);
    m_owner->SetSize(0, 0, 340, 280);
    Drag(grid, {95, 65}, {200, 150});
    window_test::PaintedImage(grid);
    window_test::PaintedImage(grid);
    ASSERT_EQ(m_owner->handedOver.size(), 1u);
    EXPECT_EQ(m_owner->handedOver[0], (GridCellRect{3, 2, 6, 5}));
    // The owner draws its areas; the control fills nothing.
    EXPECT_GE(m_owner->areaDraws, 2);
    EXPECT_FALSE(Is(window_test::PaintedImage(grid), 150, 100, kPictureSelectionBlue, 0));

    // The next selection is handed over once too.
    Drag(grid, {95, 95}, {95, 95});
    window_test::PaintedImage(grid);
    window_test::PaintedImage(grid);
    ASSERT_EQ(m_owner->handedOver.size(), 2u);
    EXPECT_EQ(m_owner->handedOver[1], (GridCellRect{3, 3, 3, 3}));

    // Skipped once: only the grid, no areas.
    const int draws = m_owner->areaDraws;
    grid->SkipOverlayOnce();
    window_test::PaintedImage(grid);
    EXPECT_EQ(m_owner->areaDraws, draws);
    window_test::PaintedImage(grid);
    EXPECT_EQ(m_owner->areaDraws, draws + 1);

    // Strategy done: the control paints the selection and hands nothing over.
    m_owner->strategyDone = 1;
    const wxImage image = window_test::PaintedImage(grid);
    EXPECT_TRUE(Is(image, 100, 100, kPictureSelectionBlue, 0));
    EXPECT_EQ(m_owner->handedOver.size(), 2u);
    EXPECT_EQ(m_owner->areaDraws, draws + 1);
}

TEST_F(PictureControlsTest, GridWithZeroCountsPaintsAndSelectsNothing)
{
    CStPictureEx* grid = GridPicture(m_panel);
    grid->SetGridRows(0);
    grid->SetGridColumns(0);
    window_test::PaintedImage(grid);
    Drag(grid, {95, 95}, {120, 120});
    EXPECT_FALSE(grid->HasSelection());
    EXPECT_TRUE(Is(window_test::PaintedImage(grid), 100, 100, kPictureLeftRed));
}

TEST_F(PictureControlsTest, ZoomViewerFitsWheelsAndPansWithinTheEdges)
{
    auto* zoom = new CPicZoomCtrl(m_panel, wxID_ANY, wxPoint(10, 10), wxSize(400, 300));
    // Small picture: own size, centred, white around it.
    ASSERT_TRUE(zoom->LoadPicture(TwoColourPicture(100, 50)));
    EXPECT_DOUBLE_EQ(zoom->GetZoom(), 1.0);
    wxImage image = window_test::PaintedImage(zoom);
    EXPECT_TRUE(Is(image, 149, 150, *wxWHITE, 0));
    EXPECT_TRUE(Is(image, 151, 130, kPictureLeftRed));
    EXPECT_TRUE(Is(image, 248, 170, kPictureRightGreen));
    EXPECT_TRUE(Is(image, 251, 150, *wxWHITE, 0));

    // Large picture: reduced to the width.
    ASSERT_TRUE(zoom->LoadPicture(TwoColourPicture(1600, 800)));
    EXPECT_DOUBLE_EQ(zoom->GetZoom(), 0.25);
    image = window_test::PaintedImage(zoom);
    EXPECT_TRUE(Is(image, 200, 40, *wxWHITE, 0));
    EXPECT_TRUE(Is(image, 2, 60, kPictureLeftRed));
    EXPECT_TRUE(Is(image, 397, 240, kPictureRightGreen));

    // Turns under a notch do nothing; two notches zoom by 1.44.
    Wheel(zoom, 60);
    EXPECT_DOUBLE_EQ(zoom->GetZoom(), 0.25);
    Wheel(zoom, 240);
    EXPECT_NEAR(zoom->GetZoom(), 0.36, 1e-9);
    Wheel(zoom, 240);
    EXPECT_NEAR(zoom->GetZoom(), 0.5184, 1e-9);
    // 829 x 414 in 400 x 300: gaps -214 and -57.
    EXPECT_EQ(zoom->PictureRect(), wxRect(-214, -57, 829, 414));

    // Dragging pans...
    window_test::SendMouse(zoom, wxEVT_LEFT_DOWN, 100, 100, true);
    EXPECT_TRUE(zoom->IsDragging());
    window_test::SendMouse(zoom, wxEVT_MOTION, 130, 110, true);
    EXPECT_EQ(zoom->GetPanOffset(), wxPoint(30, 10));
    EXPECT_EQ(zoom->PictureRect(), wxRect(-184, -47, 829, 414));
    // ... a move with another button or key held does not...
    wxMouseEvent shifted(wxEVT_MOTION);
    shifted.m_x = 200;
    shifted.m_y = 200;
    shifted.m_leftDown = true;
    shifted.m_shiftDown = true;
    zoom->ProcessWindowEvent(shifted);
    EXPECT_EQ(zoom->GetPanOffset(), wxPoint(30, 10));
    // ... and the picture stops at its edges.
    window_test::SendMouse(zoom, wxEVT_MOTION, 900, 900, true);
    EXPECT_EQ(zoom->PictureRect(), wxRect(0, 0, 829, 414));
    EXPECT_EQ(zoom->GetPanOffset(), wxPoint(214, 57));
    window_test::SendMouse(zoom, wxEVT_LEFT_UP, 900, 900, false);
    EXPECT_FALSE(zoom->IsDragging());
    EXPECT_FALSE(zoom->HasCapture());
    image = window_test::PaintedImage(zoom);
    EXPECT_TRUE(Is(image, 0, 0, kPictureLeftRed));

    // An undecodable file: nothing but white.
    const std::string broken = m_dir + "broken.png";
    FILE* f = std::fopen(broken.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    zoom->LoadPicture(wxString::FromUTF8(broken));
    image = window_test::PaintedImage(zoom);
    EXPECT_TRUE(Is(image, 0, 0, *wxWHITE, 0));
    EXPECT_TRUE(Is(image, 200, 150, *wxWHITE, 0));
}

TEST_F(PictureControlsTest, ZoomViewerStopsAtItsLargestZoomAndScalesOnlyWhatShows)
{
    auto* zoom = new CPicZoomCtrl(m_panel, wxID_ANY, wxPoint(10, 10), wxSize(400, 300));
    ASSERT_TRUE(zoom->LoadPicture(TwoColourPicture(1600, 800)));
    ASSERT_DOUBLE_EQ(zoom->GetZoom(), 0.25);
    // Twenty notches would make 9.58; the zoom stops at eight times.
    for (int notch = 0; notch < 20; ++notch)
        Wheel(zoom, 120);
    ASSERT_DOUBLE_EQ(zoom->GetZoom(), 8.0);
    // 12800 x 6400, centred: the halves meet in the middle of the window.
    EXPECT_EQ(zoom->PictureRect(), wxRect(-6200, -3050, 12800, 6400));
    wxImage image = window_test::PaintedImage(zoom);
    EXPECT_TRUE(Is(image, 0, 0, kPictureLeftRed));
    EXPECT_TRUE(Is(image, 190, 150, kPictureLeftRed));
    EXPECT_TRUE(Is(image, 210, 150, kPictureRightGreen));
    EXPECT_TRUE(Is(image, 399, 299, kPictureRightGreen));
    const auto& picture = dynamic_cast<const CImgGdiPlus&>(zoom->GetPicture());
    EXPECT_LE(picture.GetCachedSize().x, 400);
    EXPECT_LE(picture.GetCachedSize().y, 300);

    // Panned to the right edge: the picture's right end at the window's.
    window_test::SendMouse(zoom, wxEVT_LEFT_DOWN, 300, 100, true);
    window_test::SendMouse(zoom, wxEVT_MOTION, -30000, 100, true);
    window_test::SendMouse(zoom, wxEVT_LEFT_UP, -30000, 100, false);
    EXPECT_EQ(zoom->PictureRect(), wxRect(400 - 12800, -3050, 12800, 6400));
    image = window_test::PaintedImage(zoom);
    EXPECT_TRUE(Is(image, 0, 150, kPictureRightGreen));
    EXPECT_TRUE(Is(image, 399, 150, kPictureRightGreen));
    EXPECT_LE(picture.GetCachedSize().x, 400);

    // More notches change nothing; one back down leaves the largest zoom.
    Wheel(zoom, 240);
    EXPECT_DOUBLE_EQ(zoom->GetZoom(), 8.0);
    Wheel(zoom, -120);
    EXPECT_NEAR(zoom->GetZoom(), 8.0 / 1.2, 1e-9);
}

// Gallery pages of the layout and printing family: a settings page laid out
// in rows with one row hidden, and the print preview of a snapshot page.
#include "controls/gallery/gallery_families.h"

#include "controls/gallery/gallery_shots.h"
#include "controls/layout/ctrl_row.h"
#include "controls/layout/dlg_row_layout.h"
#include "controls/printing/print_wnd.h"
#include "controls/skin/colorref.h"
#include "controls/skin/draw_helpers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/print.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A device's upload settings: four rows, the proxy row hidden because the
// proxy is switched off, and the dialog's buttons along the bottom.
class CLayoutGallerySettings : public wxFrame {
public:
    // The order of the steps matters: the controls must exist before Arrange looks them up by id,
    // and the page needs its final size before the button row is measured against it. The windows
    // are plain news because each parent window deletes its children.
    CLayoutGallerySettings()
        : wxFrame(nullptr, wxID_ANY, "Upload settings", wxPoint(40, 40), wxSize(420, 260), wxBORDER_NONE)
    {
        auto* page = new wxPanel(this, wxID_ANY);
        page->SetBackgroundColour(wxColour(245, 246, 248));
        new wxStaticText(page, 101, "Server address", wxDefaultPosition, wxSize(110, 22));
        new wxTextCtrl(page, 102, "203.0.113.24", wxDefaultPosition, wxSize(180, 28));
        new wxStaticText(page, 201, "Port", wxDefaultPosition, wxSize(110, 22));
        new wxTextCtrl(page, 202, "6605", wxDefaultPosition, wxSize(80, 28));
        new wxCheckBox(page, 301, "Use a proxy", wxDefaultPosition, wxSize(120, 22));
        new wxStaticText(page, 401, "Proxy address", wxDefaultPosition, wxSize(110, 22));
        new wxTextCtrl(page, 402, "", wxDefaultPosition, wxSize(180, 28));
        new wxStaticText(page, 501, "Upload interval", wxDefaultPosition, wxSize(110, 22));
        auto* interval = new wxChoice(page, 502, wxDefaultPosition, wxSize(120, 28));
        interval->Append({"10 seconds", "30 seconds", "1 minute"});
        interval->SetSelection(1);
        auto* ok = new wxButton(page, wxID_OK, "OK", wxDefaultPosition, wxSize(80, 28));
        auto* cancel = new wxButton(page, wxID_CANCEL, "Cancel", wxDefaultPosition, wxSize(80, 28));

        m_layout.m_pParent = page;
        m_layout.m_nStartX = 20;
        m_layout.m_nStartY = 0;
        // A second id of 0 marks a row with a single control.
        const int rows[][2] = {{101, 102}, {201, 202}, {301, 0}, {401, 402}, {501, 502}};
        for (int row = 0; row < 5; ++row) {
            // As the row's first entry, this gap of 14 becomes the space above the row; the 10 of
            // the second entry is the horizontal distance to the label.
            m_layout.AddCtrl(row, rows[row][0], 14);
            if (rows[row][1])
                m_layout.AddCtrl(row, rows[row][1], 10);
        }
        // Must come before Arrange, which leaves out hidden entries; otherwise the proxy row would
        // leave an empty band.
        m_layout.ShowRow(3, kRowShowHide);
        // With the sizes asked for above, row 0 is 28 tall and centred at 0 + 14 + 14 = 28, and
        // row 1 starts from y 42, centred at 70. Row 2 is 22 tall, so y goes from 84 to 120. Row 3
        // adds nothing, and row 4 is centred at 120 + 14 + 14 = 148.
        m_layout.Arrange();
        // The buttons are placed from the page's client size, so the page has to fill the frame
        // first.
        page->SetSize(GetClientSize());
        // In a client area of 420 by 260 the row is 80 + 5 + 80 = 165 wide and starts at 420 - 20
        // - 165 = 235, with its bottom edge at 250.
        ArrangeCtrlsInRow(page, 2, kRowAlignRight, 10, 5, 20, ok, cancel);
    }

private:
    CDlgRowLayout m_layout;
};

// A snapshot page as the snapshot dialog prints it: title, picture, details.
class CLayoutGallerySnapshotPage : public CPrintPageOwner {
public:
    // Draws from top to bottom with y as the running position: each block moves y past itself
    // before the next one starts. Lengths are written in unscaled units and multiplied by the
    // factor of their axis, so an xFactor of 2.5 turns the margin of 40 into 100 device pixels.
    int PrintPage(int, wxDC& dc, const wxRect& rect, double xFactor, double yFactor) override
    {
        const int margin = static_cast<int>(40 * xFactor);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.SetTextForeground(*wxBLACK);
        wxFont title(wxFontInfo().Family(wxFONTFAMILY_SWISS).Bold());
        // A width of 0 leaves the character width to the font, so that just the height is scaled.
        title.SetPixelSize(wxSize(0, static_cast<int>(22 * yFactor)));
        dc.SetFont(title);
        const wxString text = "Snapshot";
        // Measured after SetFont, because the extent depends on the font selected in the dc;
        // centring and the next y both use it.
        const wxSize extent = dc.GetTextExtent(text);
        int y = static_cast<int>(30 * yFactor);
        dc.DrawText(text, rect.x + (rect.width - extent.x) / 2, y);
        y += extent.y + static_cast<int>(16 * yFactor);

        // The height follows from the width at 16:9, not from the page height: a rect 800 wide
        // with a margin of 40 gives a picture of 720 by 405.
        const wxRect picture(rect.x + margin, y, rect.width - 2 * margin, (rect.width - 2 * margin) * 9 / 16);
        FillGradientV(dc, picture, FromWxColour(wxColour(70, 120, 180)), FromWxColour(wxColour(190, 210, 230)));
        // A factor below 1 would truncate to a pen width of 0, so the width is held at 1 or more.
        dc.SetPen(wxPen(wxColour(60, 60, 60), std::max(1, static_cast<int>(xFactor))));
        dc.SetBrush(wxBrush(wxColour(40, 40, 48)));
        // A fifth of the width stays free on both sides, which centres the block: in a 720 by 405
        // picture it starts 144 in and 202 down and measures 432 by 135.
        dc.DrawRectangle(picture.x + picture.width / 5, picture.y + picture.height / 2,
                         picture.width * 3 / 5, picture.height / 3);
        // The outline is drawn last, over the gradient and the block; without the transparent
        // brush it would fill the picture with the dark colour.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(picture);
        y = picture.GetBottom() + static_cast<int>(20 * yFactor);

        wxFont details(wxFontInfo().FaceName("Tahoma"));
        details.SetPixelSize(wxSize(0, static_cast<int>(13 * yFactor)));
        dc.SetFont(details);
        for (const char* line : {"Vehicle: Bus 12 (A-3417)", "Channel: 2  Front door",
                                 "Time: 2026-05-28 20:26:40", "Position: 22.54213 N, 114.05791 E",
                                 "Speed: 36 km/h"}) {
            dc.DrawText(line, picture.x, y);
            y += static_cast<int>(20 * yFactor);
        }
        return 1;
    }
};

} // namespace

// Returns false before creating a window when the folder is not ready. After that both pages are
// attempted, and the shots object gathers the result, so a preview that fails still leaves the
// settings picture taken.
bool SaveLayoutPrintGalleryScreenshots(const std::string& folder, std::vector<std::string>& written)
{
    CGalleryShots shots(folder, written);
    if (!shots.FolderReady())
        return false;

    {
        auto* settings = new CLayoutGallerySettings();
        shots.ShootAndHide(settings, "layout_settings_rows.png");
        // Destroy, not delete, because a frame may still have events pending.
        settings->Destroy();
    }
    {
        // The preview frame and its printout go at the next idle time, after this block.
        static CLayoutGallerySnapshotPage page;
        static CPrintWnd print;
        print.SetOwner(&page);
        wxPrintData data;
        data.SetPaperId(wxPAPER_A4);
        // The preview takes ownership of the printout, hence the release. The null second printout
        // means that the preview cannot start a real print job.
        auto* preview = new wxPrintPreview(print.MakePrintout().release(), nullptr, &data);
        // No frame owns the preview yet on this path, so it has to be deleted here; otherwise the
        // frame deletes it.
        if (!preview->IsOk()) {
            delete preview;
            shots.Fail();
        } else {
            auto* frame = new wxPreviewFrame(preview, nullptr, "Print preview", wxPoint(40, 40), wxSize(520, 640),
                                             wxDEFAULT_FRAME_STYLE);
            // Builds the canvas and the control bar, so it must run before the frame is shown.
            // Non-modal leaves the program's other windows enabled.
            frame->InitializeWithModality(wxPreviewFrame_NonModal);
            shots.ShootAndHide(frame, "print_preview.png");
            frame->Destroy();
        }
        GallerySettle(50);
    }
    return shots.Result();
}

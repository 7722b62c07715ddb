// The gallery pages of the picture dialog, the group box and the colour
// picker.
#include "controls/dialogs/skin_png_dlg.h"
#include "controls/gallery/gallery_families.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/pickers/color_palette_wnd.h"
#include "controls/pickers/color_picker.h"
#include "controls/skin/cx_button.h"
#include "controls/window/message_window.h"
#include "controls/theme/x_group_box.h"

#include <cmath>

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// A login-style picture: a dark blue gradient with a light band.
std::unique_ptr<CImgBase> ThemeGalleryPicture(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Runs from 0 in the top row to just under 1 in the last, so red goes from 20 to
            // almost 50. At a height of 220 the band covers rows 74 to 76, since 220 / 3 is 73 in
            // whole numbers.
            const double f = static_cast<double>(y) / height;
            const bool band = y > height / 3 && y < height / 3 + 4;
            image.SetRGB(x, y, static_cast<unsigned char>(band ? 230 : 20 + 30 * f),
                         static_cast<unsigned char>(band ? 240 : 60 + 60 * f),
                         static_cast<unsigned char>(band ? 250 : 120 + 90 * f));
        }
    }
    // The picture goes through PNG bytes in memory because CImgBase is filled from encoded data,
    // not from a wxImage.
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    // Sized from the stream first, since CopyTo() writes into memory that must already be there.
    std::vector<unsigned char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    std::unique_ptr<CImgBase> picture = CreateImage(1);
    picture->LoadFromMemory(bytes.data(), bytes.size());
    return picture;
}

// A sample login dialog that owns its background picture, while the base class is handed only a
// bare pointer to it. Replacing m_picture therefore calls for another SetSkinImage().
class CThemeGalleryLoginDlg : public CSkinPngDlg {
public:
    explicit CThemeGalleryLoginDlg(std::unique_ptr<CImgBase> picture)
        : CSkinPngDlg(nullptr, wxID_ANY, wxSize(360, 220)), m_picture(std::move(picture))
    {
        // Uses the member because the parameter was emptied by the move in the initializer list.
        SetSkinImage(m_picture.get());
        // The controls are created with new and never deleted here: the parent window destroys its
        // children.
        new wxTextCtrl(this, wxID_ANY, "operator01", wxPoint(140, 100), wxSize(150, 24));
        new wxTextCtrl(this, wxID_ANY, "", wxPoint(140, 132), wxSize(150, 24), wxTE_PASSWORD);
        auto* login = new CCxButton(this, 1, "", wxPoint(140, 172));
        login->SetImages();
        login->SetButtonText("Login");
        // Cancel starts 10 pixels after Login's right edge. Login's width is read only now, after
        // its images and text are set.
        auto* cancel = new CCxButton(this, 2, "", wxPoint(140 + login->GetSize().x + 10, 172));
        cancel->SetImages();
        cancel->SetButtonText("Cancel");
        // Comes last, when both buttons exist as children of the dialog.
        m_tip.AttachToButtons(this);
    }

protected:
    // The labels sit 4 pixels below the top of their text fields, 104 against 100 and 136 against
    // 132; move both together. The heading's larger bold font is replaced before the labels are
    // drawn.
    void DrawExtra(wxDC& dc) override
    {
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(GetFont().Bold().Scaled(1.4f));
        dc.DrawText("Vehicle Monitoring", 20, 24);
        dc.SetFont(GetFont());
        dc.DrawText("User", 60, 104);
        dc.DrawText("Password", 60, 136);
    }

private:
    std::unique_ptr<CImgBase> m_picture;
};

} // namespace

// Each block builds one window, shows it, takes its picture and destroys it, so the pages do not
// depend on each other. An unusable folder ends the run before any window is made; otherwise the
// result is asked for once, at the end.
bool SaveThemePickerGalleryScreenshots(const std::string& folder, std::vector<std::string>& written)
{
    CGalleryShots shots(folder, written);
    if (!shots.FolderReady())
        return false;
    // Done before ThemeGalleryPicture() creates and decodes the first image.
    GdiplusStartupImages();

    {
        auto* dialog = new CThemeGalleryLoginDlg(ThemeGalleryPicture(360, 220));
        dialog->Show();
        shots.Shoot(dialog, "picture_dialog.png");
        // Destroy() rather than delete, because a top-level window may still have events waiting
        // and is deleted later.
        dialog->Destroy();
    }
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Group box", wxDefaultPosition, wxSize(360, 220));
        auto* panel = new wxPanel(frame);
        panel->SetBackgroundColour(wxColour(240, 240, 240));
        auto* box = new CXGroupBox(panel, wxID_ANY, "Search conditions", wxPoint(10, 10), wxSize(330, 90));
        box->SetBkColor(MakeColorRef(240, 240, 240));
        new wxStaticText(panel, wxID_ANY, "Vehicle: B-12345   Channel: 1", wxPoint(24, 44));
        auto* flat = new CXGroupBox(panel, wxID_ANY, "Playback", wxPoint(10, 110), wxSize(330, 60));
        // The setters return the box itself, which lets the calls be chained.
        flat->SetBkColor(MakeColorRef(240, 240, 240)).SetBorderStyle(CXGroupBox::kBorderFlat, false);
        flat->SetBorderColor(0x808080, false).SetTextColor(0xA95936, false);
        frame->Show();
        shots.Shoot(frame, "group_box.png");
        frame->Destroy();
    }
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Colour picker", wxPoint(40, 40), wxSize(240, 60));
        // The owner hears of the colour by message.
        auto* panel = new wnd::CMessageWindowT<wxPanel>(frame);
        new wxStaticText(panel, wxID_ANY, "Marker colour", wxPoint(10, 14));
        auto* picker = new CColorPicker(panel, 1004, wxPoint(110, 10), wxSize(40, 20));
        picker->SetColor(MakeColorRef(0, 153, 255));
        frame->Show();
        // Lets events that are already queued run, so that their effect is in the picture.
        wxTheApp->ProcessPendingEvents();
        shots.Shoot(frame, "color_picker.png");
        picker->OpenPalette();
        CColorPaletteWnd* palette = picker->GetPalette();
        if (palette) {
            // A cell under the pointer: its focus and preview.
            SharedColorPaletteState().focusedCell = 3 + 19 * 4;
            // The index set above is 3 + 19 * 4 = 79, the same cell as the arguments 3 and 4 here
            // with 19 cells to a row. Both must name one cell, or the focus and the preview would
            // disagree.
            SharedColorPaletteState().hover = color_palette::CellColor(3, 4);
            // The state was changed directly, without a mouse event, so the palette has to be told
            // to repaint.
            palette->Refresh();
            shots.Shoot(palette, "color_picker_open.png");
        } else {
            // A palette that did not open counts as a failed picture instead of being passed over.
            shots.Fail();
        }
        picker->ClosePalette();
        // This state is shared and outlives the palette, so the forced focus is cleared for the
        // next one.
        SharedColorPaletteState().focusedCell = -1;
        frame->Destroy();
    }
    // Gives the windows queued by Destroy() a chance to be deleted before the function returns.
    wxTheApp->ProcessPendingEvents();
    return shots.Result();
}

/*
 * Draws small pictures with a graphics context and keeps them as bitmaps, so that painting many
 * vehicles costs one drawing per distinct look. Vehicle and TrackPoint work out a table entry,
 * fill it on first use and return a reference into the table. SharedIcons hands the same set to
 * every caller, and nothing here takes a lock.
 */
#include "components/libmapview/view/vehicle_icons.h"

#include "components/libmapview/mapview_map.h"

#include <cmath>
#include <memory>
#include <numbers>

#include <wx/graphics.h>
#include <wx/image.h>

namespace mapview {

namespace {

constexpr int kImageSlots = 13; // images 0..11, and one for the rest

// Images 4 to 7 keep slots of their own although they share the default colour; values such as -1
// or 255 go to slot 12.
int ImageSlot(int image)
{
    return image >= 0 && image <= 11 ? image : 12;
}

wxImage ClearImage(int size)
{
    wxImage image(size, size);
    // The new alpha channel starts opaque, so it is filled with zeros to make the background
    // transparent.
    image.InitAlpha();
    std::fill(image.GetAlpha(), image.GetAlpha() + size * size, 0);
    return image;
}

wxBitmap DrawVehicle(int family, const wxColour& fill, int step)
{
    const int size = VehicleIcons::kSize;
    wxImage image = ClearImage(size);
    {
        // The drawing is sure to be in the image only once the context is destroyed, hence the
        // inner scope before the bitmap is made.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        // Moving the origin to the centre before rotating makes the shape turn about its own
        // middle. The paths below are centred on (0, 0) and face up.
        gc->Translate(size / 2.0, size / 2.0);
        // One step is 22.5 degrees clockwise, so step 4 points right.
        gc->Rotate(step * std::numbers::pi / 8.0);
        wxGraphicsPath body = gc->CreatePath();
        switch (family) {
        case 1: // a truck: long box with a narrow cab
            body.MoveToPoint(-4, -10);
            body.AddLineToPoint(4, -10);
            body.AddLineToPoint(6, -6);
            body.AddLineToPoint(6, 10);
            body.AddLineToPoint(-6, 10);
            body.AddLineToPoint(-6, -6);
            body.CloseSubpath();
            break;
        case 2: // a bus: a long rounded box
            body.AddRoundedRectangle(-5, -10, 10, 20, 3);
            body.MoveToPoint(-3, -10);
            body.AddLineToPoint(0, -11.5);
            body.AddLineToPoint(3, -10);
            body.CloseSubpath();
            break;
        default: // a car: a pointed arrow
            body.MoveToPoint(0, -10);
            body.AddLineToPoint(7, 8);
            body.AddLineToPoint(0, 4);
            body.AddLineToPoint(-7, 8);
            body.CloseSubpath();
            break;
        }
        gc->SetBrush(wxBrush(fill));
        gc->SetPen(wxPen(wxColour(30, 30, 30), 1.2));
        gc->DrawPath(body);
        // The arrow of family 0 shows its heading by its shape; the other two get a white strip
        // near the front end.
        if (family != 0) {
            // The front, so that the heading shows.
            gc->SetBrush(wxBrush(wxColour(255, 255, 255)));
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->DrawRectangle(-3, -8, 6, 3);
        }
    }
    return wxBitmap(image);
}

wxBitmap DrawPoint(const wxColour& fill, const wxString& letter)
{
    const int size = VehicleIcons::kSize;
    wxImage image = ClearImage(size);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        gc->SetBrush(wxBrush(fill));
        gc->SetPen(wxPen(wxColour(255, 255, 255), 2));
        // The inset of 2 leaves room for the outline, which reaches 1 pixel beyond the ellipse.
        gc->DrawEllipse(2, 2, size - 4, size - 4);
        gc->SetFont(wxFont(wxFontInfo(9).Bold()), wxColour(255, 255, 255));
        double w = 0, h = 0;
        gc->GetTextExtent(letter, &w, &h);
        gc->DrawText(letter, (size - w) / 2.0, (size - h) / 2.0);
    }
    return wxBitmap(image);
}

} // namespace

wxColour MapImageColour(int image)
{
    switch (image) {
    case 0: return wxColour(0x2E, 0xA0, 0x43);
    case 1: return wxColour(0x90, 0x90, 0x90);
    case 2: return wxColour(0xC8, 0xA0, 0x28);
    case 3: return wxColour(0xE0, 0x30, 0x30);
    case 8: return wxColour(0xD0, 0x20, 0x80);
    case 9: return wxColour(0x30, 0x80, 0xE0);
    case 10: return wxColour(0x30, 0x40, 0x90);
    case 11: return wxColour(0xF0, 0x80, 0x20);
    default: return wxColour(0x20, 0x90, 0x90);
    }
}

const wxBitmap& VehicleIcons::Vehicle(int icon, int image, int step)
{
    // Sized once, to 3 * 13 * 16 = 624 entries, and not resized again, so references returned
    // earlier stay valid.
    if (m_vehicles.empty())
        m_vehicles.resize(static_cast<size_t>(kFamilies) * kImageSlots * 16);
    // The sign is dropped first, because the remainder of a negative number would be negative: -4
    // gives family 1.
    const int family = (icon < 0 ? -icon : icon) % kFamilies;
    const int slot = ImageSlot(image);
    // Icon 5, image 3 and step 4 give (2 * 13 + 3) * 16 + 4 = 468. The mask wraps steps, so 17
    // becomes 1 and -1 becomes 15.
    const size_t index = (static_cast<size_t>(family) * kImageSlots + slot) * 16 + (step & 15);
    wxBitmap& bitmap = m_vehicles[index];
    // Slot 12 is drawn with image -1, which has no colour of its own and so gets the default one.
    if (!bitmap.IsOk())
        bitmap = DrawVehicle(family, MapImageColour(slot == 12 ? -1 : slot), step & 15);
    return bitmap;
}

const wxBitmap& VehicleIcons::TrackPoint(int kind)
{
    // Static, so that the reference returned for a kind without a picture stays valid.
    static const wxBitmap none;
    if (kind < 0 || kind >= static_cast<int>(m_points.size()))
        return none;
    wxBitmap& bitmap = m_points[kind];
    if (bitmap.IsOk())
        return bitmap;
    switch (kind) {
    case MAP_TRACK_ALARM: bitmap = DrawPoint(wxColour(0xE0, 0x30, 0x30), "!"); break;
    case MAP_TRACK_PARKED: bitmap = DrawPoint(wxColour(0x30, 0x60, 0xC0), "P"); break;
    case MAP_TRACK_START: bitmap = DrawPoint(wxColour(0x2E, 0xA0, 0x43), "S"); break;
    case MAP_TRACK_END: bitmap = DrawPoint(wxColour(0xB0, 0x20, 0x20), "E"); break;
    default: return none;
    }
    return bitmap;
}

VehicleIcons& SharedIcons()
{
    // Not deleted, so no bitmap is destroyed during static destruction at exit.
    static VehicleIcons* icons = new VehicleIcons; // bitmaps outlive no toolkit
    return *icons;
}

} // namespace mapview

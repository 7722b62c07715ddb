/*
 * Loads pictures through wxImage and draws them scaled, keeping the last scaled bitmap for
 * repeated paints. A load first drops the old picture and its bitmap, then makes sure the decoders
 * are registered, then decodes. Draw limits the work to the part of the target that can show, and
 * calls ScalePart when that is less than the whole. The handler list belongs to the whole process,
 * so registering and removing handlers goes through one lock.
 */
#include "controls/skin/img_gdiplus.h"

#include "base/log_writer.h"
#include "controls/skin/picture_cache.h"

#include <algorithm>
#include <mutex>

#include <wx/dc.h>
#include <wx/imagbmp.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

std::mutex g_handlerLock;
std::vector<wxString> g_addedHandlers;  // names; the handlers belong to wxImage's list

// The caller holds g_handlerLock, because the lookup, the registration and the name list must
// change together. Handlers that someone else registered are not recorded, so shutdown leaves them
// in place.
template <class Handler>
void AddMissing(wxBitmapType type)
{
    if (wxImage::FindHandler(type))
        return;
    auto* handler = new Handler;
    wxImage::AddHandler(handler);
    g_addedHandlers.push_back(handler->GetName());
}

} // namespace

void GdiplusStartupImages()
{
    std::lock_guard<std::mutex> lock(g_handlerLock);
    AddMissing<wxPNGHandler>(wxBITMAP_TYPE_PNG);
    AddMissing<wxJPEGHandler>(wxBITMAP_TYPE_JPEG);
    AddMissing<wxGIFHandler>(wxBITMAP_TYPE_GIF);
    AddMissing<wxBMPHandler>(wxBITMAP_TYPE_BMP);
}

void GdiplusShutdownImages()
{
    std::lock_guard<std::mutex> lock(g_handlerLock);
    for (const wxString& name : g_addedHandlers)
        wxImage::RemoveHandler(name);  // deletes the handler
    // With the list emptied, a later load can register the handlers again and a second shutdown
    // removes nothing.
    g_addedHandlers.clear();
}

std::unique_ptr<CImgBase> CreateImage(int type)
{
    if (type == 1)
        return std::make_unique<CImgGdiPlus>();
    return nullptr;
}

CImgGdiPlus::CImgGdiPlus() = default;

CImgGdiPlus::~CImgGdiPlus() = default;

void CImgGdiPlus::Release()
{
    m_hasImage = false;
    m_image = wxImage();
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    // The bitmap must go with the picture: Draw compares rectangles alone and would otherwise show
    // the old picture at the same place.
    m_cache = wxBitmap();
    m_cacheDest = wxRect();
    m_cachePart = wxRect();
}

bool CImgGdiPlus::LoadFromFile(const wxString& path)
{
    Release();
    GdiplusStartupImages();
    m_image = LoadPictureFile(path); // a bad file is reported by IsLoaded and the log line
    // Set even when decoding failed: this flag says that a load took place, while IsLoaded says
    // whether it gave pixels.
    m_hasImage = true;
    if (!IsLoaded()) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, L"LoadFile %ls FAIL",
                          static_cast<const wchar_t*>(path.wc_str()));
    }
    return true;
}

bool CImgGdiPlus::LoadFromMemory(const void* bytes, size_t count)
{
    Release();
    GdiplusStartupImages();
    if (bytes && count > 0) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        // The copy is made before decoding because the stream reads straight from this buffer.
        // Null or zero-length input skips decoding and ends as an unusable picture.
        m_bytes.assign(p, p + count);
        // Silences wxWidgets' own error messages for undecodable bytes until the end of this
        // block.
        wxLogNull quiet;
        wxMemoryInputStream stream(m_bytes.data(), m_bytes.size());
        m_image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    }
    m_hasImage = true;
    return true;
}

int CImgGdiPlus::GetWidth() const
{
    return m_image.IsOk() ? m_image.GetWidth() : 0;
}

int CImgGdiPlus::GetHeight() const
{
    return m_image.IsOk() ? m_image.GetHeight() : 0;
}

int CImgGdiPlus::GetImageType() const
{
    return IsLoaded() ? 1 : 0;
}

bool CImgGdiPlus::IsLoaded() const
{
    return GetWidth() != 0 && GetHeight() != 0;
}

namespace {

// The part of the device context that can show anything, in its logical
// coordinates: its whole surface cut by the clipping box when there is one.
wxRect ImgVisibleArea(const wxDC& dc)
{
    // The size is in device units, so both corners are converted to match the logical coordinates
    // that Draw is given.
    const wxSize size = dc.GetSize();
    wxRect area(dc.DeviceToLogical(0, 0), dc.DeviceToLogical(size.x, size.y));
    wxCoord cx = 0, cy = 0, cw = 0, ch = 0;
    dc.GetClippingBox(&cx, &cy, &cw, &ch);
    if (cw > 0 && ch > 0)
        area.Intersect(wxRect(cx, cy, cw, ch));
    return area;
}

// One channel of a bilinear sample at (u, v) (source pixel centres at +0.5).
inline unsigned char ImgLerp(unsigned char a, unsigned char b, unsigned char c, unsigned char d, double fx, double fy)
{
    // a and b are the upper pair, c and d the lower. The differences are taken as int, so a
    // falling slope works, and the 0.5 at the end rounds to nearest.
    const double top = a + (b - a) * fx;
    const double bottom = c + (d - c) * fx;
    return static_cast<unsigned char>(top + (bottom - top) * fy + 0.5);
}

} // namespace

wxImage CImgGdiPlus::ScalePart(const wxRect& dest, const wxRect& part) const
{
    // Every pixel of part takes the source point it covers in the picture
    // stretched over dest, sampled bilinearly: the work and the memory follow
    // the part, whatever the size of dest.
    const int pw = m_image.GetWidth(), ph = m_image.GetHeight();
    // The pixels start uncleared because the loops below write each one. Both dest sides must be
    // above zero, as they are divisors here; Draw checks that.
    wxImage out(part.width, part.height, false);
    const bool alpha = m_image.HasAlpha();
    if (alpha)
        out.InitAlpha();
    const unsigned char* src = m_image.GetData();
    const unsigned char* srcAlpha = alpha ? m_image.GetAlpha() : nullptr;
    unsigned char* rgb = out.GetData();
    unsigned char* outAlpha = alpha ? out.GetAlpha() : nullptr;
    const double sx = static_cast<double>(pw) / dest.width;
    const double sy = static_cast<double>(ph) / dest.height;
    // Column positions and weights are the same for each row, so they are worked out once.
    std::vector<int> x0(static_cast<size_t>(part.width)), x1(x0.size());
    std::vector<double> fx(x0.size());
    for (int i = 0; i < part.width; ++i) {
        // The halves align pixel centres. A picture 2 wide stretched to 4 has sx 0.5, giving u
        // -0.25, 0.25, 0.75 and 1.25, clamped to 0, 0.25, 0.75 and 1.
        const double u = std::clamp((part.x + i - dest.x + 0.5) * sx - 0.5, 0.0, pw - 1.0);
        x0[static_cast<size_t>(i)] = static_cast<int>(u);
        // At the last source column the right neighbour is the column itself, which keeps the read
        // inside the picture; y1 does the same for rows.
        x1[static_cast<size_t>(i)] = std::min(x0[static_cast<size_t>(i)] + 1, pw - 1);
        fx[static_cast<size_t>(i)] = u - x0[static_cast<size_t>(i)];
    }
    for (int j = 0; j < part.height; ++j) {
        const double v = std::clamp((part.y + j - dest.y + 0.5) * sy - 0.5, 0.0, ph - 1.0);
        const int y0 = static_cast<int>(v);
        const int y1 = std::min(y0 + 1, ph - 1);
        const double fy = v - y0;
        const size_t row0 = static_cast<size_t>(y0) * pw, row1 = static_cast<size_t>(y1) * pw;
        for (int i = 0; i < part.width; ++i) {
            const size_t k = static_cast<size_t>(i);
            // Pixel indexes of the four neighbours: the colour data has three bytes for each, the
            // alpha data one.
            const size_t a = row0 + x0[k], b = row0 + x1[k], c = row1 + x0[k], d = row1 + x1[k];
            unsigned char* p = rgb + 3 * (static_cast<size_t>(j) * part.width + i);
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = ImgLerp(src[3 * a + ch], src[3 * b + ch], src[3 * c + ch], src[3 * d + ch], fx[k], fy);
            if (alpha)
                outAlpha[static_cast<size_t>(j) * part.width + i] =
                    ImgLerp(srcAlpha[a], srcAlpha[b], srcAlpha[c], srcAlpha[d], fx[k], fy);
        }
    }
    return out;
}

bool CImgGdiPlus::Draw(wxDC& dc, int x, int y, int width, int height)
{
    if (!m_hasImage)
        return false;
    if (!IsLoaded())
        return true;  // an unusable picture draws nothing visible
    if (width == -1)
        width = GetWidth();
    if (height == -1)
        height = GetHeight();
    if (width <= 0 || height <= 0)
        return true;
    const wxRect dest(x, y, width, height);
    const wxRect part = dest.Intersect(ImgVisibleArea(dc));
    if (part.IsEmpty())
        return true;
    // The bitmap is reused while target and visible part are unchanged. The position counts as
    // well as the size, since the part is cut relative to dest.
    if (!m_cache.IsOk() || m_cacheDest != dest || m_cachePart != part) {
        if (part != dest)
            m_cache = wxBitmap(ScalePart(dest, part)); // partly hidden: only what shows is made
        else if (dest.GetSize() == m_image.GetSize())
            m_cache = wxBitmap(m_image);
        else
            m_cache = wxBitmap(m_image.Scale(width, height, wxIMAGE_QUALITY_BILINEAR));
        m_cacheDest = dest;
        m_cachePart = part;
    }
    // The bitmap holds just the visible part, so it goes at part's corner and not at x, y.
    if (m_cache.IsOk())
        dc.DrawBitmap(m_cache, part.x, part.y, true);
    return true;
}

int CImgGdiPlus::DrawToRect(wxDC& dc, const wxRect& rect)
{
    if (m_hasImage)
        Draw(dc, rect.x, rect.y, rect.width, rect.height);
    return 0;
}

bool CImgGdiPlus::SaveAsJpeg(const wxString& path)
{
    if (!IsLoaded())
        return false;
    GdiplusStartupImages();
    if (GetEncoderClsid("image/jpeg", nullptr) < 0)
        return false;
    // The quality option is set on a copy, so the held picture keeps its own options.
    wxImage copy = m_image.Copy();
    copy.SetOption(wxIMAGE_OPTION_QUALITY, 100);
    wxLogNull quiet;
    return copy.SaveFile(path, wxBITMAP_TYPE_JPEG);
}

int CImgGdiPlus::GetEncoderClsid(const wxString& mimeType, int* typeOut)
{
    int index = 0;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext(), ++index) {
        const auto* handler = static_cast<const wxImageHandler*>(node->GetData());
        // An exact comparison and the first match wins. Without a match typeOut is left untouched.
        if (handler->GetMimeType() == mimeType) {
            if (typeOut)
                *typeOut = static_cast<int>(handler->GetType());
            return index;
        }
    }
    return -1;
}

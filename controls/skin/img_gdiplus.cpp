#include "controls/skin/img_gdiplus.h"

#include "base/log_writer.h"

#include <mutex>

#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/imagbmp.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

std::mutex g_handlerLock;
std::vector<wxString> g_addedHandlers;  // names; the handlers belong to wxImage's list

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
    m_cache = wxBitmap();
    m_cacheSize = wxSize();
}

bool CImgGdiPlus::LoadFromFile(const wxString& path)
{
    Release();
    GdiplusStartupImages();
    {
        wxLogNull quiet;  // a bad file is reported by IsLoaded and the log line
        if (wxFileName::FileExists(path))
            m_image.LoadFile(path, wxBITMAP_TYPE_ANY);
    }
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
        m_bytes.assign(p, p + count);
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
    const wxSize size(width, height);
    if (!m_cache.IsOk() || m_cacheSize != size) {
        if (size == m_image.GetSize())
            m_cache = wxBitmap(m_image);
        else
            m_cache = wxBitmap(m_image.Scale(width, height, wxIMAGE_QUALITY_BILINEAR));
        m_cacheSize = size;
    }
    if (m_cache.IsOk())
        dc.DrawBitmap(m_cache, x, y, true);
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
        if (handler->GetMimeType() == mimeType) {
            if (typeOut)
                *typeOut = static_cast<int>(handler->GetType());
            return index;
        }
    }
    return -1;
}

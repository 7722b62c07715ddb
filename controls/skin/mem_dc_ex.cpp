// The memory drawing context.
#include "controls/skin/mem_dc_ex.h"

#include <wx/dcbuffer.h>
#include <wx/dcprint.h>
#include <wx/generic/dcpsg.h>

bool CMemDCEx::IsPrinting(const wxDC& dc)
{
#if wxUSE_PRINTING_ARCHITECTURE
    if (dc.IsKindOf(wxCLASSINFO(wxPrinterDC)))
        return true;
#endif
#if wxUSE_POSTSCRIPT
    if (dc.IsKindOf(wxCLASSINFO(wxPostScriptDC)))
        return true;
#endif
    return false;
}

CMemDCEx::CMemDCEx(wxDC& target, const wxRect& rect, bool copyTarget) : m_target(target), m_rect(rect)
{
    if (IsPrinting(target))
        return;
    if (m_rect.IsEmpty())
        target.GetClippingBox(m_rect);
    if (m_rect.IsEmpty() || !target.IsOk())
        return;
    m_bitmap = wxBitmap(m_rect.width, m_rect.height, target);
    if (!m_bitmap.IsOk())
        return;
    m_buffer = std::make_unique<wxBufferedDC>(&target, m_bitmap, wxBUFFER_CLIENT_AREA);
    // The caller draws in the target's coordinates.
    m_buffer->SetDeviceOrigin(-m_rect.x, -m_rect.y);
    if (copyTarget)
        m_buffer->Blit(m_rect.x, m_rect.y, m_rect.width, m_rect.height, &target, m_rect.x, m_rect.y);
}

CMemDCEx::~CMemDCEx()
{
    if (!m_buffer)
        return;
    // The buffer copies itself to the target's (0, 0): move the target's
    // origin there for the copy, so the picture lands on the rectangle.
    const wxPoint origin = m_target.GetDeviceOrigin();
    const wxCoord dx = m_target.LogicalToDeviceX(m_rect.x) - m_target.LogicalToDeviceX(0);
    const wxCoord dy = m_target.LogicalToDeviceY(m_rect.y) - m_target.LogicalToDeviceY(0);
    m_target.SetDeviceOrigin(origin.x + dx, origin.y + dy);
    m_buffer->UnMask();
    m_target.SetDeviceOrigin(origin.x, origin.y);
    m_buffer.reset();
}

wxDC& CMemDCEx::GetDC()
{
    if (m_buffer)
        return *m_buffer;
    return m_target;
}

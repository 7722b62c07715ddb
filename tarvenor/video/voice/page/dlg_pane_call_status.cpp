// The call status page of the camera pane.
#include "tarvenor/video/voice/page/dlg_pane_call_status.h"

#include "controls/skin/static_object.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/ui_manager.h"

#include <wx/dcbuffer.h>
#include <wx/stattext.h>

CDlgPaneCallStatus::CDlgPaneCallStatus(wxWindow* parent)
    : CMessageWindowT<wxPanel>(parent, kTemplateId, wxDefaultPosition, wxSize(240, 160), wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    // wxAutoBufferedPaintDC requires this style, and without it the system would erase the ground
    // before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_background = CreateImage(1);
    if (m_background)
        m_background->LoadFromFile(SkinImagePath("pan_cam_bg.png"));
    m_caption = new wxStaticText(this, IDC_CAPTION, L"呼叫状态");
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        // The theme's own drawing stands in when the image object or its picture file is missing.
        if (m_background && m_background->IsLoaded())
            m_background->DrawToRect(dc, GetClientRect());
        else
            CStaticObject<CUIManager>::GetInstance()->DrawDlgPaneCam(dc, GetClientRect());
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceCaption();
        Refresh();
        // Skip lets the default size handling run as well.
        event.Skip();
    });
    PlaceCaption();
}

CDlgPaneCallStatus::~CDlgPaneCallStatus() = default;

void CDlgPaneCallStatus::PlaceCaption()
{
    const wxSize client = GetClientSize();
    // The best size follows the text and font: a 60 by 16 caption in a 240 by 160 page lands at
    // 90, 72.
    const wxSize caption = m_caption->GetBestSize();
    m_caption->SetSize((client.x - caption.x) / 2, (client.y - caption.y) / 2, caption.x, caption.y);
}

#pragma once
// The call status page of the camera pane: a centred caption over the
// pane's background picture, nothing more.
#include "controls/skin/img_base.h"
#include "controls/window/message_window.h"

#include <memory>

#include <wx/panel.h>

class wxStaticText;

class CDlgPaneCallStatus : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 374, IDC_CAPTION = 1479 };

    explicit CDlgPaneCallStatus(wxWindow* parent);
    ~CDlgPaneCallStatus() override;

    wxStaticText* GetCaption() const { return m_caption; }

private:
    void PlaceCaption();

    wxStaticText* m_caption = nullptr;
    std::unique_ptr<CImgBase> m_background;
};

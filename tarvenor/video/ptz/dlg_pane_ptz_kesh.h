#pragma once
// The picture pad of the Kesh edition, a page of the camera pane: the
// same pad, whose commands pan, zoom and turn the focus cell's picture
// through the host's picture control (the main window's) instead of
// moving the camera.
#include "tarvenor/video/ptz/dlg_pane_ptz_kesh_rules.h"
#include "tarvenor/video/ptz/ptz_pad_page.h"

class CDlgPanePtzVersionKesh : public CPtzPadPage {
public:
    enum { kTemplateId = 515 };

    CDlgPanePtzVersionKesh(wxWindow* parent, std::unique_ptr<IPtzPadHost> host);
    ~CDlgPanePtzVersionKesh() override;

private:
    void OnRotate(wxCommandEvent& event);
    ptz_pane_kesh::CDlgPanePtzVersionKeshRules* m_keshRules = nullptr;
};

#pragma once
// The picture pad of the Kesh edition, a page of the camera pane: the
// same pad, whose commands pan, zoom and turn the focus cell's picture
// through the main window's picture control instead of moving the camera.
#include "tarvenor/video/ptz/dlg_pane_ptz_kesh_rules.h"
#include "tarvenor/video/ptz/ptz_pad_page.h"

class CDlgPanePtzVersionKesh : public CPtzPadPage {
public:
    enum { kTemplateId = 515 };

    explicit CDlgPanePtzVersionKesh(wxWindow* parent);
    ~CDlgPanePtzVersionKesh() override;

private:
    int SendToMainWindow(int code, int value);
    void OnRotate(wxCommandEvent& event);
    ptz_pane_kesh::CDlgPanePtzVersionKeshRules* m_keshRules = nullptr;
};

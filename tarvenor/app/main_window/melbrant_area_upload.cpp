// The main window's accessors of the area upload window.
#include "tarvenor/fleet/areas/dlg_area_upload.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"

// Makes the window only to show it or to run a command; the marker updates and the busy query
// leave a missing window alone, and it then counts as idle.
CDlgAreaUpload* CMelbrantDlg::ShowAreaUploadDlg()
{
    if (!m_pAreaUpload)
        m_pAreaUpload = new CDlgAreaUpload(this);
    m_pAreaUpload->Show();
    m_pAreaUpload->Raise();
    return m_pAreaUpload;
}

void CMelbrantDlg::AreaUploadCommand(int kind, long id)
{
    // Tested before the window is shown, so a refused command does not reach ShowAreaUploadDlg.
    if (IsAreaUploadBusy(true))
        return;
    ShowAreaUploadDlg()->RunCommand(kind, id, true);
}

void CMelbrantDlg::AreaUploadAddMarker(const _tagGPSMapMarker& marker)
{
    if (m_pAreaUpload)
        m_pAreaUpload->AddMarkerRow(marker);
}

void CMelbrantDlg::AreaUploadDeleteMarker(int id)
{
    if (m_pAreaUpload)
        m_pAreaUpload->DeleteMarkerRow(id);
}

int CMelbrantDlg::IsAreaUploadBusy(bool show) { return m_pAreaUpload ? m_pAreaUpload->IsBusy(show) : 0; }

#pragma once
// A panel: a child window that shows its page kind and what it was handed,
// and whose buttons queue the page's answers to its parent.
#include "components/libjt808panel/jt808panel.h"
#include "components/libjt808panel/panel/page_data.h"

#include <wx/panel.h>

class wxTextCtrl;

namespace jt808 {

class PanelWindow : public wxPanel {
public:
    PanelWindow(wxWindow* parent, long handle, int kind, PageData data);

    long GetPanelHandle() const { return m_handle; }
    int GetKind() const { return m_kind; }
    const PageData& GetData() const { return m_data; }
    PageData& Data() { return m_data; }
    // Shows the data again after it changed.
    void ShowData();

    // The host's overlay: remembered, and told to hide once the page is ready.
    void SetOverlay(JT808_OverlayCallback callback, void* user);
    void Ready();

    // Queues an answer to the parent.
    void Answer(uint32_t message, uintptr_t wParam, intptr_t lParam);

private:
    void OnButton(wxCommandEvent& event);

    long m_handle;
    int m_kind;
    PageData m_data;
    JT808_OverlayCallback m_overlay = nullptr;
    void* m_overlayUser = nullptr;
    wxTextCtrl* m_summary = nullptr;
    wxTextCtrl* m_answer = nullptr;
};

} // namespace jt808

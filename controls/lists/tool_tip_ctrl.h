#pragma once
// The tooltip of a window with one tool covering it: a text shown when the
// mouse rests on the window, switched on and off. Built on the toolkit's
// per-window tooltip.
#include <wx/string.h>

class wxWindow;

class CToolTipCtrl {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl();
    CToolTipCtrl(const CToolTipCtrl&) = delete;
    CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

    // Attaches to the window (the owner of the single tool). False for null.
    bool Create(wxWindow* owner);
    bool IsCreated() const { return m_owner != nullptr; }
    void Destroy();

    // Shows tips or not.
    void Activate(bool active);
    bool IsActive() const { return m_active; }
    // Initial delay in milliseconds.
    void SetInitialDelay(int ms);
    // The tool's text; an empty text shows no tip.
    void UpdateTipText(const wxString& text);
    const wxString& GetText() const { return m_text; }
    // Applies the text to the window now (TTM_UPDATE).
    void Update();

private:
    wxWindow* m_owner = nullptr;
    wxString m_text;
    bool m_active = true;
};

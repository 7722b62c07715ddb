#pragma once
// Skinned push buttons: a picture per state, stretched over the button, and a
// caption drawn on it. A click reaches the parent as wxEVT_BUTTON with the
// button's id, like a standard button.
//
// States: 0 normal, 1 hover, 2 pressed, 3 disabled. Hover is tracked from mouse
// moves without the left button held, and ends when the mouse leaves.
// With the focus, Space (on release) and Enter click it too, as a push button.
#include "controls/skin/colorref.h"
#include "controls/skin/img_base.h"

#include <memory>

#include <wx/control.h>
#include <wx/font.h>

class CCxButton : public wxControl {
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kStateCount = 4 };

    CCxButton();
    CCxButton(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0);
    ~CCxButton() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0);

    // Paths, empty = not given. With normal and pressed both given: those, hover
    // = hover or pressed, disabled = disabled or normal. Otherwise the theme's
    // "btn_bk.jpg", "btn_bk_over.jpg" (hover and pressed), "btn_bk_unenable.jpg".
    // Then the button takes the normal picture's size (0 x 0 when missing),
    // keeping its position.
    virtual void SetImages(const wxString& normal = wxString(), const wxString& pressed = wxString(),
                           const wxString& hover = wxString(), const wxString& disabled = wxString());

    // Caption; an empty text stores " ". The window label becomes the caption,
    // or the alternate caption when the caption is empty or " ".
    void SetButtonText(const wxString& text);
    void SetButtonText(const wchar_t* text);
    wxString GetButtonText() const { return m_strText; }
    // Own caption font from the system font with these values (see CGlobalFont::MakeFont).
    void SetTextFont(int charSet, int height, int weight, const wxString& faceName);
    void SetTextColor(COLORREF color);
    void SetHoverTextColor(COLORREF color);
    void SetDisabledTextColor(COLORREF color);
    void SetSelected(int selected);
    // Disabling ends hover and press.
    bool Enable(bool enable = true) override;
    int GetSelected() const { return m_nSelected; }

    // The state the next paint shows.
    int GetDrawState() const;
    // Pure rule behind GetDrawState.
    static int ComputeState(bool selectedFlag, bool pressed, bool hovered, bool disabled);
    bool IsHovered() const { return m_bHover; }
    bool IsPushed() const { return m_bPressed && m_bPressInside; }
    const CImgBase* GetStateImage(int state) const;

    // Paints the whole button into dc at (0, 0); the paint handler uses it.
    // A state whose picture is missing shows a plain framed face, so the
    // control still reads as a button whatever the theme holds.
    void PaintTo(wxDC& dc);
    static void DrawPlainFace(wxDC& dc, int state, const wxSize& size);
    // Where the caption goes for a text of textSize in a button of size:
    // the caption position, or centred, one pixel up.
    wxPoint CaptionPoint(const wxSize& size, const wxSize& textSize) const;

    // Public settings owners write directly.
    wxString m_strAltText;  // shown while selected, hovered or pressed when not empty
    int m_nTextX = -1;      // -1 = centred
    int m_nTextY = -1;
    int m_bBold = 0;        // caption in the shared bold font

protected:
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    // Text drawn for the state (the alternate caption rule).
    virtual wxString CaptionForState(int state) const;

    wxSize DoGetBestClientSize() const override;
    bool AcceptsFocusFromKeyboard() const override { return IsEnabled(); }

    void OnPaint(wxPaintEvent& event);
    virtual void HandleLeftDown(wxMouseEvent& event);
    virtual void HandleLeftUp(wxMouseEvent& event);
    void HandleMotion(wxMouseEvent& event);
    void HandleLeave(wxMouseEvent& event);
    void HandleCaptureLost(wxMouseCaptureLostEvent& event);
    void HandleKeyDown(wxKeyEvent& event);
    void HandleKeyUp(wxKeyEvent& event);
    // Sends wxEVT_BUTTON with our id; may destroy the button.
    void Click();

    void Init();
    void StartHover();
    void EndHover();

    std::unique_ptr<CImgBase> m_images[kStateCount];
    wxString m_strText;
    int m_nSelected = 0;
    COLORREF m_crHoverText = 0;
    COLORREF m_crText = 0;
    COLORREF m_crDisabledText = 0x7F7F7F;
    wxFont m_font;
    bool m_bHover = false;
    bool m_bPressed = false;      // left button went down on us and is held
    bool m_bPressInside = false;  // ... and the cursor is inside

    // No toolkit class registration: this library is linked into several
    // modules of one process, and each copy would register the same name.
};

// Message numbers the buttons send to their parent.
enum CxButtonMessage : unsigned {
    WM_PTZ_BUTTON_ACTION = 0x501,  // wParam control id, lParam 0x201 press / 0x202 release
    WM_MENU_BUTTON_HOVER = 0x511,  // wParam control id, lParam 0
};

#pragma once
// The base of dialogs drawn from one picture over the whole client area (the
// login window, the event pane, the PTZ pane): the picture stretched on an
// off-screen surface, subclasses painting on top, Enter and Esc left to the
// focused control instead of closing the dialog, and tooltips for the
// buttons through CTipSmart.
#include "controls/dialogs/tip_smart.h"
#include "controls/dialogs/transparent_wnd.h"
#include "controls/skin/img_base.h"
#include "controls/window/message_window.h"

#include <wx/dialog.h>

class CSkinPngDlg : public wnd::CMessageWindowT<wxDialog>, public CParentBackground {
public:
    static constexpr long kDefaultStyle = wxBORDER_NONE | wxTAB_TRAVERSAL;

    CSkinPngDlg();
    CSkinPngDlg(wxWindow* parent, wxWindowID id, const wxSize& size,
                const wxPoint& pos = wxDefaultPosition, long style = kDefaultStyle);
    ~CSkinPngDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxSize& size,
                const wxPoint& pos = wxDefaultPosition, long style = kDefaultStyle);

    // The picture stretched over the client area when it is loaded; nothing
    // otherwise.
    virtual void DrawBackground(wxDC& dc);
    // Subclasses paint their own content here; the base draws nothing.
    virtual void DrawExtra(wxDC& dc);
    // Stores the picture (not owned; the caller keeps it alive while it is
    // set). No repaint.
    virtual void SetSkinImage(CImgBase* image);
    // Called after DrawExtra only in the edition that paints button labels
    // over the picture (SetEditionOverlay); the base draws nothing.
    virtual void DrawEditionOverlay(wxDC& dc);

    CImgBase* GetSkinImage() const { return m_pSkinImage; }
    CTipSmart& GetTips() { return m_tip; }

    // The edition with button labels painted over the picture; set once by
    // the program from its edition (off by default).
    static void SetEditionOverlay(bool on);
    static bool IsEditionOverlay();

    // The whole paint sequence into dc at (0, 0).
    void PaintTo(wxDC& dc);
    // Transparent children (group boxes, picture controls) show the picture.
    void PaintBackgroundArea(wxDC& dc, const wxRect& area) override;

protected:
    CImgBase* m_pSkinImage = nullptr;
    CTipSmart m_tip;

private:
    void OnPaint(wxPaintEvent& event);
    void OnCharHook(wxKeyEvent& event);
};

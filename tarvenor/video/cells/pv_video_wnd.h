#pragma once
// The drawing window of a video cell: the decoder's pictures reach it through
// its render target (a CVideoDrawTarget); while its cell is empty it paints
// the empty-cell background and the view text, cut into lines below the
// centred play button. Its cell's players post the view text to it
// (cells::UM_CELL_VIEW_TEXT). Main thread only.
#include "controls/window/message_window.h"
#include "libframedec/avdec.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/window.h>

class CVideoDrawTarget;
class wxDC;
class wxPaintEvent;

class CPVVideoWnd : public wxWindow, public wnd::CMessageWindow {
public:
    static constexpr int kChildId = 200;
    // The empty cell's colour in edition 26, and the view text's colours.
    static constexpr COLORREF kEmptyColourEdition26 = 0x9BBC1B;
    static constexpr COLORREF kViewTextColour = 0x61BE7E;
    static constexpr COLORREF kViewTextColourLight = 0xFFFFFF;

    CPVVideoWnd(wxWindow* parent, int index);
    // Destroy it only after every player of the cell let go of its target.
    ~CPVVideoWnd() override;

    // The target the cell's players draw into.
    AVDEC_RenderTarget* GetRenderTarget() const;
    int GetIndex() const { return m_index; }
    // Whether the render target shows a picture.
    bool HasPicture() const;

    void SetViewText(const std::wstring& text);
    const std::wstring& GetViewText() const { return m_viewText; }
    // Whether the cell shows nothing (the window then paints itself).
    void SetCellEmpty(bool empty);
    bool IsCellEmpty() const { return m_cellEmpty; }
    // The main window's empty-cell picture (none: a plain background).
    void SetEmptyPicture(const wxBitmap& picture);

    // Paints what the window shows while its cell is empty; the lines of the
    // view text as painted.
    std::vector<std::wstring> PaintTo(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);

    int m_index;
    std::unique_ptr<CVideoDrawTarget> m_target;
    std::wstring m_viewText;
    bool m_cellEmpty = true;
    wxBitmap m_emptyPicture;
};

#pragma once
// A picture with a cell grid on which the user drags rectangles: the camera
// picture on which the motion-detection areas are marked.
//
// The grid's outer ring of cells carries no lines and is never selected. A
// release with the press or the release point inside the inner area commits
// the selection. Who keeps the areas depends on the parent: a parent that
// implements CGridRegionOwner and reports its strategy as not done keeps them
// itself (it is handed the cell rectangle once per committed selection and
// draws its areas); otherwise the control fills the selected cells blue.
#include "controls/pictures/picture_grid.h"
#include "controls/pictures/st_picture.h"

// Implemented by the window that keeps the motion-detection areas.
class CGridRegionOwner {
public:
    virtual ~CGridRegionOwner() = default;
    // Non-zero: the control paints the selection itself.
    virtual int IsStrategyDone() = 0;
    // Draws the owner's areas over the picture.
    virtual void DrawRegionOverlay(wxDC& dc) = 0;
    // A committed selection in cells.
    virtual void UpdateRegionFromRect(const GridCellRect& cells) = 0;
};

class CStPictureEx : public CStPicture {
public:
    static constexpr COLORREF kGridColor = 0xCD5A6A;
    static constexpr COLORREF kDragColor = 0x00FF00;
    static constexpr COLORREF kSelectionColor = 0xFF0000;

    CStPictureEx();
    CStPictureEx(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // Counts only; the next paint uses them.
    void SetGridRows(int rows) { m_nRows = rows; }
    void SetGridColumns(int columns) { m_nColumns = columns; }
    int GetGridRows() const { return m_nRows; }
    int GetGridColumns() const { return m_nColumns; }
    // Enables the selection and the areas over the grid.
    void ShowGrid();
    // The next paint draws the grid only (after the owner cleared its areas).
    void SkipOverlayOnce();

    bool IsPointInGrid(const wxPoint& point) const;
    // The grid of the last paint.
    const PictureGrid& GetGrid() const { return m_grid; }
    bool HasSelection() const { return m_bCommitted; }
    bool IsDragging() const { return m_bMoved; }

    void DrawOverlay(wxDC& dc, int left, int top, int right, int bottom) override;

    // The selected cells (inner cells only), read by the motion-detection
    // owner when it takes over the selection.
    GridCellRange m_selected;

private:
    void Init();
    CGridRegionOwner* Owner() const;
    // Fills the selection or hands it to the owner; true when painted here.
    bool DrawSelection(wxDC& dc, CGridRegionOwner* owner);
    void HandleLeftDown(wxMouseEvent& event);
    void HandleMotion(wxMouseEvent& event);
    void HandleLeftUp(wxMouseEvent& event);

    PictureGrid m_grid;
    bool m_bButtonDown = false;
    wxPoint m_ptStart;
    wxPoint m_ptEnd;
    wxPoint m_ptPress;
    bool m_bOverlay = false;
    bool m_bCommitted = false;
    bool m_bSkipOnce = false;
    wxPoint m_ptDrag;
    bool m_bMoved = false;
    int m_nRows = 9;
    int m_nColumns = 11;
    // The owner is handed each committed selection once: it toggles the
    // cells it receives, so a hand-over on every paint would undo itself.
    bool m_bHandedOver = false;
};

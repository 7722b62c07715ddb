#pragma once
// The view of a video cell: the video window boxed to the cell's aspect,
// the bars left around it painted in the view's colour, and the drop
// target that takes channels, cells and channel groups.
#include "controls/dialogs/ole_drop_target.h"
#include "controls/window/message_window.h"
#include "tarvenor/video/cells/cell_layout_rules.h"

#include <wx/window.h>

class CPVFrameWnd;
class CPVVideoWnd;
class wxDataObjectComposite;

class CPVViewWnd : public wnd::CMessageWindowT<wxWindow> {
public:
    static constexpr int kChildId = 98;

    CPVViewWnd(wxWindow* parent, CPVFrameWnd* cell);

    CPVVideoWnd* GetVideo() const { return m_video; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    // Places the video window for the cell's aspect.
    void Relayout();
    const cells::ViewLayout& GetLayout() const { return m_layout; }

    // What a drop brings: the format's name and the bytes (tests and the drop target).
    int DropData(const wxString& formatName, const void* data, size_t size);
    static wxDataFormat FormatOf(const char* name);

protected:
    virtual int OnDrop(COleDropInfo* info);
    virtual int OnDropEx(COleDropInfo* info);
    virtual int OnDragOver(COleDropInfo* info);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    enum class DropKind { None, Channel, Cell, Group };
    DropKind KindOf(const wxDataFormat& format) const;
    bool Accepts(DropKind kind, const void* data, size_t size) const;

    CPVFrameWnd* m_cell;
    CPVVideoWnd* m_video = nullptr;
    bool m_selected = false;
    cells::ViewLayout m_layout;
    wxDataObjectComposite* m_dropData = nullptr; // owned by the drop target
    COleDropTargetEx* m_dropTarget = nullptr;    // owned by the window
};

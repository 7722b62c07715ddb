/*
 * Shows a fixed set of picture panes in a grid, with one pane selected. A pane paints either an
 * image lent by the caller or one it loaded from a file and owns, fitted by the grid's view mode.
 * Mouse events go from the pane to the grid, which holds the selection, the modes and the number
 * of panes shown. Whenever the grid mode or the size changes, LayOut places the panes again, while
 * a new view mode only repaints them.
 */
#include "tarvenor/video/snapshots/dlg_multi_picture.h"

#include "controls/base/language.h"
#include "controls/skin/colorref.h"
#include "controls/skin/img_base.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/snapshots/shell_open.h"

#include <unistd.h>

#include <wx/dcbuffer.h>

namespace {

constexpr int32_t kGridTextOpenFile = 27042;
constexpr int32_t kGridTextDeleteFile = 40119;
constexpr int32_t kGridTextStretch = 39503;
constexpr int32_t kGridTextProportion = 39527;
constexpr int32_t kGridTextDeleted = 10031;
constexpr int32_t kGridTextDelete = 10036;
constexpr int32_t kGridTextFailed = 82510;

std::wstring GridText(int32_t id) { return CLanguage::GetInstance()->GetString(id); }

} // namespace

// ---- CDlgPictureWnd

CDlgPictureWnd::CDlgPictureWnd(CDlgMultiPicture* grid, int index)
    : wnd::CMessageWindowT<wxPanel>(grid, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE),
      m_grid(grid), m_index(index)
{
    // wxAutoBufferedPaintDC requires this style; it also leaves the whole background to OnPaint,
    // which avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDlgPictureWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CDlgPictureWnd::OnClick, this);
    // The right button selects on the way down, so the menu opened on the way up acts on the pane
    // under the cursor.
    Bind(wxEVT_RIGHT_DOWN, &CDlgPictureWnd::OnClick, this);
    Bind(wxEVT_RIGHT_UP, &CDlgPictureWnd::OnRightClick, this);
    Bind(wxEVT_LEFT_DCLICK, &CDlgPictureWnd::OnDoubleClick, this);
}

CDlgPictureWnd::~CDlgPictureWnd() = default;

void CDlgPictureWnd::ReleaseOwned()
{
    // m_picture may point to a lent image, which stays; it is cleared only when it points to the
    // owned one, which is about to be freed.
    if (m_owned && m_picture == m_owned.get())
        m_picture = nullptr;
    m_owned.reset();
}

void CDlgPictureWnd::SetImage(CImgBase* picture)
{
    ReleaseOwned();
    // The caller keeps ownership, so the image has to live until the pane is given another one or
    // null.
    m_picture = picture;
    m_path.clear();
    Refresh();
}

void CDlgPictureWnd::SetFile(const std::wstring& path)
{
    ReleaseOwned();
    m_picture = nullptr;
    m_path = path;
    if (!path.empty()) {
        m_owned = CreateImage(1);
        // The path is kept even if loading fails. HasPicture is then false and only the background
        // is painted, but the menu still offers the file commands.
        m_owned->LoadFromFile(wxString(path));
        m_picture = m_owned.get();
    }
    Refresh();
}

bool CDlgPictureWnd::HasPicture() const { return m_picture && m_picture->IsLoaded(); }

wxRect CDlgPictureWnd::PictureRect() const
{
    const wxSize client = GetClientSize();
    // Without a loaded picture the size passed on is 0 x 0; OnPaint does not ask for the rectangle
    // in that case.
    const wxSize picture = HasPicture() ? wxSize(m_picture->GetWidth(), m_picture->GetHeight()) : wxSize();
    return picture_grid_rules::FitPicture(m_grid->GetViewMode(), picture, wxRect(wxPoint(0, 0), client));
}

void CDlgPictureWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ToWxColour(ActiveTheme().GetCtrlBkColor())));
    dc.Clear();
    if (HasPicture())
        m_picture->DrawToRect(dc, PictureRect());
    // The frame marks the selection only when more than one pane is shown. The rectangle is drawn
    // one pixel inside, so the pen of width 2 is not cut off at the edge.
    if (m_grid->GetSelected() == m_index && m_grid->GetShownCount() > 1) {
        dc.SetPen(wxPen(wxColour(255, 128, 0), 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(wxPoint(0, 0), GetClientSize()).Deflate(1));
    }
}

void CDlgPictureWnd::OnClick(wxMouseEvent& event)
{
    m_grid->Select(m_index);
    event.Skip();
}

void CDlgPictureWnd::OnRightClick(wxMouseEvent&)
{
    m_grid->ShowContextMenu();
}

void CDlgPictureWnd::OnDoubleClick(wxMouseEvent&)
{
    m_grid->Select(m_index);
    m_grid->OnPictureDoubleClick();
}

// ---- CDlgMultiPicture

CDlgMultiPicture::CDlgMultiPicture(wxWindow* parent)
    : wnd::CMessageWindowT<wxPanel>(parent, kTemplateId, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN)
{
    SetBackgroundColour(ToWxColour(ActiveTheme().GetCtrlBkColor()));
    // The panes have to exist before the size handler is bound and LayOut runs, since LayOut uses
    // every pointer without a test.
    for (int k = 0; k < picture_grid_rules::kWindowCount; ++k) {
        m_windows[k] = new CDlgPictureWnd(this, k);
        m_windows[k]->SetImage(nullptr);
    }
    Bind(wxEVT_SIZE, &CDlgMultiPicture::OnSize, this);
    LayOut();
}

CDlgMultiPicture::~CDlgMultiPicture() { DetachMessages(); }

CDlgPictureWnd* CDlgMultiPicture::GetPictureWnd(int index) const
{
    // Null for an index outside the grid.
    return index >= 0 && index < picture_grid_rules::kWindowCount ? m_windows[index] : nullptr;
}

int CDlgMultiPicture::LayoutType() { return CStaticObject<CLayoutMgr>::GetInstance()->GetCurLayoutType(); }

void CDlgMultiPicture::Select(int index)
{
    // An invalid index or the present selection changes nothing; otherwise just the old and the
    // new pane are repainted, to move the frame.
    if (index < 0 || index >= picture_grid_rules::kWindowCount || index == m_selected)
        return;
    const int old = m_selected;
    m_selected = index;
    m_windows[old]->Refresh();
    m_windows[index]->Refresh();
}

void CDlgMultiPicture::SetViewMode(int mode)
{
    m_viewMode = mode;
    for (CDlgPictureWnd* window : m_windows)
        window->Refresh();
}

void CDlgMultiPicture::SetGridMode(int mode)
{
    m_gridMode = mode;
    LayOut();
}

void CDlgMultiPicture::OnSize(wxSizeEvent& event)
{
    LayOut();
    event.Skip();
}

void CDlgMultiPicture::LayOut()
{
    // The selected pane is an input of the layout, along with the layout type, the grid mode and
    // the present size.
    const picture_grid_rules::Layout layout =
        picture_grid_rules::LayOut(LayoutType(), m_gridMode, m_selected, GetClientSize());
    for (int k = 0; k < picture_grid_rules::kWindowCount; ++k) {
        if (layout.shown[k]) {
            m_windows[k]->SetSize(layout.rects[k]);
            m_windows[k]->Show();
        } else {
            m_windows[k]->Hide();
        }
    }
    // The panes read this count when painting, to decide whether the selection gets a frame.
    m_shownCount = layout.shownCount;
    Refresh();
}

void CDlgMultiPicture::OnPictureDoubleClick()
{
    if (LayoutType() == 2)
        return;
    // The two modes trade places, so a second double click brings the first layout back. In layout
    // type 2 a double click leaves the grid as it is.
    std::swap(m_gridMode, m_previousMode);
    LayOut();
}

void CDlgMultiPicture::ShowContextMenu()
{
    CMenuManager menu;
    menu.CreatePopup();
    int cursor = 0;
    // Only a pane filled through SetFile has a path; for an empty pane or a lent image the file
    // commands are left out.
    if (!m_windows[m_selected]->GetFile().empty()) {
        menu.InsertAt(cursor, PopupMenuItem(kCmdOpenFolder, GridText(kGridTextOpenFile), false, kGridTextOpenFile));
        menu.InsertAt(cursor, PopupMenuItem(kCmdDeleteFile, GridText(kGridTextDeleteFile), false, kGridTextDeleteFile));
        menu.InsertSeparatorAt(cursor);
    }
    menu.InsertAt(cursor, PopupMenuItem(kCmdViewStretch, GridText(kGridTextStretch),
                                        m_viewMode == picture_grid_rules::kViewStretch, kGridTextStretch));
    menu.InsertAt(cursor, PopupMenuItem(kCmdViewProportion, GridText(kGridTextProportion),
                                        m_viewMode == picture_grid_rules::kViewProportion, kGridTextProportion));
    ExecuteCommand(menu.TrackAtCursor(this));
}

void CDlgMultiPicture::ExecuteCommand(int command)
{
    CDlgPictureWnd* window = m_windows[m_selected];
    switch (command) {
    case kCmdOpenFolder:
        snapshot_shell::OpenContainingFolder(window->GetFile());
        break;
    case kCmdDeleteFile: {
        // The path is copied before SetFile clears it in the pane. Clearing also frees the loaded
        // image before the file is removed.
        const std::wstring path = window->GetFile();
        window->SetFile(L"");
        // unlink gives 0 on success. An empty path skips it and ends in the failure message, like
        // a refused removal.
        if (!path.empty() && ::unlink(platform::WideToUtf8(path).c_str()) == 0)
            ShowMsgTipById(kGridTextDeleted, L"", kMsgTipNotice);
        else
            ShowMsgTip(GridText(kGridTextDelete) + L" " + GridText(kGridTextFailed), L"", kMsgTipNotice);
        break;
    }
    case kCmdViewStretch:
        SetViewMode(picture_grid_rules::kViewStretch);
        break;
    case kCmdViewProportion:
        SetViewMode(picture_grid_rules::kViewProportion);
        break;
    default:
        break;
    }
}

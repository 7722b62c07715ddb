#pragma once
// The picture grid page of the map container: sixteen picture windows laid
// out by grid mode below a 24-pixel band, one selected, with view modes and
// a context menu. A double click toggles between the grid and the selected
// window alone.
#include "controls/window/message_window.h"
#include "tarvenor/video/snapshots/picture_grid_rules.h"

#include <array>
#include <memory>
#include <string>

#include <wx/panel.h>

class CImgBase;
class CDlgMultiPicture;

class CDlgPictureWnd : public wnd::CMessageWindowT<wxPanel> {
public:
    CDlgPictureWnd(CDlgMultiPicture* grid, int index);
    ~CDlgPictureWnd() override;

    // Shows a picture it does not own (null: none); the path is cleared.
    void SetImage(CImgBase* picture);
    // Owns a picture loaded from the path (none for an empty path).
    void SetFile(const std::wstring& path);
    const std::wstring& GetFile() const { return m_path; }
    bool HasPicture() const;
    int GetIndex() const { return m_index; }
    // Where the picture is drawn in the client area.
    wxRect PictureRect() const;

private:
    void ReleaseOwned();
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);
    void OnRightClick(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);

    CDlgMultiPicture* m_grid;
    int m_index;
    CImgBase* m_picture = nullptr;
    std::unique_ptr<CImgBase> m_owned;
    std::wstring m_path;
};

class CDlgMultiPicture : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 478 };
    enum { kCmdOpenFolder = 33246, kCmdDeleteFile = 32860, kCmdViewStretch = 32910, kCmdViewProportion = 33262 };

    explicit CDlgMultiPicture(wxWindow* parent);
    ~CDlgMultiPicture() override;

    CDlgPictureWnd* GetPictureWnd(int index) const;
    int GetSelected() const { return m_selected; }
    void Select(int index);
    int GetViewMode() const { return m_viewMode; }
    void SetViewMode(int mode);
    int GetGridMode() const { return m_gridMode; }
    void SetGridMode(int mode);
    int GetShownCount() const { return m_shownCount; }
    // The current layout type (the layout switches), 2 lays out 4 by 1.
    static int LayoutType();

    // Input from the windows.
    void OnPictureDoubleClick();
    void ShowContextMenu();
    // Menu commands on the selected window.
    void ExecuteCommand(int command);
    void LayOut();

private:
    void OnSize(wxSizeEvent& event);

    std::array<CDlgPictureWnd*, picture_grid_rules::kWindowCount> m_windows{};
    int m_viewMode = picture_grid_rules::kViewStretch;
    int m_selected = 0;
    int m_shownCount = 0;
    int m_gridMode = picture_grid_rules::kInitialGridMode;
    int m_previousMode = picture_grid_rules::kInitialPreviousMode;
};

#pragma once
// The plug-in's one window: a column of header buttons (one per page) on the
// left, the page area beside it, the status pane on the right, and the get
// and set buttons at the bottom. Pages come from the page table
// (page_registry.h) for the device the host got accepted.
#include "controls/dialogs/dlg_child_base.h"

#include <map>

class CCxButton;
class CCxTextButton;
class CDlgCfgBase;
class CDlgStatus;

class CDlgMain : public CDlgChildBase {
public:
    enum { kGetId = 1002, kSetId = 1003, kFirstPageId = 3000, kLastPageId = 3100 };

    struct PageEntry {
        CDlgCfgBase* page = nullptr;
        CCxButton* header = nullptr; // null when its window could not be made
    };

    // Creates the status pane and the pages (hidden) with their headers.
    CDlgMain(wxWindow* parent, int deviceType, int deviceModel);
    ~CDlgMain() override;

    // The set-up that follows creation: button captions, layout, page 3000
    // selected (and so read).
    void InitPages();
    // Destroys the status pane, every header and page; the map empties.
    void DestroyPages();

    void LayoutPages();
    void SelectPage(int id);
    void OnGetParam();
    void OnSetParam();

    // The caption of the page's header; empty when the id is not in the map.
    wxString GetPageTitle(int id) const;

    int GetCurrentPageId() const { return m_currentId; }
    const std::map<int, PageEntry>& GetPages() const { return m_pages; }
    CDlgCfgBase* GetPage(int id) const;
    CDlgStatus* GetStatus() const { return m_status; }

    // Fallback header size when the theme has no header picture.
    static constexpr int kHeaderWidth = 120;
    static constexpr int kHeaderHeight = 30;

    // Room left and right of a button's caption.
    static constexpr int kCaptionMargin = 8;

private:
    void AddPageHeader(int id, int captionId);
    void FitHeaderWidths();
    static int CaptionWidth(CCxButton* button);
    void OnPaint(wxPaintEvent& event);
    void SendStatus(uint32_t message, int id, int result);

    CCxTextButton* m_set = nullptr;
    CCxTextButton* m_get = nullptr;
    std::map<int, PageEntry> m_pages;
    int m_currentId = 0;
    CDlgStatus* m_status = nullptr;
};

#pragma once
// The live-video area of the work area: one tab per view page (setting
// 113, 1 .. 12). The rest of the program opens, finds and closes live
// channels through it; requests go to the page of the selected tab or to
// every page. Each tab's text, tooltip and colour follow what its page
// shows (preview_tab_rules), and an occupied page asks before it gives up
// its focus cell (CDlgVideoCoverTip).
#include "controls/window/message_window.h"
#include "tarvenor/shell/work_area/video_color_rules.h"
#include "tarvenor/video/grid/dlg_pane_view.h"

#include <array>
#include <functional>
#include <string>

#include <memory>

#include <wx/panel.h>
#include <wx/timer.h>

class wxAuiNotebook;
struct _tagGPSFile;
class wxAuiNotebookEvent;

class CDlgPanePreview : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 478, kTabControlId = 1002, kMaxPages = 12 };

    // What the pane asks of the main window (the program fills every one;
    // tests leave some empty, which are then skipped).
    struct Host {
        std::function<bool()> confirmEndVoipCall;
        std::function<bool()> isFullScreen;
        std::function<void()> toggleFullScreen;
        std::function<void(const std::wstring& text, const std::wstring& title)> showPopupTip;
        std::function<void(int kind, int flag, const std::wstring& text)> addEvent;
        // The voice page (by vehicle): talkback or monitoring, hang-up, a cell's monitoring.
        std::function<void(int vehicleId, int mode, int channel)> startVoipCall;
        std::function<void(int vehicleId)> hangUpVoipCall;
        std::function<void(int vehicleId, int mode, int channel)> monitorFromCell;
        std::function<bool()> endVoipCall; // false when no call ran
        // The cover prompt; empty: the modal dialog. True for OK.
        std::function<bool()> askCover;
        // A cell changed setting 25 (aspect) or 24 (play priority): every
        // video page of the main window follows (none: this pane's pages).
        std::function<void()> applyAspectToAllCells;
        std::function<void()> applyPlayPriorityToAllCells;
    };

    explicit CDlgPanePreview(wxWindow* parent, Host host = {});
    ~CDlgPanePreview() override;

    int GetPageCount() const { return m_pageCount; }
    CDlgPaneView* GetCurPaneView() const;
    CDlgPaneView* GetPaneView(int index) const;
    wxAuiNotebook* GetTabCtrl() const { return m_tab; }
    // The tab's text, tooltip and colour as last set.
    wxString GetTabText(int index) const;
    wxString GetTabToolTip(int index) const;
    uint32_t GetTabColour(int index) const;
    void SelectTab(int index);

    // Forwarded to the page of the selected tab.
    int FindOpenChannel(int vehicleId, int channel, int mainStreamFlag, int* cellNumber) const;
    int SendPtzCommand(int command, int parameter, int speed);
    int DigitalPtz(int command);
    // The colour page's record to the focus cell's device and channel;
    // answered runs once it was dealt with (at once when nothing was sent).
    int SetVideoColor(const video_color_rules::VideoColor& colour, std::function<void()> answered);
    int OpenInFreeCell(int vehicleId, int channel, int mainStreamFlag, int batchIndex);
    void OpenInFocusCell(int vehicleId, int channel, int mainStreamFlag);
    void OpenLinkageVideo(int vehicleId, int channel, int mainStreamFlag, int switches, int closeSeconds,
                          const std::wstring& alarmText);
    int OpenGroupInFreeCell(const std::wstring& name);
    // A vehicle's pictures as a slideshow in a free cell; 1 when opened.
    int OpenPictureCell(int vehicleId);
    // 1 when a cell shows the vehicle's pictures (its index written to index).
    int FindPictureCell(int vehicleId, int* index) const;

    // Applied to every page.
    void CloseChannelAll(int vehicleId, int channel, int mainStreamFlag);
    void CloseFlaggedChannelCells(int vehicleId, int channel, int mainStreamFlag);
    void ClosePictureCell(int vehicleId);
    // The cells of a vehicle's channel take its current names.
    void RefreshVehicleTitles(int vehicleId, int channel);
    void NotifyNewPicture(const _tagGPSFile& picture);
    int FindGroupCell(const std::wstring& name) const;
    void StopGroup(const std::wstring& name);
    void SetColumnMode(bool on);
    void MuteAll();
    // After full screen changed: the pages' button and toolbar follow.
    void UpdateFullScreenButton();
    // After the device list was reloaded: the cells' titles and channels.
    void RefreshChannels();
    void ApplyPrivileges();
    void OpenAllOnShow();
    void UpdatePageTab(int pageNumber);
    void ApplyPageCount();

    // Opens one channel (or every channel with -1) of a vehicle on the current page.
    void OpenDeviceVideo(int vehicleId, int channel, int mainStreamFlag);

    // Once the model lists the vehicle of the device number (within a
    // minute), opens all its channels (the demo's start option).
    void OpenVehicleWhenListed(const std::string& deviceIdno);

    // Edition 16's picture frame above the pages; null in other editions.
    wxWindow* GetPictureFrame() const { return m_pictureFrame; }

    // The preview-sound flag: at most the focus cell of the current page plays sound.
    bool IsPreviewSoundOn() const { return m_previewSound; }

private:
    CDlgPaneView* MakePage(int pageNumber);
    void OnTabChanged(wxAuiNotebookEvent& event);
    void OnSizePane(wxSizeEvent& event);
    void SetTabColourOf(int index, uint32_t colour);

    Host m_host;
    wxAuiNotebook* m_tab = nullptr;
    std::array<CDlgPaneView*, kMaxPages> m_pages{};
    std::array<uint32_t, kMaxPages> m_tabColours{};
    std::array<wxString, kMaxPages> m_tabTips;
    int m_pageCount = 0;
    bool m_previewSound = false;
    // The colour page's answer, until a page reports the record dealt with.
    std::function<void()> m_colourAnswered;
    bool m_destroying = false;
    std::unique_ptr<wxTimer> m_listedTimer;
    // Edition 16's picture frame (a child), null in other editions.
    wxWindow* m_pictureFrame = nullptr;
};

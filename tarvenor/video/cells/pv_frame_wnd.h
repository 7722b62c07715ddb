#pragma once
// A video cell: the title strip above the view, which holds the video
// window the decoder draws into. The cell owns its players (one live
// channel, one polling group), switches between them, handles drops,
// its context menu and commands, stream failures and its auto-close rules.
// Players post to it by its target id (UM_STREAM_ERROR and the texts of
// cell_messages.h).
#include "controls/window/message_window.h"
#include "tarvenor/video/cells/pv_cell_host.h"
#include "tarvenor/video/cells/pv_cell_window_rules.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/window.h>

class CPVPlay;
class CPicturePlay;
class CPicturePlayback;
class wxDC;
struct _tagGPSFile;
class CPVRealPlay;
class CPVPolling;
class CPVTitleWnd;
class CPVViewWnd;
class CPVVideoWnd;
class wxDataObject;
struct PopupMenuItem;
namespace cells {
struct RealPlayMenuFacts;
struct BorrowedEntries;
}
namespace menu_fragments {
struct Context;
}

class CPVFrameWnd : public wnd::CMessageWindowT<wxWindow> {
public:
    // The kinds of OpenChannel: a live channel, or the vehicle's pictures.
    static constexpr int kOpenLive = 0;
    static constexpr int kOpenPictures = 3;

    CPVFrameWnd(wxWindow* parent, IPVCellHost* host, int index, wxWindowID id = wxID_ANY);
    ~CPVFrameWnd() override;

    // Picture modes: one file shown (mode 4); a notice for the vehicle whose
    // pictures show (mode 3); drawing either into the video window.
    int OpenPictureFile(const std::wstring& path);
    void NotifyNewPicture(const _tagGPSFile& notice);
    void DrawPicture(wxDC& dc, const wxRect& rect);
    CPicturePlay* GetPicturePlay() const { return m_picturePlay.get(); }

    // Channels.
    int OpenChannel(int vehicleId, int channel, int mainStreamFlag, int kind = kOpenLive);
    int Reopen(int privilegeKind);
    void CloseVideo();
    void CloseContent();
    void ClearContent();
    void CloseIfVehicle(int vehicleId);
    int StartPolling(const std::wstring& group);
    void StopPolling();
    void OpenGroup(const std::wstring& name);
    void OpenFromDrag(int vehicleId, int channel);

    // State.
    bool IsActive() const { return m_mode != cellwnd::kModeEmpty; }
    bool IsLive() const { return m_mode == cellwnd::kModeLive; }
    bool IsShowing(int vehicleId, int channel, int mainStreamFlag) const;
    int GetChannel(int* vehicleId, int* channel, int* mainStreamFlag) const;
    int GetLiveChannel(int* vehicleId, int* channel, int* mainStreamFlag) const;
    bool HasVehicle() const;
    bool IsAlarmCell() const { return m_alarmCell; }
    bool IsPollingGroup(const std::wstring& name) const;
    // The cell shows the running pictures of the vehicle.
    bool IsPictureOf(int vehicleId) const;
    std::wstring GetStateText() const;
    int GetMode() const { return m_mode; }
    int GetIndex() const { return m_index; }
    // The cell's new place in its page (after a swap): its players report
    // with it and its remembered channel is kept under it.
    void SetIndex(int index);
    IPVCellHost* GetHost() const { return m_host; }
    void RefreshChannel();

    // The remembered channel of the live player.
    void ForgetChannel();
    void ForgetIfShowing(int vehicleId, int channel, int mainStreamFlag);
    void SaveLastChannel();
    void LoadLastChannel();
    void SetChannel(int vehicleId, int channel, int mainStreamFlag);

    // Titles.
    void SetTitleText(const std::wstring& text);
    void SetInfoText(const std::wstring& text);
    void RefreshTitle();

    // Drawing state and alarm rules.
    void SetSelected(bool selected);
    bool IsSelected() const;
    void SetAlarmCell(bool alarm);
    void SetCloseTimer(bool closeAfter, int seconds);
    void GetCloseTimer(bool* closeAfter, int* seconds) const;

    // Picture settings.
    void SetAspect(int aspect);
    int GetAspect() const { return m_aspect; }
    int GetEffectiveAspect() const;
    void SetPlayMode(bool fluency);
    void ApplyDelay();
    // Rotation, flip and stretch of the channel on this computer (bits, -1
    // unchanged): written for the channel and given to the player.
    void ChangeOrientation(int rotate, int flip, int ratio);
    void ZoomByWheel(int x, int y, int delta);
    int GetZoomIndex() const { return m_zoomIndex; }

    void OpenSound();
    void StopSound();
    void Capture();
    void RemoteSnapshot();
    void CheckTimeouts(bool noIdleClose);
    void Relayout();
    CPVVideoWnd* VideoWindow() const;
    CPVTitleWnd* GetTitleWnd() const { return m_title; }
    CPVViewWnd* GetViewWnd() const { return m_view; }

    // Hosted cells live outside a grid.
    void SetHosted(bool hosted) { m_hosted = hosted; }
    void SetHiddenView(bool hidden);

    CPVPlay* GetCurrentPlayer() const { return m_current; }
    CPVRealPlay* GetRealPlay() const { return m_realPlay.get(); }
    CPVPolling* GetPolling() const { return m_polling.get(); }

    // Input the cell's windows hand on.
    void OnDIVLBtnDown();
    void OnCellDoubleClick();
    void ShowContextMenu();
    // The context menu's entries as the cell would show them.
    std::vector<PopupMenuItem> BuildContextMenu();
    // What the title strip completes its info text with.
    cellwnd::InfoFacts GetInfoFacts() const;
    // Runs a menu command (ids of the context menu).
    void ExecuteCommand(int id);
    // Starts dragging the cell ("V_VIDEO_DRAG").
    void StartCellDrag();
    // How drags run: the toolkit's modal drag by default; tests replace it.
    using DragRunner = std::function<void(wxDataObject& data)>;
    static void SetDragRunner(DragRunner runner);

    // Message numbers.
    static constexpr uint32_t kStreamErrorMessage = 0x1400;

private:
    void CreateChildren();
    // Where the players report (this cell, its page place, the device pane).
    void RefreshPlayerLinks();
    void BindMessages();
    void OnSize(wxSizeEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnStreamError(int code);
    // The player whose pictures the cell shows (live or polling), else null.
    const CPVPlay* ShowingPlayer() const;
    int OpenPictures(int vehicleId);
    void AfterLiveOpen(bool soundBySetting);
    void OpenChannelCommand(int channel);
    int ChannelOf(int* vehicleId, int* channel, int* mainStreamFlag) const;
    // Channel index 4 with setting 149 on: the voice call's channel.
    static bool IsVoiceChannel(int channel);
    cells::RealPlayMenuFacts RealPlayFacts(const menu_fragments::Context& context) const;
    // The device menus' talkback, monitoring and recording entries of the live channel.
    cells::BorrowedEntries BorrowedFor(int vehicleId, int channel) const;

    std::unique_ptr<IPVCellHost> m_looseHost; // a cell outside any page
    IPVCellHost* m_host;
    int m_index;
    CPVPlay* m_current = nullptr;
    std::unique_ptr<CPVRealPlay> m_realPlay;
    std::unique_ptr<CPVPolling> m_polling;
    std::unique_ptr<CPicturePlay> m_picturePlay;
    std::unique_ptr<CPicturePlayback> m_picturePlayback;
    int m_mode = cellwnd::kModeEmpty;
    CPVTitleWnd* m_title = nullptr;
    CPVViewWnd* m_view = nullptr;
    bool m_hosted = false;
    bool m_hiddenView = false;
    int m_selectedCell = 0;
    int m_aspect = -1;
    bool m_closeAfter = false;
    int m_closeSeconds = 30;
    bool m_alarmCell = false;
    int m_zoomIndex = 0;
};

#pragma once
// One page of live video: a fixed pool of cells shown in one of the split
// modes, a one-row toolbar above them, a focus cell that takes PTZ, sound,
// capture and picture commands, and paging through the pool. Every decision
// is made by the plain classes of this folder (grid_state, grid_layout,
// toolbar_layout, cell_choice, open_plans, grid_menus, grid_commands); the
// page reads its cells into snapshots, asks, and applies the answer.
#include "controls/dialogs/tip_smart.h"
#include "controls/window/message_window.h"
#include "tarvenor/video/cells/pv_cell_host.h"
#include "tarvenor/video/grid/cell_snapshot.h"
#include "tarvenor/video/grid/grid_commands.h"
#include "tarvenor/video/grid/grid_layout.h"
#include "tarvenor/video/grid/grid_menus.h"
#include "tarvenor/video/grid/grid_statistics.h"
#include "tarvenor/video/grid/grid_state.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <wx/bitmap.h>
#include <wx/panel.h>

class CCxButton;
class CPVFrameWnd;
struct _tagGPSFile;

class CDlgPaneView : public wnd::CMessageWindowT<wxPanel>, public IPVCellHost {
public:
    enum { kTemplateId = 148, kMaxCells = 100, kCellIdBase = 100, kToolbarHeight = 25 };
    static constexpr uint32_t kTimerCheck = 1;
    static constexpr uint32_t kTimerCheckMs = 2000;

    // What the page asks of the preview pane and the main window; a missing
    // one is skipped (or answers neutrally; the group fields: this page alone).
    struct Host {
        std::function<bool()> isPreviewSoundOn;          // the main window's preview-sound flag
        std::function<void(bool)> setPreviewSound;
        std::function<void()> muteAllPreviewCells;       // every cell of every page
        std::function<bool()> confirmEndVoipCall;        // a running voice call must end
        std::function<void(int pageNumber)> updatePageTab;
        std::function<void()> toggleFullScreen;
        std::function<void(int vehicleId)> openDeviceVideo; // all channels of a vehicle
        std::function<void(const std::wstring& text, const std::wstring& title)> showPopupTip;
        std::function<void(int kind, int flag, const std::wstring& text)> addEvent;
        // The voice page: talkback (2) or monitoring (3) of a vehicle, its
        // hang-up, and a cell's monitoring.
        std::function<void(int vehicleId, int mode, int channel)> startVoipCall;
        std::function<void(int vehicleId)> hangUpVoipCall;
        std::function<void(int vehicleId, int mode, int channel)> monitorFromCell;
        std::function<bool()> endVoipCall; // false when no call ran
        // A colour record was dealt with (the device answered, or nothing
        // was sent): the colour page may send its next one.
        std::function<void()> colourAnswered;
        // Channel groups over every page of the preview pane: whether any
        // page polls the group, and stopping it on every page.
        std::function<bool(const std::wstring& name)> anyPagePollsGroup;
        std::function<void(const std::wstring& name)> stopGroupOnAllPages;
        // Settings 25 (aspect) and 24 (play priority) were changed: every
        // cell of every video page follows them (none: this page alone).
        std::function<void()> applyAspectToAllCells;
        std::function<void()> applyPlayPriorityToAllCells;
    };

    CDlgPaneView(wxWindow* parent, Host host = {}, int hostKind = 0, int pageNumber = 0);
    ~CDlgPaneView() override;

    // Page state.
    int GetSplitMode() const { return m_state.SplitMode(); }
    int GetFocus() const { return m_state.Focus(); }
    int GetPageStart() const { return m_state.PageStart(); }
    bool IsMaximised() const { return m_state.IsMaximised(); }
    bool IsColumnMode() const { return m_state.IsColumnMode(); }
    int GetHostKind() const { return m_hostKind; }
    void SetHostKind(int kind);
    int GetPageNumber() const { return m_pageNumber; }
    void SetPageNumber(int number) { m_pageNumber = number; }
    const view_grid::CViewGridState& GetState() const { return m_state; }

    // Layout, split, paging, focus.
    void SetSplitMode(int mode);
    void RecalcLayout();
    void SetColumnMode(bool on);
    bool CanScroll() const { return m_state.CanScroll(); }
    void ScrollPage(bool forward);
    bool IsCellOnPage(int index) const { return m_state.IsCellOnPage(index); }
    // After login and when the rights change: the cells take their
    // remembered channels, titles and buttons follow the rights.
    void ApplyPrivileges();
    void UpdateFullScreenButton();
    // The move-cells switch (cells move up and down; no wheel zoom).
    void SetMoveCellsEnabled(bool on) { m_moveCells = on; }

    // Sound.
    void OnSoundButton();
    void ResumeSound();
    void UpdateSoundButton(bool on);
    void MuteAll();

    // Channels.
    int FindChannel(int vehicleId, int channel, int mainStreamFlag, int* cellNumber) const;
    int OpenInFreeCell(int vehicleId, int channel, int mainStreamFlag, int batchIndex);
    void OpenInFocusCell(int vehicleId, int channel, int mainStreamFlag);
    void OpenChannelInCell(int vehicleId, int channel, int cellIndex);
    // Alarm-linked video: switches 0x01 (mark and title) and 0x20 (auto close).
    void OpenLinkageVideo(int vehicleId, int channel, int mainStreamFlag, int switches, int closeSeconds,
                          const std::wstring& alarmText);
    void CloseChannel(int vehicleId, int channel, int mainStreamFlag, bool forget);
    void CloseFlaggedChannel(int vehicleId, int channel, int mainStreamFlag, bool forget);
    void StopAllCells();
    void StopAndForgetAll();
    int FindFreeCell() const;
    int FindGroupCell(const std::wstring& name, int* index) const;
    void StopGroup(const std::wstring& name);
    void OpenGroupInCell(const std::wstring& name, int index);
    void ApplyAspect();
    void ApplyPlayPriority();
    void ApplyTitleSetting();
    void RefreshChannels();
    void RefreshVehicleTitles(int vehicleId, int channel);
    void RestartAutoClose();
    // The focus cell's light and wiper states to the camera pane's PTZ page
    // (on every focus change, and when the focus cell changes camera).
    void ReportFocusPtzStatus();
    // A terminal's new picture file to every cell; the cells whose running
    // picture play shows the record's vehicle queue it.
    void NotifyNewPicture(const _tagGPSFile& picture);

    // Pictures and record files.
    int OpenPictureCell(int vehicleId);
    int FindPictureCell(int vehicleId, int* index) const;
    void ClosePictureCell(int vehicleId);
    // A picture file in cell 0 (the record playback page).
    int PlayRecordInFirstCell(const std::wstring& path);
    wxWindow* GetFirstCellVideoWindow() const;
    void SetCellTitle(const std::wstring& text, int index);
    // The channel-group commands 60100 .. 60300.
    void ToggleGroup(int groupIndex);

    // Device commands on the focus cell.
    int SendPtzCommand(int command, int parameter, int speed);
    // 1 when the focus cell's picture was panned, zoomed or turned.
    int DigitalPtz(int command);
    int SetVideoColor(const video_color_rules::VideoColor& colour);

    // The preview tab's statistics.
    view_grid::CellCounts CountCells() const;
    void SetTabColour(uint32_t colour) { m_tabColour = colour; }
    uint32_t GetTabColour() const { return m_tabColour; }
    bool IsPendingOpenAll() const { return m_pendingOpenAll; }
    void SetPendingOpenAll(bool pending) { m_pendingOpenAll = pending; }

    CPVFrameWnd* GetCell(int index) const;
    int GetCellCountInPool() const { return m_state.CellCount(); }
    CCxButton* GetButton(int id) const;
    view_grid::CellSnapshots Snapshot() const;
    // Runs a toolbar or menu command as the operator's click does.
    void RunCommand(int id);

    // IPVCellHost.
    int GetPageId() const override { return m_pageNumber; }
    int GetPaneMode() const override { return m_hostKind; }
    int GetSelectedIndex() const override { return m_state.Focus(); }
    int GetCellCount() const override { return m_state.CellCount(); }
    void SetFocusCell(int index) override;
    void ToggleMaximise() override;
    void SwapCells(int from, int to) override;
    int FindOpenChannel(int vehicleId, int channel, int mainStreamFlag, int exceptIndex) override;
    int FindPollingGroup(const std::wstring& name, int exceptIndex) override;
    void OnCellChannelChanged(int index) override;
    void UpdateSoundState() override;
    void ApplyAspectToAllCells() override;
    void ApplyPlayPriorityToAllCells() override;
    void RelayoutAllCells() override { ApplyTitleSetting(); }
    bool IsMoveCellsEnabled() const override { return m_moveCells; }
    void MoveCell(int index, bool up) override;
    void ForgetInOtherCells(int exceptIndex, int vehicleId, int channel, int mainStreamFlag) override;
    void SaveCellCapture(int vehicleId, int channel, const std::wstring& path) override;
    void RemoteSnapshot(int vehicleId, int channel) override;
    void StartRecord(int vehicleId, int channel, int mainStreamFlag) override;
    void StopRecord(int vehicleId, int channel, int mainStreamFlag) override;
    void ShowDeviceControl(int vehicleId) override;
    void SendDeviceFlip(int vehicleId, int channel, int command) override;
    const wxBitmap* GetEmptyCellPicture() const override;
    std::optional<unsigned int> RecordingSeconds(int vehicleId, int channel) const override;
    void OpenDeviceVideo(int vehicleId) override;
    void CloseVehicleCells(int vehicleId) override;
    bool IsFollowSound() const override;
    void ToggleFollowSound() override;
    void MuteAllPreviewCells() override;
    bool ConfirmEndVoipCall() override;
    void StartVoipCall(int vehicleId, int mode, int channel) override;
    void HangUpVoipCall(int vehicleId) override;
    void MonitorFromCell(int vehicleId, int mode, int channel) override;
    bool EndVoipCall() override;
    void ShowPopupTip(const std::wstring& text, const std::wstring& title) override;
    void AddEvent(int kind, int flag, const std::wstring& text) override;

private:
    void CreateToolbar();
    void CreateCells();
    void OnButton(wxCommandEvent& event);
    void OnSizePage(wxSizeEvent& event);
    void OnPaintPage(wxPaintEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnTimerTick(uint32_t id) override;
    void ShowMenu(int buttonId, const std::vector<view_grid::MenuItem>& items);
    void RunMenuCommand(int command);
    void ApplyFocus(int previous, bool changed);
    void ShowNotice(const view_grid::Notice& notice);
    void OpenCellChannel(int cell, int vehicleId, int channel, int mainStreamFlag);
    view_grid::FocusChannel FocusChannelOf() const;
    void RenumberCell(int index);
    void TabChanged();
    void ShowOrientationMenu();

    Host m_host;
    view_grid::CViewGridState m_state;
    std::array<CPVFrameWnd*, kMaxCells> m_cells{};
    std::map<int, CCxButton*> m_buttons;
    std::map<int, CCxButton*> m_splitButtons;
    CTipSmart m_tooltip;
    view_grid::CViewGridCommands m_commands;
    int m_hostKind = 0;
    int m_pageNumber = 0;
    int m_linkageRing = 0;
    int m_gap = 0;
    bool m_pendingOpenAll = false;
    uint32_t m_tabColour = 0x00FFFFFFu;
    bool m_soundShown = false;
    bool m_destroying = false;
    bool m_moveCells = false;
    wxBitmap m_emptyCellPicture;
};

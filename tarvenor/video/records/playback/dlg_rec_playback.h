#pragma once
// The record playback window: a one-cell video view in which remote
// playback is drawn, the control bar below it and, where the layout has it,
// a map of the positions that come with the playback. The record search
// page hands it play and stop requests and downloaded pictures to show.
//
// For the page: PlayRequest / StopPlay / PlayLocal directly, or the
// messages UM_REC_PLAY (sent; wParam a _tagPlaybackRecInfo*, lParam the end
// second or 0), UM_REC_STOP_PLAY and UM_REC_PLAY_LOCAL (payload a heap
// std::wstring path, as MessagePayload::Copy makes it) to GetTargetId().
#include "controls/window/message_window.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/records/sessions/record_entries.h"

#include <cstdint>
#include <string>

#include <wx/panel.h>

class CDlgPaneMap;
class CDlgPaneView;
class CDlgRecPlaybackControl;

class CDlgRecPlayback : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 340, kHostKindPlayback = 2 };
    static constexpr uint32_t UM_REC_PLAY = 0x2405;
    static constexpr uint32_t UM_REC_STOP_PLAY = 0x2406;
    static constexpr uint32_t UM_REC_PLAY_LOCAL = 0x2407;
    static constexpr uint32_t UM_PLAYBACK_GPS = 0x165F;

    // viewHost: what the video view asks of the main window (notices, stream
    // failures); given by whoever makes the window.
    explicit CDlgRecPlayback(wxWindow* parent, CDlgPaneView::Host viewHost = {});
    ~CDlgRecPlayback() override;

    // Creates the playback map once and shows it when the layout has the
    // playback map, else hides it and lays the window out without it.
    void Start();
    bool HasMap() const { return !m_noMap; }
    CDlgPaneMap* GetMap() const { return m_map; }

    // Plays channel of the entry from startMs (from the file's begin) to
    // endSecond (0: the file's end).
    void PlayRequest(const SearchFileEntry& entry, int channel, int startMs, int endSecond);
    void StopPlay();
    // Shows a downloaded picture in the view's cell.
    void PlayLocal(const std::wstring& path);

    // What the search page asks of its playback window (the shape of the
    // page's playback interface): the request is read during the call only.
    void PlayRecord(const _tagPlaybackRecInfo& request, int endSecond);
    void ShowLocalFile(const std::wstring& path) { PlayLocal(path); }
    wxWindow* GetWindow() { return this; }

    CDlgPaneView* GetView() const { return m_view; }
    CDlgRecPlaybackControl* GetControl() const { return m_control; }

private:
    void BindMessages();
    void Relayout();
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);

    CDlgPaneMap* m_map = nullptr;
    CDlgPaneView* m_view = nullptr;
    CDlgRecPlaybackControl* m_control = nullptr;
    bool m_noMap = true;
};

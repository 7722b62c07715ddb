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

#include <cstdint>
#include <string>

#include <wx/panel.h>

class CDlgPaneView;
class CDlgRecPlaybackControl;
struct SearchFileEntry;

class CDlgRecPlayback : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 340, kHostKindPlayback = 2 };
    static constexpr uint32_t UM_REC_PLAY = 0x2405;
    static constexpr uint32_t UM_REC_STOP_PLAY = 0x2406;
    static constexpr uint32_t UM_REC_PLAY_LOCAL = 0x2407;
    static constexpr uint32_t UM_PLAYBACK_GPS = 0x165F;

    explicit CDlgRecPlayback(wxWindow* parent);
    ~CDlgRecPlayback() override;

    // Decides the map: this program has no playback map yet, so the window
    // always takes its layout without one.
    void Start();
    bool HasMap() const { return !m_noMap; }

    // Plays channel of the entry from startMs (from the file's begin) to
    // endSecond (0: the file's end).
    void PlayRequest(const SearchFileEntry& entry, int channel, int startMs, int endSecond);
    void StopPlay();
    // Shows a downloaded picture in the view's cell.
    void PlayLocal(const std::wstring& path);

    CDlgPaneView* GetView() const { return m_view; }
    CDlgRecPlaybackControl* GetControl() const { return m_control; }

private:
    void BindMessages();
    void Relayout();
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);

    CDlgPaneView* m_view = nullptr;
    CDlgRecPlaybackControl* m_control = nullptr;
    bool m_noMap = true;
};

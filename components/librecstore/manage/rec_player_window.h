#pragma once
// The management window's player: one recording played from its start in a
// window of its own, with what it is doing written under the picture.
#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <memory>
#include <string>

class CVideoDrawTarget;
class wxStaticText;

namespace recstore {

class RecPlayerWindow : public wxDialog {
public:
    enum { kIdVideo = 7101, kIdState = 7102 };

    // Opens the window playing path (UTF-8); on failure no window is made
    // and error says why.
    static RecPlayerWindow* Open(wxWindow* parent, const std::string& path, std::string& error);
    ~RecPlayerWindow() override;

    const std::string& GetPath() const { return m_path; }
    // A decoded picture is on screen.
    bool HasPicture() const;
    // The file played to its end.
    bool IsEnded() const { return m_ended.load(); }
    wxString GetStateText() const;

private:
    RecPlayerWindow(wxWindow* parent, const std::string& path);
    bool Start(std::string& error);
    void ClosePlayer();
    void OnTick(wxTimerEvent& event);
    static void OnEnd(void* player, void* user);

    std::string m_path;
    wxWindow* m_video = nullptr;
    wxStaticText* m_state = nullptr;
    std::unique_ptr<CVideoDrawTarget> m_target;
    void* m_player = nullptr;
    std::atomic<bool> m_ended{false};
    wxTimer m_timer;
};

} // namespace recstore

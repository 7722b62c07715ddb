// The management window's player of one recording.
#include "components/librecstore/manage/rec_player_window.h"

#include "components/libplaycore/playcore.h"
#include "components/libvideodraw/video_draw_target.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdio>

namespace recstore {

namespace {

// Four ticks a second keep the shown time close to the play time and limit how late the end is
// noticed.
constexpr int kPlayerTickMs = 250;

wxString PlayerText(const std::string& utf8) { return wxString::FromUTF8(utf8.c_str()); }

std::string PlayerFileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "/a/b/x" gives the title "x"; a path without a slash is used whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

RecPlayerWindow::RecPlayerWindow(wxWindow* parent, const std::string& path)
    : wxDialog(parent, wxID_ANY, PlayerText(PlayerFileName(path)), wxDefaultPosition, wxSize(520, 440),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_path(path), m_timer(this)
{
    SetName("RecstorePlayer");
    m_video = new wxWindow(this, kIdVideo, wxDefaultPosition, wxSize(480, 360));
    m_video->SetBackgroundColour(*wxBLACK);
    m_state = new wxStaticText(this, kIdState, wxString());
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_video, 1, wxEXPAND | wxALL, 6);
    column->Add(m_state, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(column);
    Bind(wxEVT_TIMER, &RecPlayerWindow::OnTick, this);
    // Closing ends the playback with the window.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

// The body runs before wxWidgets destroys the child windows, so playback has ended while m_video,
// which the target was made for, still exists.
RecPlayerWindow::~RecPlayerWindow()
{
    m_timer.Stop();
    ClosePlayer();
}

RecPlayerWindow* RecPlayerWindow::Open(wxWindow* parent, const std::string& path, std::string& error)
{
    auto* window = new RecPlayerWindow(parent, path);
    // A failed Start has already closed its own player, so the destructor that Destroy brings on
    // finds nothing left to close.
    if (!window->Start(error)) {
        window->Destroy();
        return nullptr;
    }
    window->Show();
    return window;
}

bool RecPlayerWindow::Start(std::string& error)
{
    PLAYCORE_Initialize();
    if (PLAYCORE_OpenPlayHandle(&m_player) != PLAYCORE_OK || !m_player) {
        m_player = nullptr;
        error = "the player could not be started";
        return false;
    }
    // Target and end callback are set before the file is opened, so neither the first picture nor
    // an early end can be missed.
    m_target = std::make_unique<CVideoDrawTarget>(m_video);
    PLAYCORE_SetPlayWnd(m_player, m_target.get());
    PLAYCORE_SetEndCallBack(m_player, this, &RecPlayerWindow::OnEnd);
    if (const int opened = PLAYCORE_OpenFile(m_player, m_path.c_str(), 0); opened != PLAYCORE_OK) {
        error = opened == PLAYCORE_ERR_FILE ? "the file cannot be read as a recording" : "the file could not be opened";
        ClosePlayer();
        return false;
    }
    if (PLAYCORE_Play(m_player) != PLAYCORE_OK) {
        error = "the file could not be played";
        ClosePlayer();
        return false;
    }
    m_state->SetLabel("Playing");
    m_timer.Start(kPlayerTickMs);
    return true;
}

// Can run repeatedly. The end callback is taken off first, as it points at this window; the target
// goes last, once the handle that draws to it is closed.
void RecPlayerWindow::ClosePlayer()
{
    if (m_player) {
        PLAYCORE_SetEndCallBack(m_player, nullptr, nullptr);
        PLAYCORE_SetPlayWnd(m_player, nullptr);
        PLAYCORE_ClosePlayHandle(m_player);
        m_player = nullptr;
    }
    m_target.reset();
}

// On the player's thread: only a flag, read by the window's timer.
void RecPlayerWindow::OnEnd(void*, void* user) { static_cast<RecPlayerWindow*>(user)->m_ended = true; }

void RecPlayerWindow::OnTick(wxTimerEvent&)
{
    // With the timer stopped nothing writes the label again, so this text stays until the window
    // closes.
    if (m_ended) {
        m_state->SetLabel("Played to the end");
        m_timer.Stop();
        return;
    }
    uint32_t ms = 0;
    if (m_player && PLAYCORE_GetPlayTime(m_player, &ms) == PLAYCORE_OK) {
        char text[64];
        // Minutes are not folded into hours: 125000 ms gives 2:05 and 3725000 ms gives 62:05.
        std::snprintf(text, sizeof text, "Playing: %u:%02u", ms / 60000, ms / 1000 % 60);
        m_state->SetLabel(text);
    }
}

// False before Start has made the target and again once ClosePlayer has dropped it.
bool RecPlayerWindow::HasPicture() const { return m_target && m_target->HasPicture(); }

wxString RecPlayerWindow::GetStateText() const { return m_state->GetLabel(); }

} // namespace recstore

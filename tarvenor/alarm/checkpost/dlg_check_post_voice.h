#pragma once
// The check-post prompt tone window (modal): tone on or off, the wave file
// of the alarm sound folder, a listen button and the seconds between two
// tones. Its rules are in dlg_check_post_voice_rules.h.
#include "tarvenor/alarm/checkpost/dlg_check_post_voice_rules.h"

#include <wx/dialog.h>

#include <functional>
#include <string>

class wxCheckBox;
class wxChoice;
class wxButton;
class wxStaticText;
class wxTextCtrl;

class CDlgCheckPostVoice : public wxDialog {
public:
    enum {
        kIdSave = 1051, kIdFileLabel = 1206, kIdListen = 1135, kIdIntervalLabel = 1207, kIdNote = 1774,
        kIdEnable = 1775, kIdGroup = 1777, kIdInterval = 1122, kIdFile = 1000
    };
    explicit CDlgCheckPostVoice(wxWindow* parent);

    // Plays a wave file once (the main window's alarm sound); none: silent.
    using Player = std::function<void(const std::wstring& path)>;
    static void SetPlayer(Player player);

    wxCheckBox* GetEnableCheck() const { return m_enable; }
    wxChoice* GetFileChoice() const { return m_file; }
    wxTextCtrl* GetIntervalEdit() const { return m_interval; }
    wxButton* GetListenButton() const { return m_listen; }
    // The state the controls hold now.
    CheckPostVoiceState ReadControls() const;

private:
    void ApplyEnabled();
    void OnListen();
    void OnSave();

    wxCheckBox* m_enable = nullptr;
    wxStaticText* m_fileLabel = nullptr;
    wxChoice* m_file = nullptr;
    wxButton* m_listen = nullptr;
    wxStaticText* m_intervalLabel = nullptr;
    wxTextCtrl* m_interval = nullptr;
};

#pragma once
// The page switch band of the track playback and record search pages: two
// skinned buttons that switch between those pages through the top bar; the
// button of the host page stays marked selected.
#include <wx/panel.h>

#include <functional>

class CCxButton;

class CDlgQuibResAndBack : public wxPanel {
public:
    // Runs a top-bar command (the page switch).
    using TopBarCommand = std::function<void(int command)>;

    // kind 4 on the track playback page, 5 on the record search page.
    CDlgQuibResAndBack(wxWindow* parent, int kind, TopBarCommand topBar = {});

    // The host page's layout: the band's left edge and width.
    void LayoutButtons(int left, int width);

    CCxButton* GetTrackButton() const { return m_pTrack; }
    CCxButton* GetRecordButton() const { return m_pRecord; }
    int GetKind() const { return m_nKind; }

private:
    void SetButtonStates();
    void OnButton(wxCommandEvent& event);

    int m_nKind;
    TopBarCommand m_topBar;
    CCxButton* m_pTrack = nullptr;
    CCxButton* m_pRecord = nullptr;
};

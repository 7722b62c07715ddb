/*
 * Two adapters let the page play and download through its link interfaces without knowing the
 * dialog classes behind them. Both keep plain pointers and delete nothing.
 */
#pragma once
// The program's playback window and download list behind the page's links.
#include "controls/window/target_registry.h"
#include "tarvenor/video/records/search_page/rec_page_links.h"

class CDlgRecDownloadList;
class CDlgRecPlayback;

class CRecPlaybackLink : public IRecPlaybackWindow {
public:
    explicit CRecPlaybackLink(CDlgRecPlayback* window) : m_window(window) {}
    void PlayRecord(const _tagPlaybackRecInfo& request, int endSecond) override;
    void StopPlay() override;
    void ShowLocalFile(const std::wstring& path) override;
    wxWindow* GetWindow() override;

private:
    // Not owned; the play calls use it without a null test, so it must be valid whenever they run.
    CDlgRecPlayback* m_window;
};

class CRecDownloadLink : public IRecDownloadQueue {
public:
    // page: where a downloaded file to show goes (UM_REC_PLAY_LOCAL).
    explicit CRecDownloadLink(wnd::TargetId page) : m_page(page) {}
    int Download(const std::vector<SearchFileEntry>& files, int command, bool playAfter) override;
    void SetAlarmCode(int code) override;
    wxWindow* CreateView(wxWindow* parent) override;
    // Null until CreateView has run.
    CDlgRecDownloadList* GetList() const { return m_list; }

private:
    wnd::TargetId m_page;
    // Created once by CreateView as a child of the parent given there.
    CDlgRecDownloadList* m_list = nullptr;
    int m_alarmCode = 0;
};

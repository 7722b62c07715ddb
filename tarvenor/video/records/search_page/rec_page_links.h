#pragma once
// What the record search page hands on to the playback window and the
// download queue, which live beside it. A window that plays or downloads
// implements the interface and is given to the page.
#include "tarvenor/video/records/search_page/found_file.h"

#include <string>
#include <vector>

class wxWindow;

class IRecPlaybackWindow {
public:
    virtual ~IRecPlaybackWindow() = default;
    // The request is valid during the call only; endSecond 0: the file's end.
    virtual void PlayRecord(const _tagPlaybackRecInfo& request, int endSecond) = 0;
    virtual void StopPlay() = 0;
    // A downloaded picture to show in the view.
    virtual void ShowLocalFile(const std::wstring& path) = 0;
    virtual wxWindow* GetWindow() = 0;
};

class IRecDownloadQueue {
public:
    virtual ~IRecDownloadQueue() = default;
    // Found files to download for a command of the file list (32863 a
    // plain download, 33308 all listed files, 33267 + n channel n, 33283 all
    // channels); playAfter: show or play each once it is down. The number
    // of files added.
    virtual int Download(const std::vector<SearchFileEntry>& files, int command, bool playAfter) = 0;
    // The search's alarm code (download folders of one edition).
    virtual void SetAlarmCode(int code) = 0;
    // The list shown in the download tab; created as a child of parent.
    virtual wxWindow* CreateView(wxWindow* parent) = 0;
};

#pragma once
// One record search: on the device or a server through the media library
// (CNetSearch), or in this computer's recordings through the local recording
// library (CLocalRecSearch). Each found file is posted to the notify window
// as a heap copy of its _tagGPSFile with the file message (wParam 0); the end
// or a failure as the status message with wParam 3 (finished, lParam 0) or 1
// (failed, lParam the error code). A search object serves one search.
#include "controls/window/target_registry.h"
#include "tarvenor/video/records/sessions/callback_routes.h"

#include <cstdint>

class CSearch {
public:
    // Kinds 1, 2 and 4 give a CNetSearch, 3 a CLocalRecSearch, others null.
    static CSearch* Create(int location, int fileType);

    virtual ~CSearch();
    CSearch(const CSearch&) = delete;
    CSearch& operator=(const CSearch&) = delete;

    void SetNotify(wnd::TargetId window, uint32_t statusMessage, uint32_t fileMessage);
    // Company (group) id of a search by company; 0 otherwise.
    void SetCompanyId(int32_t companyId) { m_nCompanyID = companyId; }

    // channel -1: all; begin and end in seconds since midnight of the day;
    // alarm 0: all. The library's answer: 0 started, else failed (and nothing
    // is posted).
    virtual int Start(const wchar_t* deviceIdno, int channel, int fileClass, int year, int month, int day,
                      int beginSecond, int endSecond, int alarm) = 0;
    // Stops and closes the library's search: the close answer, 0 when none was open.
    virtual int Stop() = 0;

    int GetLocation() const { return m_nLocation; }
    int GetFileType() const { return m_nFileType; }
    int32_t GetCompanyId() const { return m_nCompanyID; }
    wnd::TargetId GetNotifyWindow() const { return m_notifyWindow; }
    bool IsOpen() const { return m_handle != nullptr; }

    // Where callbacks of one search go.
    struct Route {
        wnd::TargetId window = wnd::kNoTarget;
        uint32_t statusMessage = 0;
        uint32_t fileMessage = 0;
    };
    static records::CallbackRoutes<Route>& Routes();

protected:
    CSearch(int location, int fileType);
    void ClearNotifyWindow();
    void* RouteUser() const { return records::CallbackRoutes<Route>::ToUser(m_route); }
    // Posts what the callbacks found, when the route still has a window.
    static void PostStatus(void* user, int kind, int value);
    static void PostFile(void* user, const struct _tagGPSFile& file);

    void* m_handle = nullptr;

private:
    int m_nLocation = 0;
    int m_nFileType = 0;
    wnd::TargetId m_notifyWindow = wnd::kNoTarget;
    uint32_t m_statusMessage = 0;
    uint32_t m_fileMessage = 0;
    int32_t m_nCompanyID = 0;
    records::RouteId m_route = 0;
};

// Device (1), storage server (2) and download server (4) searches.
class CNetSearch : public CSearch {
public:
    CNetSearch(int location, int fileType) : CSearch(location, fileType) {}
    ~CNetSearch() override;

    int Start(const wchar_t* deviceIdno, int channel, int fileClass, int year, int month, int day,
              int beginSecond, int endSecond, int alarm) override;
    // Also clears the notify window: nothing more is posted.
    int Stop() override;

private:
    static void OnStatus(int kind, int code, void* user);
    static void OnFile(const _tagGPSFile* file, void* user);
};

// Recordings this program wrote (kind 3). The alarm code is not used, and
// every status the library reports arrives as "finished".
class CLocalRecSearch : public CSearch {
public:
    CLocalRecSearch() : CSearch(3, 2) {}
    ~CLocalRecSearch() override;

    int Start(const wchar_t* deviceIdno, int channel, int fileClass, int year, int month, int day,
              int beginSecond, int endSecond, int alarm) override;
    int Stop() override;

private:
    static void OnStatus(int kind, int value, void* user);
    static void OnData(const void* record, int length, void* user);
};

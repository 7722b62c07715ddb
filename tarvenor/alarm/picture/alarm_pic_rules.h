#pragma once
// What the alarm picture window decides: the pictures of a record's list
// (web address and local file each), stepping with wrap-around, its buttons,
// and what the downloader's notices do.
#include <string>
#include <vector>

namespace alarm_pic {

// Language texts of the window.
constexpr int kTextTitle = 69519;
constexpr int kTextNext = 39763;
constexpr int kTextCancel = 39713;
constexpr int kTextPrevious = 39762;
constexpr int kTextRefresh = 39818;
constexpr int kTextPerson = 69518;
constexpr int kTextPosition = 27020;
constexpr int kTextType = 27014;
constexpr int kTextAlarm = 20042;
constexpr int kTextZoomHint = 70223;

struct Picture {
    std::wstring url;
    std::wstring file;
    bool downloaded = false;
};

// The pictures of a ";"-separated list of paths on the web server: a part
// with a "/" is one picture, fetched from base + part into folder + its
// place in the list + "_" + the text after its last "/" (made safe as a file
// name); other parts, and parts whose address names another host than the
// base's, are skipped.
std::vector<Picture> PicturesOfList(const std::wstring& list, const std::wstring& webBase, const std::wstring& folder);

// The host the pictures may come from: the web server's (empty when the
// base is no http address).
std::string WebServerHost(const std::wstring& webBase);

// A file name taken from a server's path, safe as one part of a local path:
// no separators, no control characters, never "." or "..", never empty.
std::wstring SafePictureName(const std::wstring& name);

// The next and the previous picture, wrapping around.
int NextIndex(int index, int count);
int PreviousIndex(int index, int count);

// "index+1/count".
std::wstring PositionText(int index, int count);

struct PicButtons {
    bool previous = false;
    bool next = false;
    bool refresh = false;
    bool cancel = false;
};
PicButtons DecideButtons(int count, bool downloading);

// The downloader's notice (state, result) while a download runs.
struct DownloadStep {
    bool finished = false;      // the download is over: unlock the buttons
    bool showPicture = false;   // the file arrived: mark it and show it
};
DownloadStep OnDownloadNotice(bool downloading, int state, int result);

} // namespace alarm_pic

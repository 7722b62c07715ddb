// The alarm picture window's decisions.
#include "tarvenor/alarm/picture/alarm_pic_rules.h"

#include "base/file_name_part.h"
#include "libdeskbase/settings/http_get.h"
#include "platform/code_page.h"

namespace alarm_pic {

namespace {

// The downloader's states and its success result.
constexpr int kStateEnd = 1;
constexpr int kResultComplete = 2;

// Empty parts are kept: "a;;b" gives "a", "" and "b", a trailing ";" adds an empty last part, and
// an empty list gives one empty part. PicturesOfList drops them because they hold no "/".
std::vector<std::wstring> SplitList(const std::wstring& list)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = list.find(L';', start);
        parts.push_back(list.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return parts;
}

} // namespace

// The result is used as a file name inside the picture folder: remaining backslashes become "_",
// and an empty name becomes "_" so that there is always something to write to.
std::wstring SafePictureName(const std::wstring& name)
{
    std::wstring safe = platform::Utf8ToWide(FileNamePart(platform::WideToUtf8(name).c_str()));
    for (wchar_t& c : safe) {
        if (c == L'\\')
            c = L'_';
    }
    if (safe.empty())
        safe = L"_";
    return safe;
}

std::string WebServerHost(const std::wstring& webBase)
{
    return deskbase::HttpUrlHost(platform::WideToUtf8(webBase));
}

// The folder must end with its separator, since names are simply appended. The number counts
// accepted pictures, not list parts: "p/1.jpg;note;p/2.jpg" gives 0_1.jpg and 1_2.jpg, as "note"
// has no "/". When no host can be read from the base, the result is empty.
std::vector<Picture> PicturesOfList(const std::wstring& list, const std::wstring& webBase, const std::wstring& folder)
{
    std::vector<Picture> pictures;
    const std::string webHost = WebServerHost(webBase);
    for (const std::wstring& part : SplitList(list)) {
        const size_t slash = part.rfind(L'/');
        if (slash == std::wstring::npos)
            continue;
        Picture picture;
        picture.url = webBase + part;
        // A part that turns the address to another host ("@other/1.jpg"
        // after a base without its "/") is not fetched.
        if (webHost.empty() || deskbase::HttpUrlHost(platform::WideToUtf8(picture.url)) != webHost)
            continue;
        // Parts of one list may share a last name: the place in the list
        // keeps their files apart.
        picture.file = folder + std::to_wstring(pictures.size()) + L"_" + SafePictureName(part.substr(slash + 1));
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// Wraps at the end: with 3 pictures, 1 leads to 2 and 2 leads to 0. An empty list gives 0.
int NextIndex(int index, int count)
{
    if (count <= 0)
        return 0;
    return index + 1 >= count ? 0 : index + 1;
}

// Wraps at the start: with 3 pictures, 0 leads to 2.
int PreviousIndex(int index, int count)
{
    if (count <= 0)
        return 0;
    return index <= 0 ? count - 1 : index - 1;
}

std::wstring PositionText(int index, int count) { return std::to_wstring(index + 1) + L"/" + std::to_wstring(count); }

PicButtons DecideButtons(int count, bool downloading)
{
    PicButtons buttons;
    // Stepping needs at least two pictures and waits until the running download is over.
    buttons.previous = !downloading && count >= 2;
    buttons.next = buttons.previous;
    buttons.refresh = !downloading;
    buttons.cancel = !downloading;
    return buttons;
}

DownloadStep OnDownloadNotice(bool downloading, int state, int result)
{
    DownloadStep step;
    // Notices that arrive when no download is running, or that report another state than the end,
    // change nothing: both flags of the step keep their defaults.
    if (!downloading || state != kStateEnd)
        return step;
    step.finished = true;
    // A download that ended without the success result is still finished, but its picture is not
    // shown.
    step.showPicture = result == kResultComplete;
    return step;
}

} // namespace alarm_pic

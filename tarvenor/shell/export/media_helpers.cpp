// Key frame to JPEG picture.
#include "tarvenor/shell/export/media_helpers.h"

#include "controls/skin/img_base.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libframedec/avdec.h"
#include "libmedialink/medialink.h"
#include "platform/code_page.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

// Turns a raw key frame in an open file into a JPEG by way of a temporary bitmap. The start code
// is checked before a decoder handle is opened; then the whole file is read, decoded into the
// bitmap, loaded as an image and saved. A failure at any of these steps gives 0, and the caller's
// path is set only after the JPEG was saved.
bool FrameStartsWithStartCode(std::FILE* file)
{
    // Seeking first makes the test independent of where the caller left the file position; a file
    // shorter than four bytes fails the read.
    unsigned char head[4] = {};
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, file) != sizeof head)
        return false;
    return head[0] == 0 && head[1] == 0 && head[2] == 0 && head[3] == 1;
}

// The whole file, or nothing when it cannot be read or is too long for the decoder.
std::vector<uint8_t> ReadWholeFrameFile(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return {};
    const long length = std::ftell(file);
    // ftell reports an error as -1, which this test catches together with an empty file. The seek
    // back is needed because the position is now at the end.
    if (length <= 0 || length > INT_MAX || std::fseek(file, 0, SEEK_SET) != 0)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return {};
    return bytes;
}

void RemoveFrameTempFile(const std::wstring& path)
{
    if (path.empty())
        return;
    std::error_code error;
    // The overload with an error code does not throw when the file is missing or cannot be
    // deleted.
    std::filesystem::remove(std::filesystem::path(platform::WideToUtf8(path)), error);
}

// Closes the play handle when it goes out of scope.
struct FramePlayHandle {
    AVDEC_HANDLE handle = nullptr;
    ~FramePlayHandle()
    {
        if (handle != nullptr)
            AVDEC_ClosePlayHandle(handle);
    }
};

} // namespace

int IFrameToImageFile(std::FILE* file, std::wstring& jpegPath)
{
    if (file == nullptr || !FrameStartsWithStartCode(file))
        return 0;
    // Declared ahead of the later returns, so its destructor closes an opened handle on each of
    // them.
    FramePlayHandle player;
    if (AVDEC_OpenPlayHandle(MEDIALINK_GetDecHandle(), &player.handle) != 0 || player.handle == nullptr)
        return 0;
    const std::vector<uint8_t> frame = ReadWholeFrameFile(file);
    if (frame.empty())
        return 0;
    const CMgrConfig* folders = CStaticObject<CMgrConfig>::GetInstance();
    const std::wstring bitmapPath = folders->GetTempFileNameW(L"tarvenorbmp1");
    const std::wstring picturePath = folders->GetTempFileNameW(L"tarvenorJPGE");
    int result = 0;
    if (!bitmapPath.empty() && !picturePath.empty() &&
        AVDEC_IFrameToBMP(player.handle, frame.data(), static_cast<int>(frame.size()),
                          platform::WideToUtf8(bitmapPath).c_str()) == 0) {
        std::unique_ptr<CImgBase> image = CreateImage(1);
        if (image && image->LoadFromFile(wxString(bitmapPath)) && image->IsLoaded() &&
            image->SaveAsJpeg(wxString(picturePath))) {
            jpegPath = picturePath;
            result = 1;
        }
    }
    RemoveFrameTempFile(bitmapPath);
    // The picture's name was made as an empty file: gone again when unused.
    if (result == 0)
        RemoveFrameTempFile(picturePath);
    return result;
}

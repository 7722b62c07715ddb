// The tree image lists: bitmaps of the common theme folder, in a fixed order.
#include "libdeskbase/model/images/dev_img_mgr.h"

#include "controls/skin/path_manager.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstdio>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/imaglist.h>
#include <wx/log.h>

namespace dev_img_files {

// The common theme folder of the library's own path manager.
std::wstring CommonThemeFolder()
{
    return platform::Utf8ToWide(CPathManager::GetInstance()->GetCommonPath());
}

constexpr unsigned long kWhite = 0x00FFFFFFul;

// The ten pictures of one icon type; k equals the state index for 0-6.
const wchar_t* const kIconPictures[CDevImgMgr::kPicturesPerIconType] = {
    L"alarm", L"offline", L"online", L"parkaccon", L"stopaccoff",
    L"stopaccon", L"IOName", L"parkaccon", L"parkaccon", L"parkaccon",
};

} // namespace dev_img_files

int CDevImgMgr::AddBmp(const std::wstring& file, unsigned long transparent, wxImageList& list)
{
    wxLogNull quiet; // a missing theme picture is skipped, not reported in a box
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler); // the toolkit's start adds it; a bare library use may not
    wxImage image;
    if (!image.LoadFile(wxString(file), wxBITMAP_TYPE_BMP) || !image.IsOk())
        return 0;
    const wxColour mask(static_cast<unsigned char>(transparent & 0xFF),
                        static_cast<unsigned char>((transparent >> 8) & 0xFF),
                        static_cast<unsigned char>((transparent >> 16) & 0xFF));
    // A picture smaller than the list's images is centred on the transparent
    // colour, so that a list of wider images (18 x 16 in the device trees)
    // takes the 16 x 16 theme pictures instead of refusing them.
    const wxSize slot = list.GetSize();
    if (image.GetWidth() < slot.x || image.GetHeight() < slot.y) {
        wxImage padded(std::max(image.GetWidth(), slot.x), std::max(image.GetHeight(), slot.y));
        padded.SetRGB(wxRect(0, 0, padded.GetWidth(), padded.GetHeight()), mask.Red(), mask.Green(), mask.Blue());
        padded.Paste(image, (padded.GetWidth() - image.GetWidth()) / 2, (padded.GetHeight() - image.GetHeight()) / 2);
        image = padded;
    }
    list.Add(wxBitmap(image), mask);
    return 1;
}

void CDevImgMgr::InitDevStateImgList(wxImageList& list) { InitDevStateImgList(list, dev_img_files::CommonThemeFolder()); }

void CDevImgMgr::InitChuanTreeImgList(wxImageList& list) { InitChuanTreeImgList(list, dev_img_files::CommonThemeFolder()); }

void CDevImgMgr::InitDevStateImgList(wxImageList& list, const std::wstring& folder)
{
    AddBmp(folder + L"root.bmp", dev_img_files::kWhite, list);
    for (int i = 0; i < 4; ++i)
        AddBmp(folder + L"group.bmp", dev_img_files::kWhite, list);
    AddBmp(folder + L"chn_normal.bmp", dev_img_files::kWhite, list);
    AddBmp(folder + L"chn_alarm.bmp", dev_img_files::kWhite, list);
    AddBmp(folder + L"chn_recording.bmp", dev_img_files::kWhite, list);
    AddBmp(folder + L"chn_videoing.bmp", dev_img_files::kWhite, list);
    for (int i = 0; i < 6; ++i)
        AddBmp(folder + L"chn_record_faild.bmp", dev_img_files::kWhite, list);
    for (int type = 1; type <= kIconTypes; ++type)
        for (const wchar_t* picture : dev_img_files::kIconPictures)
            AddBmp(folder + std::to_wstring(type) + L"_" + picture + L".bmp", dev_img_files::kWhite, list);
}

void CDevImgMgr::InitChuanTreeImgList(wxImageList& list, const std::wstring& folder)
{
    AddBmp(folder + L"root.bmp", dev_img_files::kWhite, list);
    AddBmp(folder + L"group.bmp", dev_img_files::kWhite, list);
    AddBmp(folder + L"chuan_user.bmp", dev_img_files::kWhite, list);
    AddBmp(folder + L"chuan_user_online.bmp", dev_img_files::kWhite, list);
}

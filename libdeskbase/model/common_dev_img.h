#pragma once
// Exported device-image functions: state index, tree and map picture indices
// and the tree image lists. Handle 0 (or no live object of the kind) gives 0.
#include "libdeskbase/deskbase_api.h"

#include <string>

class wxImageList;

DESKBASE_API int COMMONDEVIMG_GetDevCurState(long vehicle);
DESKBASE_API int COMMONDEVIMG_GetDevIcon(long vehicle);
DESKBASE_API int COMMONDEVIMG_GetDevIconEx(long device);
DESKBASE_API int COMMONDEVIMG_GetDevMapImg(long vehicle);
DESKBASE_API int COMMONDEVIMG_GetDevMapImgEx(long device);
DESKBASE_API int COMMONDEVIMG_GetChnIcon(int recording, int recordingOk, int videoOpen);
DESKBASE_API int COMMONDEVIMG_GetChuanUserImg(int online);
DESKBASE_API int COMMONDEVIMG_AddBmp(std::wstring& file, unsigned long transparent, wxImageList& list);
DESKBASE_API void COMMONDEVIMG_InitDevStateImgList(wxImageList& list);
DESKBASE_API void COMMONDEVIMG_InitChuanTreeImgList(wxImageList& list);

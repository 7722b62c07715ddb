/*
 * Declares a table of function pointers into the media library: live play, the SF group for
 * searching recordings and the DF group for downloading them. The pointers start null and Bind
 * fills them, so it must have returned true before any is called, and the library must stay loaded
 * while they are in use.
 */
#pragma once
// The exports of libmedialink.so this program uses, bound by name. The
// server link library has loaded it already; this binds the same instance.
#include "libmedialink/medialink.h"
#include "platform/dyn_lib.h"

#include <string>

namespace cli {

struct MedialinkApi {
    // decltype takes the signature from the library's header without referencing the symbol, so
    // nothing here needs linking against the export.
    decltype(&MEDIALINK_OpenRealPlay) OpenRealPlay = nullptr;
    decltype(&MEDIALINK_SetRealMsgCallBack) SetRealMsgCallBack = nullptr;
    decltype(&MEDIALINK_StartRealPlay) StartRealPlay = nullptr;
    decltype(&MEDIALINK_StopRealPlay) StopRealPlay = nullptr;
    decltype(&MEDIALINK_CaptureJPEG) CaptureJPEG = nullptr;
    decltype(&MEDIALINK_CloseRealPlay) CloseRealPlay = nullptr;
    decltype(&MEDIALINK_SFOpenSrchFile) SFOpenSrchFile = nullptr;
    decltype(&MEDIALINK_SFSetSearchMsgCB) SFSetSearchMsgCB = nullptr;
    decltype(&MEDIALINK_SFSetSearchFileCB) SFSetSearchFileCB = nullptr;
    decltype(&MEDIALINK_SFStartSearchFile) SFStartSearchFile = nullptr;
    decltype(&MEDIALINK_SFCloseSearchFile) SFCloseSearchFile = nullptr;
    decltype(&MEDIALINK_DFOpenDownFile) DFOpenDownFile = nullptr;
    decltype(&MEDIALINK_DFSetDFileMsgCB) DFSetDFileMsgCB = nullptr;
    decltype(&MEDIALINK_DFStartDownFile) DFStartDownFile = nullptr;
    decltype(&MEDIALINK_DFStopDownFile) DFStopDownFile = nullptr;
    decltype(&MEDIALINK_DFCloseDownFile) DFCloseDownFile = nullptr;

    // A member added above also needs its entry in this method's list, or it stays null while true
    // is returned.
    bool Bind(const platform::DynLib& library, std::string& error);
};

} // namespace cli

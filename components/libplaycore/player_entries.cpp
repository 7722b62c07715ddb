// The player instance entries: each finds its player and forwards.
#include "components/libplaycore/handle_registry.h"
#include "components/libplaycore/player/picture_capture.h"
#include "components/libplaycore/player/player.h"
#include "components/libplaycore/playcore.h"
#include "components/libplaycore/player/video_decoder.h"

#include <string>
#include <utility>

using playcore::HandleRegistry;
using playcore::Player;

namespace {

// Created on the first call, which C++ makes thread-safe for a function-local static. The entries
// below share this one registry, so a handle given out by PLAYCORE_OpenPlayHandle works in the
// others until it is closed.
HandleRegistry<Player>& Players()
{
    static HandleRegistry<Player> registry;
    return registry;
}

// Calls method on the player of handle; PLAYCORE_ERR_PARAM for an unknown handle.
template <class Method, class... Args>
int Call(PLAYCORE_HANDLE handle, Method method, Args&&... args)
{
    // The lookup is done afresh for each call, so a handle closed in the meantime ends in the
    // error code and not in a call on the player.
    const auto player = Players().Find(handle);
    if (!player)
        return PLAYCORE_ERR_PARAM;
    // The result is dereferenced first because the standard smart pointers have no ->* operator.
    // The method's own return code goes back to the caller unchanged.
    return ((*player).*method)(std::forward<Args>(args)...);
}

// Joins two halves into one stamp, stamp1 low and stamp2 high: stamp1 5 with stamp2 1 gives
// 4294967301. The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
uint64_t Stamp(uint32_t stamp1, uint32_t stamp2)
{
    return (static_cast<uint64_t>(stamp2) << 32) | stamp1;
}

} // namespace

PLAYCORE_API int PLAYCORE_OpenPlayHandle(PLAYCORE_HANDLE* player)
{
    // Checked before anything is created, so a refused call leaves no player in the registry
    // without a handle to reach it.
    if (!player)
        return PLAYCORE_ERR_PARAM;
    *player = Players().Add(std::make_shared<Player>());
    return PLAYCORE_OK;
}

// The order matters: find, check the thread, remove, shut down. Removal comes before the shutdown
// so that entries called meanwhile no longer find the player, while the pointer from Find still
// serves for the last step.
PLAYCORE_API int PLAYCORE_ClosePlayHandle(PLAYCORE_HANDLE player)
{
    const auto instance = Players().Find(player);
    if (!instance)
        return PLAYCORE_ERR_PARAM;
    // Tested before the removal, so a refused close leaves the handle valid and another thread can
    // still close it.
    if (instance->OnPlayerThread())
        return PLAYCORE_ERR_STATE; // from its own callback: it cannot wait for itself
    // When two threads close the same handle, both may get past Find; the result of Remove picks
    // the one that goes on to Shutdown.
    if (!Players().Remove(player))
        return PLAYCORE_ERR_PARAM; // another thread closed it first
    return instance->Shutdown();
}

PLAYCORE_API int PLAYCORE_SetPlayWnd(PLAYCORE_HANDLE player, PLAYCORE_RenderTarget* target)
{
    return Call(player, &Player::SetTarget, target);
}

PLAYCORE_API int PLAYCORE_SetPlayWndEx(PLAYCORE_HANDLE player, PLAYCORE_RenderTarget* target, int /*index*/,
                                       int /*flags*/)
{
    // The index and flags have no effect, so this does the same as PLAYCORE_SetPlayWnd.
    return Call(player, &Player::SetTarget, target);
}

PLAYCORE_API int PLAYCORE_AdjustedWndRect(PLAYCORE_HANDLE player)
{
    return Call(player, &Player::RefreshTarget);
}

PLAYCORE_API int PLAYCORE_FlashWnd(PLAYCORE_HANDLE player)
{
    // Makes the same call as PLAYCORE_AdjustedWndRect.
    return Call(player, &Player::RefreshTarget);
}

PLAYCORE_API int PLAYCORE_IFrameToBMP(PLAYCORE_HANDLE player, const void* data, int length, const char* path)
{
    // The player only has to exist; the picture comes from a separate decoder, so its own stream
    // is not involved. A length of zero or below must stop here, since a negative one would become
    // a huge size_t in the cast below.
    if (!Players().Find(player) || !data || length <= 0 || !path || !*path)
        return PLAYCORE_ERR_PARAM;
    const playcore::FramePtr picture =
        playcore::DecodeKeyFrame(static_cast<const uint8_t*>(data), static_cast<size_t>(length));
    // Bytes that give no picture get a code of their own, apart from bad arguments. A failure to
    // write the file comes back through the result of WriteBmpFile.
    if (!picture)
        return PLAYCORE_ERR_DECODE;
    return playcore::WriteBmpFile(*picture, path);
}

// Stream input.

PLAYCORE_API int PLAYCORE_OpenStream(PLAYCORE_HANDLE player, const void* /*head*/, int /*headLength*/,
                                     int bufferBytes, int mode)
{
    // The head and its length are dropped: only the buffer size and the mode reach the player.
    return Call(player, &Player::OpenStream, bufferBytes, mode);
}

PLAYCORE_API int PLAYCORE_StreamSetPlayBuffer(PLAYCORE_HANDLE player, int frames)
{
    return Call(player, &Player::SetPlayBufferFrames, frames);
}

PLAYCORE_API int PLAYCORE_SetStreamMode(PLAYCORE_HANDLE player, int mode)
{
    return Call(player, &Player::SetStreamMode, mode);
}

PLAYCORE_API int PLAYCORE_SetStreamAttr(PLAYCORE_HANDLE player, int attribute, int value)
{
    return Call(player, &Player::SetStreamAttr, attribute, value);
}

PLAYCORE_API int PLAYCORE_InputStreamData(PLAYCORE_HANDLE player, const void* data, int length)
{
    // Raw bytes come without a frame code or stamp, unlike those of PLAYCORE_InputFrameData. This
    // entry judges neither data nor length; the result is the player's.
    return Call(player, &Player::InputStreamData, static_cast<const uint8_t*>(data), length);
}

PLAYCORE_API int PLAYCORE_InputFrameData(PLAYCORE_HANDLE player, const void* data, int length, uint32_t code,
                                         uint32_t stamp1, uint32_t stamp2)
{
    // The halves must keep this order: swapped, a stamp of 5 would turn into 21474836480.
    return Call(player, &Player::InputFrame, static_cast<const uint8_t*>(data), length, code, Stamp(stamp1, stamp2));
}

PLAYCORE_API int PLAYCORE_CloseStream(PLAYCORE_HANDLE player)
{
    return Call(player, &Player::CloseStream);
}

PLAYCORE_API int PLAYCORE_GetVideoFrameNum(PLAYCORE_HANDLE player, uint32_t* frames)
{
    return Call(player, &Player::VideoFramesWaiting, frames);
}

PLAYCORE_API int PLAYCORE_GetSourceBufferRemain(PLAYCORE_HANDLE player, uint32_t* bytes)
{
    return Call(player, &Player::SourceBufferRemain, bytes);
}

PLAYCORE_API int PLAYCORE_ResetStream(PLAYCORE_HANDLE player)
{
    return Call(player, &Player::ResetStream);
}

PLAYCORE_API int PLAYCORE_SearchFrame(PLAYCORE_HANDLE player, uint32_t stampMs, int direction, int keyOnly,
                                      PLAYCORE_FRAME_POS* found)
{
    return Call(player, &Player::SearchFrame, stampMs, direction, keyOnly, found);
}

PLAYCORE_API int PLAYCORE_SetDelayTime(PLAYCORE_HANDLE player, int minMs, int maxMs)
{
    return Call(player, &Player::SetDelayTime, minMs, maxMs);
}

// File playback.

PLAYCORE_API int PLAYCORE_OpenFile(PLAYCORE_HANDLE player, const char* path, int /*flags*/)
{
    // A std::string cannot be built from a null pointer, so null becomes an empty path and the
    // player decides what to answer. The flags are not passed on.
    return Call(player, &Player::OpenFile, std::string(path ? path : ""));
}

PLAYCORE_API int PLAYCORE_CloseFile(PLAYCORE_HANDLE player)
{
    return Call(player, &Player::CloseFile);
}

PLAYCORE_API int PLAYCORE_GetFileInfo(PLAYCORE_HANDLE player, PLAYCORE_FILE_INFO* info)
{
    return Call(player, &Player::GetFileInfo, info);
}

PLAYCORE_API int PLAYCORE_Play(PLAYCORE_HANDLE player)
{
    return Call(player, &Player::Play);
}

PLAYCORE_API int PLAYCORE_Stop(PLAYCORE_HANDLE player)
{
    return Call(player, &Player::Stop);
}

PLAYCORE_API int PLAYCORE_Pause(PLAYCORE_HANDLE player, int pause)
{
    return Call(player, &Player::Pause, pause);
}

PLAYCORE_API int PLAYCORE_OneByOne(PLAYCORE_HANDLE player)
{
    return Call(player, &Player::OneByOne);
}

PLAYCORE_API int PLAYCORE_PlayOneIFrame(PLAYCORE_HANDLE player, int forward)
{
    return Call(player, &Player::PlayOneIFrame, forward);
}

PLAYCORE_API int PLAYCORE_SetPlayRate(PLAYCORE_HANDLE player, int rate)
{
    return Call(player, &Player::SetPlayRate, rate);
}

PLAYCORE_API int PLAYCORE_GetPlayTime(PLAYCORE_HANDLE player, uint32_t* ms)
{
    return Call(player, &Player::GetPlayTime, ms);
}

PLAYCORE_API int PLAYCORE_SetPlayTime(PLAYCORE_HANDLE player, uint32_t ms)
{
    return Call(player, &Player::SetPlayTime, ms);
}

PLAYCORE_API int PLAYCORE_SetEndCallBack(PLAYCORE_HANDLE player, void* user, PLAYCORE_EndCallBack callback)
{
    // The entry takes user before callback and the player's method takes them the other way round,
    // so they change places here.
    return Call(player, &Player::SetEndCallBack, callback, user);
}

// Sound.

PLAYCORE_API int PLAYCORE_PlaySound(PLAYCORE_HANDLE player)
{
    return Call(player, &Player::PlaySound);
}

PLAYCORE_API int PLAYCORE_StopSound(PLAYCORE_HANDLE player)
{
    return Call(player, &Player::StopSound);
}

PLAYCORE_API int PLAYCORE_SetVolume(PLAYCORE_HANDLE player, int volume)
{
    return Call(player, &Player::SetVolume, volume);
}

// Callbacks.

PLAYCORE_API int PLAYCORE_SetDecCallBack(PLAYCORE_HANDLE player, void* user, PLAYCORE_DecCallBack callback)
{
    // Callback and user change places here too, as in PLAYCORE_SetEndCallBack.
    return Call(player, &Player::SetDecCallBack, callback, user);
}

PLAYCORE_API int PLAYCORE_SetUsrDataBack(PLAYCORE_HANDLE player, void* user, PLAYCORE_UsrDataCallBack callback)
{
    return Call(player, &Player::SetUsrDataBack, callback, user);
}

PLAYCORE_API int PLAYCORE_SetDisplayCallBack(PLAYCORE_HANDLE player, void* user, PLAYCORE_DisplayCallBack callback)
{
    return Call(player, &Player::SetDisplayCallBack, callback, user);
}

PLAYCORE_API int PLAYCORE_SetSourceBufCallBack(PLAYCORE_HANDLE player, uint32_t threshold,
                                               PLAYCORE_SourceBufCallBack callback, void* user)
{
    // Nothing changes places here: this entry already takes callback before user, unlike the other
    // callback setters of this file.
    return Call(player, &Player::SetSourceBufCallBack, threshold, callback, user);
}

PLAYCORE_API int PLAYCORE_SetDecCBEx(PLAYCORE_HANDLE player, void* user, PLAYCORE_DecCBEx callback)
{
    return Call(player, &Player::SetDecCBEx, callback, user);
}

// Pictures and view.

PLAYCORE_API int PLAYCORE_CaptureBMP(PLAYCORE_HANDLE player, const char* path)
{
    // The path goes on as a raw pointer, not as the std::string that PLAYCORE_OpenFile builds, so
    // a null one reaches the player as null.
    return Call(player, &Player::CaptureBmp, path);
}

PLAYCORE_API int PLAYCORE_CaptureJPEG(PLAYCORE_HANDLE player, const char* path)
{
    return Call(player, &Player::CaptureJpeg, path);
}

PLAYCORE_API int PLAYCORE_SetPlayIFrame(PLAYCORE_HANDLE player, int keyFramesOnly)
{
    // Not the same call as PLAYCORE_PlayOneIFrame, despite the similar name: this one hands a flag
    // to a setter and has no direction.
    return Call(player, &Player::SetKeyFramesOnly, keyFramesOnly);
}

PLAYCORE_API int PLAYCORE_GetPlayStamp(PLAYCORE_HANDLE player, uint64_t* stamp)
{
    return Call(player, &Player::GetPlayStamp, stamp);
}

PLAYCORE_API int PLAYCORE_SetColorParams(PLAYCORE_HANDLE player, int brightness, int contrast, int saturation,
                                         int hue, int /*reserved*/)
{
    // The order of the four values has to match the method's, since ints in another order would
    // compile just as well. The reserved value is dropped.
    return Call(player, &Player::SetColorParams, brightness, contrast, saturation, hue);
}

PLAYCORE_API int PLAYCORE_GetColorParams(PLAYCORE_HANDLE player, int* brightness, int* contrast, int* saturation,
                                         int* hue)
{
    return Call(player, &Player::GetColorParams, brightness, contrast, saturation, hue);
}

PLAYCORE_API int PLAYCORE_ShowOSDText(PLAYCORE_HANDLE player, int line, const char* text, int x, int y,
                                      int /*reserved*/, uint32_t colour)
{
    // The reserved argument sits between y and colour and is left out, so the colour is the
    // seventh argument of the entry but the fifth of the method.
    return Call(player, &Player::ShowOsdText, line, text, x, y, colour);
}

PLAYCORE_API int PLAYCORE_SetMirrorMode(PLAYCORE_HANDLE player, int mirror)
{
    return Call(player, &Player::SetMirrorMode, mirror);
}

PLAYCORE_API int PLAYCORE_SetZoom(PLAYCORE_HANDLE player, int x, int y, int percent)
{
    return Call(player, &Player::SetZoom, x, y, percent);
}

PLAYCORE_API int PLAYCORE_SetOffsetStart(PLAYCORE_HANDLE player, int flag, int xPermille, int yPermille)
{
    // Positions are thousandths of the window, so 500 is its middle whatever its size in pixels.
    return Call(player, &Player::SetOffsetStart, flag, xPermille, yPermille);
}

PLAYCORE_API int PLAYCORE_SetOffsetEnd(PLAYCORE_HANDLE player, int xPermille, int yPermille)
{
    // There is no flag here: as ViewSettings::SetOffsetEnd shows, an end point counts only while a
    // pan is running.
    return Call(player, &Player::SetOffsetEnd, xPermille, yPermille);
}

#pragma once
// The player library's entries, in the order they are resolved; each is
// exported as "PLAYCORE_" + the name.
#define FRAMEDEC_PLAYCORE_ENTRIES(X)                                                                   \
    X(Initialize) X(UnInitialize) X(SetWaterEable) X(GetFileHeadLength) X(GetFileHead) X(SetDDrawParam) \
    X(OpenPlayHandle) X(ClosePlayHandle) X(SetPlayWnd) X(SetPlayWndEx) X(AdjustedWndRect) X(IFrameToBMP) \
    X(OpenStream) X(StreamSetPlayBuffer) X(SetStreamMode) X(SetStreamAttr) X(InputStreamData)           \
    X(InputFrameData) X(CloseStream) X(GetVideoFrameNum) X(GetSourceBufferRemain) X(ResetStream)        \
    X(SearchFrame) X(SetDelayTime) X(OpenFile) X(CloseFile) X(GetFileInfo) X(Play) X(Stop) X(Pause)     \
    X(OneByOne) X(PlayOneIFrame) X(SetPlayRate) X(GetPlayTime) X(SetPlayTime) X(SetEndCallBack)         \
    X(PlaySound) X(StopSound) X(SetVolume) X(SetDecCallBack) X(SetUsrDataBack) X(SetDisplayCallBack)    \
    X(SetSourceBufCallBack) X(SetDecCBEx) X(CaptureBMP) X(CaptureJPEG) X(FlashWnd) X(SetPlayIFrame)     \
    X(GetPlayStamp) X(SetColorParams) X(GetColorParams) X(ShowOSDText) X(SetMirrorMode) X(SetZoom)      \
    X(SetOffsetStart) X(SetOffsetEnd) X(OpenWriter) X(OpenWriterW) X(OpenWriterEx) X(OpenWriterWEx)    \
    X(SetFileHead) X(WriteFrame) X(CloseWriter) X(OpenReader) X(ReadFileInfo) X(ReadTimeOffset)         \
    X(CloseReader) X(OpenAudioCapture) X(CloseAudioCapture) X(OpenAudioDecoder) X(AudioDecoderHead)     \
    X(AudioDecoderWaveFormat) X(AudioDecoderFrame) X(CloseAudioDecoder) X(OpenAudioEncoder)             \
    X(AudioEncoderHead) X(AudioEncoderFrame) X(AudioEncOneFrame) X(CloseAudioEncoder) X(OpenAudioPlayer) \
    X(SetAudioVolume) X(InputAudioHead) X(InputAudioData) X(PlayAudioSound) X(ResetAudioPlayer)         \
    X(CloseAudioPlayer)

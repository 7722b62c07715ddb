// CAVDecVORU: the player library's module and one function pointer per entry.
// Each operation checks its pointer first; a missing entry answers 1.
#include "libframedec/avdec_voru.h"

#include "libframedec/file_info.h"
#include "libframedec/frame_type.h"
#include "libframedec/framedec_log.h"
#include "libframedec/load_folder.h"
#include "libframedec/playcore_entries.h"
#include "libframedec/rec_name.h"
#include "platform/dyn_lib.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Every name in the entry list turns into "+1", so the assert below reads 0 +1 +1 and so on.
// Adding an entry to the list or dropping one stops the build until the number 86 is changed with
// it.
#define FRAMEDEC_COUNT_ENTRY(name) +1
static_assert(0 FRAMEDEC_PLAYCORE_ENTRIES(FRAMEDEC_COUNT_ENTRY) == 86, "the player library has 86 entries");
#undef FRAMEDEC_COUNT_ENTRY

// Forwards one call through a function pointer. Fn is deduced from the pointer, so the arguments
// are checked against the entry's own signature at compile time. Arguments travel by value, but
// out parameters are pointers and still reach the caller's variables.
template <typename Fn, typename... Args>
int Call(Fn fn, Args... args)
{
    // The 1 for an empty pointer looks the same as a 1 answered by the entry, so callers cannot
    // tell a missing entry from a refusal. Any other answer, negative ones included, comes back
    // unchanged.
    return fn ? fn(args...) : 1;
}

// Owns the loaded module and the pointers into it. The pointers start empty, LoadDll fills them,
// and they stay usable only while m_lib is open. UnInitialize touches neither, so Initialize can
// follow it without another LoadDll. The class holds no lock, so LoadDll and destruction must not
// overlap with other calls on the same object.
class CAVDecVORU final : public CFrameDec {
public:
    CAVDecVORU() = default;
    // The order matters: the library's own clean-up has to run while its code is still mapped,
    // then the module is closed, and last the pointers are dropped because they would lead into
    // unloaded code.
    ~CAVDecVORU() override
    {
        // Empty when nothing was loaded or the entry is missing; the module is then closed without
        // this step. An earlier UnInitialize does not empty the pointer, so the entry is called
        // here in that case as well.
        if (m_pfnUnInitialize)
            m_pfnUnInitialize();
        m_lib.Close();
        ClearEntries();
    }
    // A copy would carry the same raw entry pointers, and the destructor of one object would
    // unload the code the other still calls.
    CAVDecVORU(const CAVDecVORU&) = delete;
    CAVDecVORU& operator=(const CAVDecVORU&) = delete;

    int LoadDll() override;

    // Library. Initialize is the facade's own step after loading; it lets
    // the player library set itself up again after an UnInitialize.
    int Initialize() override { return Call(m_pfnInitialize); }
    // Leaves m_lib open and all pointers filled, so operations called afterwards still reach the
    // library.
    int UnInitialize() override { return Call(m_pfnUnInitialize); }
    int SetWaterEable(int on) override { return Call(m_pfnSetWaterEable, on); }
    // Does not go through Call: its 1 for a missing entry would read as a head one byte long, so
    // the fallback here is 0.
    int GetFileHeadLength(int kind) override { return m_pfnGetFileHeadLength ? m_pfnGetFileHeadLength(kind) : 0; }
    int GetFileHead(int kind, void* head) override { return Call(m_pfnGetFileHead, kind, head); }
    int SetDDrawParam(int parameter) override
    {
        Call(m_pfnSetDDrawParam, parameter);
        return 0;
    }

    // Players.
    int OpenPlayHandle(PLAYCORE_HANDLE* player) override { return Call(m_pfnOpenPlayHandle, player); }
    // The class keeps no list of open players, writers or audio objects, so its destructor closes
    // none of them itself. Whoever opened a handle has to close it while the facade still exists.
    int ClosePlayHandle(PLAYCORE_HANDLE player) override { return Call(m_pfnClosePlayHandle, player); }
    int SetPlayWnd(PLAYCORE_HANDLE player, AVDEC_RenderTarget* target) override
    {
        return Call(m_pfnSetPlayWnd, player, target);
    }
    int SetPlayWndEx(PLAYCORE_HANDLE player, AVDEC_RenderTarget* target, int index, int flags) override
    {
        return Call(m_pfnSetPlayWndEx, player, target, index, flags);
    }
    int AdjustedWndRect(PLAYCORE_HANDLE player) override { return Call(m_pfnAdjustedWndRect, player); }
    int IFrameToBMP(PLAYCORE_HANDLE player, const void* data, int length, const char* path) override
    {
        return Call(m_pfnIFrameToBMP, player, data, length, path);
    }
    int OpenStream(PLAYCORE_HANDLE player, const void* head, int headLength, int bufferBytes, int mode) override
    {
        return Call(m_pfnOpenStream, player, head, headLength, bufferBytes, mode);
    }
    int StreamSetPlayBuffer(PLAYCORE_HANDLE player, int frames) override
    {
        return Call(m_pfnStreamSetPlayBuffer, player, frames);
    }
    int SetStreamMode(PLAYCORE_HANDLE player, int mode) override { return Call(m_pfnSetStreamMode, player, mode); }
    int SetStreamAttr(PLAYCORE_HANDLE player, int attribute, int value) override
    {
        return Call(m_pfnSetStreamAttr, player, attribute, value);
    }
    int InputStreamData(PLAYCORE_HANDLE player, const void* data, int length) override
    {
        return Call(m_pfnInputStreamData, player, data, length);
    }
    // Call hands the answer on as it is, which is how PLAYCORE_NEED_KEY_FRAME can reach the caller
    // and trigger the stream reset.
    int InputFrameData(PLAYCORE_HANDLE player, const void* data, int length, uint32_t code, uint32_t stamp1,
                       uint32_t stamp2) override
    {
        return Call(m_pfnInputFrameData, player, data, length, code, stamp1, stamp2);
    }
    int CloseStream(PLAYCORE_HANDLE player) override { return Call(m_pfnCloseStream, player); }
    int GetVideoFrameNum(PLAYCORE_HANDLE player, uint32_t* frames) override
    {
        return Call(m_pfnGetVideoFrameNum, player, frames);
    }
    int GetSourceBufferRemain(PLAYCORE_HANDLE player, uint32_t* bytes) override
    {
        return Call(m_pfnGetSourceBufferRemain, player, bytes);
    }
    int ResetStream(PLAYCORE_HANDLE player) override { return Call(m_pfnResetStream, player); }
    int SearchFrame(PLAYCORE_HANDLE player, uint32_t stampMs, int direction, int keyOnly,
                    AVDEC_FRAME_POS* found) override;
    int SetDelayTime(PLAYCORE_HANDLE player, int minMs, int maxMs) override
    {
        return Call(m_pfnSetDelayTime, player, minMs, maxMs);
    }
    int OpenFile(PLAYCORE_HANDLE player, const char* path, int flags) override
    {
        return Call(m_pfnOpenFile, player, path, flags);
    }
    int CloseFile(PLAYCORE_HANDLE player) override { return Call(m_pfnCloseFile, player); }
    int GetFileInfo(PLAYCORE_HANDLE player, AVDEC_FILE_INFO* info) override;
    int Play(PLAYCORE_HANDLE player) override { return Call(m_pfnPlay, player); }
    int Stop(PLAYCORE_HANDLE player) override { return Call(m_pfnStop, player); }
    int Pause(PLAYCORE_HANDLE player, int pause) override { return Call(m_pfnPause, player, pause); }
    int OneByOne(PLAYCORE_HANDLE player) override { return Call(m_pfnOneByOne, player); }
    int PlayOneIFrame(PLAYCORE_HANDLE player, int forward) override
    {
        return Call(m_pfnPlayOneIFrame, player, forward);
    }
    int SetPlayRate(PLAYCORE_HANDLE player, int rate) override { return Call(m_pfnSetPlayRate, player, rate); }
    int GetPlayTime(PLAYCORE_HANDLE player, uint32_t* ms) override { return Call(m_pfnGetPlayTime, player, ms); }
    int SetPlayTime(PLAYCORE_HANDLE player, uint32_t ms) override { return Call(m_pfnSetPlayTime, player, ms); }
    int SetEndCallBack(PLAYCORE_HANDLE player, void* user, AVDEC_EndCallBack callback) override
    {
        return Call(m_pfnSetEndCallBack, player, user, callback);
    }
    int PlaySound(PLAYCORE_HANDLE player) override { return Call(m_pfnPlaySound, player); }
    int StopSound(PLAYCORE_HANDLE player) override { return Call(m_pfnStopSound, player); }
    int SetVolume(PLAYCORE_HANDLE player, int volume) override { return Call(m_pfnSetVolume, player, volume); }
    int SetDecCallBack(PLAYCORE_HANDLE player, void* user, AVDEC_DecCallBack callback) override
    {
        return Call(m_pfnSetDecCallBack, player, user, callback);
    }
    // This method does forward to the library; the fixed refusal that the header describes for
    // AVDEC_SetUsrDataBack is not made here.
    int SetUsrDataBack(PLAYCORE_HANDLE player, void* user, AVDEC_UsrDataCallBack callback) override
    {
        return Call(m_pfnSetUsrDataBack, player, user, callback);
    }
    int SetDisplayCallBack(PLAYCORE_HANDLE player, void* user, AVDEC_DisplayCallBack callback) override
    {
        return Call(m_pfnSetDisplayCallBack, player, user, callback);
    }
    // The callback comes before the user pointer here, the reverse of SetEndCallBack,
    // SetDecCallBack and the other setters around it. Swapping the two does not compile, because a
    // void pointer and a function pointer do not convert to each other implicitly.
    int SetSourceBufCallBack(PLAYCORE_HANDLE player, uint32_t threshold, AVDEC_SourceBufCallBack callback,
                             void* user) override
    {
        return Call(m_pfnSetSourceBufCallBack, player, threshold, callback, user);
    }
    int SetDecCBEx(PLAYCORE_HANDLE player, void* user, AVDEC_DecCBEx callback) override
    {
        return Call(m_pfnSetDecCBEx, player, user, callback);
    }
    int CaptureBMP(PLAYCORE_HANDLE player, const char* path) override { return Call(m_pfnCaptureBMP, player, path); }
    int CaptureJPEG(PLAYCORE_HANDLE player, const char* path) override
    {
        return Call(m_pfnCaptureJPEG, player, path);
    }
    int FlashWnd(PLAYCORE_HANDLE player) override { return Call(m_pfnFlashWnd, player); }
    int SetPlayIFrame(PLAYCORE_HANDLE player, int keyFramesOnly) override
    {
        return Call(m_pfnSetPlayIFrame, player, keyFramesOnly);
    }
    int GetPlayStamp(PLAYCORE_HANDLE player, uint64_t* stamp) override
    {
        return Call(m_pfnGetPlayStamp, player, stamp);
    }
    int SetColorParams(PLAYCORE_HANDLE player, int brightness, int contrast, int saturation, int hue,
                       int reserved) override
    {
        return Call(m_pfnSetColorParams, player, brightness, contrast, saturation, hue, reserved);
    }
    int GetColorParams(PLAYCORE_HANDLE player, int* brightness, int* contrast, int* saturation, int* hue) override
    {
        return Call(m_pfnGetColorParams, player, brightness, contrast, saturation, hue);
    }
    int ShowOSDText(PLAYCORE_HANDLE player, int line, const char* text, int x, int y, int reserved,
                    uint32_t colour) override
    {
        return Call(m_pfnShowOSDText, player, line, text, x, y, reserved, colour);
    }
    int SetMirrorMode(PLAYCORE_HANDLE player, int mirror) override
    {
        return Call(m_pfnSetMirrorMode, player, mirror);
    }
    int SetZoom(PLAYCORE_HANDLE player, int x, int y, int percent) override
    {
        return Call(m_pfnSetZoom, player, x, y, percent);
    }
    int SetOffsetStart(PLAYCORE_HANDLE player, int flag, int xPermille, int yPermille) override
    {
        return Call(m_pfnSetOffsetStart, player, flag, xPermille, yPermille);
    }
    int SetOffsetEnd(PLAYCORE_HANDLE player, int xPermille, int yPermille) override
    {
        return Call(m_pfnSetOffsetEnd, player, xPermille, yPermille);
    }

    // Recording files.
    int OpenWriter(PLAYCORE_HANDLE* writer, const char* path) override { return Call(m_pfnOpenWriter, writer, path); }
    int OpenWriterW(PLAYCORE_HANDLE* writer, const wchar_t* path) override
    {
        return Call(m_pfnOpenWriterW, writer, path);
    }
    int OpenWriterEx(PLAYCORE_HANDLE* writer, const char* path, int append) override
    {
        return Call(m_pfnOpenWriterEx, writer, path, append);
    }
    int OpenWriterWEx(PLAYCORE_HANDLE* writer, const wchar_t* path, int append) override
    {
        return Call(m_pfnOpenWriterWEx, writer, path, append);
    }
    int SetFileHead(PLAYCORE_HANDLE writer, const void* head, int length) override
    {
        return Call(m_pfnSetFileHead, writer, head, length);
    }
    int WriteFrame(PLAYCORE_HANDLE writer, const void* data, int length, uint32_t code, uint32_t stamp1,
                   uint32_t stamp2, int reserved1, int reserved2) override
    {
        return Call(m_pfnWriteFrame, writer, data, length, code, stamp1, stamp2, reserved1, reserved2);
    }
    int CloseWriter(PLAYCORE_HANDLE writer) override { return Call(m_pfnCloseWriter, writer); }
    int OpenReader(PLAYCORE_HANDLE* reader, const char* path) override { return Call(m_pfnOpenReader, reader, path); }
    int ReadFileInfo(PLAYCORE_HANDLE reader, AVDEC_FILE_INFO* info) override;
    int ReadTimeOffset(PLAYCORE_HANDLE reader, uint32_t ms, uint32_t* offset) override
    {
        return Call(m_pfnReadTimeOffset, reader, ms, offset);
    }
    int CloseReader(PLAYCORE_HANDLE reader) override { return Call(m_pfnCloseReader, reader); }

    // Audio.
    int OpenAudioCapture(PLAYCORE_HANDLE* capture, AVDEC_AudioCaptureCallBack callback, void* user) override
    {
        return Call(m_pfnOpenAudioCapture, capture, callback, user);
    }
    int CloseAudioCapture(PLAYCORE_HANDLE capture) override { return Call(m_pfnCloseAudioCapture, capture); }
    int OpenAudioDecoder(PLAYCORE_HANDLE* decoder) override { return Call(m_pfnOpenAudioDecoder, decoder); }
    int AudioDecoderHead(PLAYCORE_HANDLE decoder, const void* head, int length) override
    {
        return Call(m_pfnAudioDecoderHead, decoder, head, length);
    }
    int AudioDecoderWaveFormat(PLAYCORE_HANDLE decoder, int* channels, int* sampleRate, int* bits,
                               int* codec) override
    {
        return Call(m_pfnAudioDecoderWaveFormat, decoder, channels, sampleRate, bits, codec);
    }
    int AudioDecoderFrame(PLAYCORE_HANDLE decoder, const void* in, int inLength, void* out, int* outLength) override
    {
        return Call(m_pfnAudioDecoderFrame, decoder, in, inLength, out, outLength);
    }
    int CloseAudioDecoder(PLAYCORE_HANDLE decoder) override { return Call(m_pfnCloseAudioDecoder, decoder); }
    int OpenAudioEncoder(PLAYCORE_HANDLE* encoder, int codec) override
    {
        return Call(m_pfnOpenAudioEncoder, encoder, codec);
    }
    int AudioEncoderHead(PLAYCORE_HANDLE encoder, void* head, int* length) override
    {
        return Call(m_pfnAudioEncoderHead, encoder, head, length);
    }
    int AudioEncoderFrame(PLAYCORE_HANDLE encoder, const void* pcm, int length, void* out, int* outLength) override
    {
        return Call(m_pfnAudioEncoderFrame, encoder, pcm, length, out, outLength);
    }
    int AudioEncOneFrame(PLAYCORE_HANDLE encoder, const void* pcm, int length, void* out, int* outLength) override
    {
        return Call(m_pfnAudioEncOneFrame, encoder, pcm, length, out, outLength);
    }
    int CloseAudioEncoder(PLAYCORE_HANDLE encoder) override { return Call(m_pfnCloseAudioEncoder, encoder); }
    int OpenAudioPlayer(PLAYCORE_HANDLE* player) override { return Call(m_pfnOpenAudioPlayer, player); }
    int SetAudioVolume(PLAYCORE_HANDLE player, int volume) override
    {
        return Call(m_pfnSetAudioVolume, player, volume);
    }
    int InputAudioHead(PLAYCORE_HANDLE player, const void* head, int length) override
    {
        return Call(m_pfnInputAudioHead, player, head, length);
    }
    int InputAudioData(PLAYCORE_HANDLE player, const void* data, int length, uint32_t stamp1,
                       uint32_t stamp2) override
    {
        return Call(m_pfnInputAudioData, player, data, length, stamp1, stamp2);
    }
    int PlayAudioSound(PLAYCORE_HANDLE player, int on) override { return Call(m_pfnPlayAudioSound, player, on); }
    int ResetAudioPlayer(PLAYCORE_HANDLE player) override { return Call(m_pfnResetAudioPlayer, player); }
    int CloseAudioPlayer(PLAYCORE_HANDLE player) override { return Call(m_pfnCloseAudioPlayer, player); }

    // Own operations.
    int GetFrmType(uint32_t tag, uint32_t* code) override
    {
        if (!code)
            return 1;
        *code = FrameCodeOfTag(tag);
        return 0;
    }
    // Only the two times and the buffer are required; deviceId and name may be null and go to
    // FormatRecName as they are.
    int MakeRecNameEx(const char* deviceId, const char* name, const SYSTEMTIME* start, const SYSTEMTIME* end,
                      int channel, int recordType, char* out) override
    {
        if (!start || !end || !out)
            return 1;
        // FormatRecName reports success as true, which is turned round into the 0 and 1 used here.
        // The size is a constant, not something the caller states, so a buffer shorter than
        // AVDEC_REC_NAME_SIZE would go unnoticed.
        return FormatRecName(deviceId, name, *start, *end, channel, recordType, out, AVDEC_REC_NAME_SIZE) ? 0 : 1;
    }
    int MakeRecName(const SYSTEMTIME* start, const SYSTEMTIME* end, int channel, int recordType,
                    char* out) override
    {
        // Null times and a null buffer are refused by MakeRecNameEx. With no device and no name,
        // the header's pattern for channel 0 and recording type 0 gives a name that starts with
        // "XXXXXXXX-" and ends with "-20010100.zrec".
        return MakeRecNameEx(nullptr, nullptr, start, end, channel, recordType, out);
    }
    int MakeRecFind(char* out) override
    {
        if (!out)
            return 1;
        // The count comes from sizeof, so kRecFindPattern has to stay an array; were it a pointer,
        // only as many bytes as a pointer has would be copied. The caller's buffer must hold the
        // whole array.
        std::memcpy(out, kRecFindPattern, sizeof(kRecFindPattern));
        return 0;
    }
    int GetRecFileInfo(const char* path, AVDEC_FILE_INFO* info) override
    {
        // The null test stands first so that *info is never formed from a null pointer. The path
        // is not tested here and reaches ParseRecFilePath as given.
        return info && ParseRecFilePath(path, *info) ? 0 : 1;
    }

private:
    void ResolveEntries();
    void ClearEntries();

    // Closed explicitly by the destructor, between the library's clean-up and the clearing of the
    // pointers below.
    platform::DynLib m_lib;
// Makes one field per listed entry: for Play it gives decltype(&PLAYCORE_Play) m_pfnPlay =
// nullptr. The type is taken from the declaration in playcore.h, so a listed name must be declared
// there. As decltype does not evaluate its operand, the program needs no link to the library. The
// null start value makes Call answer 1 before LoadDll has run.
#define FRAMEDEC_ENTRY_FIELD(name) decltype(&PLAYCORE_##name) m_pfn##name = nullptr;
    FRAMEDEC_PLAYCORE_ENTRIES(FRAMEDEC_ENTRY_FIELD)
#undef FRAMEDEC_ENTRY_FIELD
};

// Answers 0 on every path, also when no candidate could be opened. A failed load shows only in the
// log and in the empty pointers, which make later operations answer their missing-entry value. It
// does not call the library's Initialize entry; that is a separate step.
int CAVDecVORU::LoadDll()
{
    // A second call keeps the open module and its pointers. After a failed load m_lib is not open,
    // so calling again tries all candidates anew.
    if (m_lib.IsOpen()) {
        CLogWriter::Write(FrameDecLog(), 0, L"LoadDll 已结初始化了");
        return 0;
    }
    // Absolute paths only: the process's current directory is left alone.
    int error = 0;
    // Candidates are tried in the order PlayCoreCandidates returns them, and the first that opens
    // wins.
    for (const std::string& path : PlayCoreCandidates(FrameDecOwnFolder())) {
        // Cleared before each attempt, so that a value left by some earlier call is not logged as
        // the reason for this failure.
        errno = 0;
        if (m_lib.Open(path))
            break;
        // Saved at once, since later calls may change errno. After several failures the value of
        // the last candidate remains; it is 0 when the attempt did not set errno or when there
        // were no candidates.
        error = errno;
    }
    // Failure is logged but not returned. The number may say little, so the loader's own text
    // follows as a second line when there is one.
    if (!m_lib.IsOpen()) {
        CLogWriter::Write(FrameDecLog(), 2, L"LoadDll 加载libplaycore.dll 失败 Error=%d", error);
        if (!m_lib.LastError().empty())
            CLogWriter::Write(FrameDecLog(), 2, "LoadDll %s", m_lib.LastError().c_str());
    }
    // Runs after a failed load too; it then sets every pointer to null and logs the five required
    // names.
    ResolveEntries();
    return 0;
}

// Fills the pointers by name: for Play the macro looks up "PLAYCORE_Play" with the type of
// m_pfnPlay and stores the result there. The text in the library must therefore match the list
// name exactly, after the prefix.
void CAVDecVORU::ResolveEntries()
{
    // With no library loaded every entry stays empty.
#define FRAMEDEC_RESOLVE_ENTRY(name) \
    m_pfn##name = m_lib.IsOpen() ? m_lib.Function<decltype(m_pfn##name)>("PLAYCORE_" #name) : nullptr;
    FRAMEDEC_PLAYCORE_ENTRIES(FRAMEDEC_RESOLVE_ENTRY)
#undef FRAMEDEC_RESOLVE_ENTRY

    const struct {
        // The full export name, as it appears in the log.
        const char* name;
        // Computed when the table is built, so the table has to come after the lookups above;
        // placed earlier it would report the old pointers.
        bool present;
    } required[] = {
        {"PLAYCORE_Initialize", m_pfnInitialize != nullptr},
        {"PLAYCORE_UnInitialize", m_pfnUnInitialize != nullptr},
        {"PLAYCORE_OpenPlayHandle", m_pfnOpenPlayHandle != nullptr},
        {"PLAYCORE_OpenStream", m_pfnOpenStream != nullptr},
        {"PLAYCORE_SetStreamMode", m_pfnSetStreamMode != nullptr},
    };
    // Only these five are reported, and a missing one does not stop loading. Any other missing
    // entry goes unlogged and shows itself when its operation is called.
    for (const auto& entry : required) {
        if (!entry.present)
            CLogWriter::Write(FrameDecLog(), 0, "%s", entry.name);
    }
}

// Uses the same list as the fields, so a newly listed entry is cleared without a change here. It
// does not close the module; the destructor does that first.
void CAVDecVORU::ClearEntries()
{
#define FRAMEDEC_CLEAR_ENTRY(name) m_pfn##name = nullptr;
    FRAMEDEC_PLAYCORE_ENTRIES(FRAMEDEC_CLEAR_ENTRY)
#undef FRAMEDEC_CLEAR_ENTRY
}

// Searches into a local record so that the caller's *found keeps its old content unless the entry
// answers 0. A null found is refused before the library is called.
int CAVDecVORU::SearchFrame(PLAYCORE_HANDLE player, uint32_t stampMs, int direction, int keyOnly,
                            AVDEC_FRAME_POS* found)
{
    if (!m_pfnSearchFrame || !found)
        return 1;
    PLAYCORE_FRAME_POS position{};
    const int answer = m_pfnSearchFrame(player, stampMs, direction, keyOnly, &position);
    if (answer == 0)
        *found = position;
    return answer;
}

// The entry fills the library's own record type, and CopyFileInfo carries it over into the
// caller's layout.
int CAVDecVORU::GetFileInfo(PLAYCORE_HANDLE player, AVDEC_FILE_INFO* info)
{
    if (!m_pfnGetFileInfo || !info)
        return 1;
    // The zero start matters because the answer below is dropped: if the entry fails without
    // writing, the copy works from zeros and not from indeterminate memory.
    PLAYCORE_FILE_INFO block{};
    m_pfnGetFileInfo(player, &block);
    CopyFileInfo(block, *info);
    return 0;
}

// Unlike GetFileInfo it honours the answer: on anything but 0 the caller's record is left as it
// was, so the caller must check the answer before using it.
int CAVDecVORU::ReadFileInfo(PLAYCORE_HANDLE reader, AVDEC_FILE_INFO* info)
{
    if (!m_pfnReadFileInfo || !info)
        return 1;
    PLAYCORE_FILE_INFO block{};
    const int answer = m_pfnReadFileInfo(reader, &block);
    if (answer == 0)
        CopyFileInfo(block, *info);
    return answer;
}

} // namespace

// The class is local to this file, so this is how other code gets one. The object comes without a
// library; LoadDll must follow before the forwarded operations can do anything.
std::unique_ptr<CFrameDec> CreateAVDecVORU()
{
    // With nothrow a failed allocation gives an empty pointer and no exception, so the caller has
    // to test the result. The object is later deleted through CFrameDec, which relies on that
    // base's virtual destructor.
    return std::unique_ptr<CFrameDec>(new (std::nothrow) CAVDecVORU());
}

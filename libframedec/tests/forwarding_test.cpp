// Each export reaches the player library's entry of the same name with the
// instance and its own arguments, and passes the entry's answer back.
#include "libframedec/tests/framedec_fixture.h"

#include <cstring>
#include <functional>

namespace {

// The case tables use these arrays both in the call and in the expected words, so both sides see
// one address. Repeating a literal would not do, since two equal literals need not share storage.
const char kPath[] = "/tmp/x.bin";
const wchar_t kWidePath[] = L"/tmp/x.bin";
const char kText[] = "osd";

// One row of the instance table. The entry name serves three times: as the key for scripting an
// answer, as the trace label and as the name the fake must have recorded.
struct InstanceCase {
    const char* entry; // the entry the export must reach
    // Takes the handle as a parameter so that the same row can run with a live player and with
    // null.
    std::function<int(AVDEC_HANDLE)> call;
    // Listed in the order the entry receives them, each widened to a 64-bit word. The size also
    // fixes the expected argument count, which is one more because of the instance.
    std::vector<uint64_t> args; // after the instance
};

// Pointer arguments are made-up numbers, distinct across the table apart from the null one and the
// shared path, so two swapped pointers of the same type show up as a mismatch. Negative values go
// through FakeWord on the expected side, because a bare negative constant in a braced list of
// uint64_t does not compile. A new row needs no other change: the tests take its answer from its
// position.
std::vector<InstanceCase> InstanceCases()
{
    return {
        // No argument after the handle.
        {"AdjustedWndRect", [](AVDEC_HANDLE h) { return AVDEC_AdjustedWndRect(h); }, {}},
        {"CloseStream", [](AVDEC_HANDLE h) { return AVDEC_CloseStream(h); }, {}},
        {"ResetStream", [](AVDEC_HANDLE h) { return AVDEC_ResetStream(h); }, {}},
        {"CloseFile", [](AVDEC_HANDLE h) { return AVDEC_CloseFile(h); }, {}},
        {"Play", [](AVDEC_HANDLE h) { return AVDEC_Play(h); }, {}},
        {"Stop", [](AVDEC_HANDLE h) { return AVDEC_Stop(h); }, {}},
        {"OneByOne", [](AVDEC_HANDLE h) { return AVDEC_OneByOne(h); }, {}},
        {"PlaySound", [](AVDEC_HANDLE h) { return AVDEC_PlaySound(h); }, {}},
        {"StopSound", [](AVDEC_HANDLE h) { return AVDEC_StopSound(h); }, {}},
        {"ResetAudioPlayer", [](AVDEC_HANDLE h) { return AVDEC_ResetAudioPlayer(h); }, {}},
        // One.
        {"SetPlayWnd", [](AVDEC_HANDLE h) { return AVDEC_SetPlayWnd(h, FakePtr<AVDEC_RenderTarget>(0x101)); }, {0x101}},
        {"StreamSetPlayBuffer", [](AVDEC_HANDLE h) { return AVDEC_StreamSetPlayBuffer(h, 12); }, {12}},
        {"SetStreamMode", [](AVDEC_HANDLE h) { return AVDEC_SetStreamMode(h, 3); }, {3}},
        {"GetVideoFrameNum", [](AVDEC_HANDLE h) { return AVDEC_GetVideoFrameNum(h, FakePtr<uint32_t>(0x102)); },
         {0x102}},
        {"GetSourceBufferRemain",
         [](AVDEC_HANDLE h) { return AVDEC_GetSourceBufferRemain(h, FakePtr<uint32_t>(0x103)); }, {0x103}},
        {"Pause", [](AVDEC_HANDLE h) { return AVDEC_Pause(h, 1); }, {1}},
        {"PlayOneIFrame", [](AVDEC_HANDLE h) { return AVDEC_PlayOneIFrame(h, -1); }, {FakeWord(-1)}},
        {"SetPlayRate", [](AVDEC_HANDLE h) { return AVDEC_SetPlayRate(h, -4); }, {FakeWord(-4)}},
        {"GetPlayTime", [](AVDEC_HANDLE h) { return AVDEC_GetPlayTime(h, FakePtr<uint32_t>(0x104)); }, {0x104}},
        {"SetPlayTime", [](AVDEC_HANDLE h) { return AVDEC_SetPlayTime(h, 0xFFFFFFF0u); }, {0xFFFFFFF0u}},
        {"SetVolume", [](AVDEC_HANDLE h) { return AVDEC_SetVolume(h, 77); }, {77}},
        {"CaptureBMP", [](AVDEC_HANDLE h) { return AVDEC_CaptureBMP(h, kPath); }, {FakeWord(kPath)}},
        {"CaptureJPEG", [](AVDEC_HANDLE h) { return AVDEC_CaptureJPEG(h, kPath); }, {FakeWord(kPath)}},
        {"SetPlayIFrame", [](AVDEC_HANDLE h) { return AVDEC_SetPlayIFrame(h, 1); }, {1}},
        {"GetPlayStamp", [](AVDEC_HANDLE h) { return AVDEC_GetPlayStamp(h, FakePtr<uint64_t>(0x105)); }, {0x105}},
        {"SetMirrorMode", [](AVDEC_HANDLE h) { return AVDEC_SetMirrorMode(h, 0x21); }, {0x21}},
        {"SetAudioVolume", [](AVDEC_HANDLE h) { return AVDEC_SetAudioVolume(h, 55); }, {55}},
        {"PlayAudioSound", [](AVDEC_HANDLE h) { return AVDEC_PlayAudioSound(h, 1); }, {1}},
        // Two.
        {"SetStreamAttr", [](AVDEC_HANDLE h) { return AVDEC_SetStreamAttr(h, 7, -8); }, {7, FakeWord(-8)}},
        {"InputStreamData", [](AVDEC_HANDLE h) { return AVDEC_InputStreamData(h, FakePtr(0x201), 1500); },
         {0x201, 1500}},
        {"SetDelayTime", [](AVDEC_HANDLE h) { return AVDEC_SetDelayTime(h, 100, 900); }, {100, 900}},
        {"OpenFile", [](AVDEC_HANDLE h) { return AVDEC_OpenFile(h, kPath, 2); }, {FakeWord(kPath), 2}},
        {"SetEndCallBack",
         [](AVDEC_HANDLE h) { return AVDEC_SetEndCallBack(h, FakePtr(0x202), FakeFn<AVDEC_EndCallBack>(0x203)); },
         {0x202, 0x203}},
        {"SetDecCallBack",
         [](AVDEC_HANDLE h) { return AVDEC_SetDecCallBack(h, FakePtr(0x204), FakeFn<AVDEC_DecCallBack>(0x205)); },
         {0x204, 0x205}},
        {"SetUsrDataBack",
         [](AVDEC_HANDLE h) {
             // The Ex export is the one that reaches the SetUsrDataBack entry. The export without
             // Ex is tested on its own below and reaches nothing.
             return AVDEC_SetUsrDataBackEx(h, FakePtr(0x206), FakeFn<AVDEC_UsrDataCallBack>(0x207));
         },
         {0x206, 0x207}},
        {"SetDisplayCallBack",
         [](AVDEC_HANDLE h) {
             // The callback value is not a callable address, so this row works only while the
             // pointer is passed along and recorded, not invoked.
             return AVDEC_SetDisplayCallBack(h, FakePtr(0x208), FakeFn<AVDEC_DisplayCallBack>(0x209));
         },
         {0x208, 0x209}},
        {"SetDecCBEx",
         [](AVDEC_HANDLE h) { return AVDEC_SetDecCBEx(h, FakePtr(0x20A), FakeFn<AVDEC_DecCBEx>(0x20B)); },
         {0x20A, 0x20B}},
        {"SetOffsetEnd", [](AVDEC_HANDLE h) { return AVDEC_SetOffsetEnd(h, 250, -250); }, {250, FakeWord(-250)}},
        {"SetFileHead", [](AVDEC_HANDLE h) { return AVDEC_SetFileHead(h, FakePtr(0x20C), 64); }, {0x20C, 64}},
        {"ReadTimeOffset",
         [](AVDEC_HANDLE h) { return AVDEC_ReadTimeOffset(h, 5000, FakePtr<uint32_t>(0x20D)); }, {5000, 0x20D}},
        {"AudioDecoderHead", [](AVDEC_HANDLE h) { return AVDEC_AudioDecoderHead(h, FakePtr(0x20E), 16); },
         {0x20E, 16}},
        {"AudioEncoderHead",
         [](AVDEC_HANDLE h) { return AVDEC_AudioEncoderHead(h, FakePtr(0x20F), FakePtr<int>(0x210)); },
         {0x20F, 0x210}},
        {"InputAudioHead", [](AVDEC_HANDLE h) { return AVDEC_InputAudioHead(h, FakePtr(0x211), 16); },
         {0x211, 16}},
        // Three.
        {"SetPlayWndEx",
         [](AVDEC_HANDLE h) { return AVDEC_SetPlayWndEx(h, FakePtr<AVDEC_RenderTarget>(0x301), 2, 5); },
         {0x301, 2, 5}},
        {"IFrameToBMP", [](AVDEC_HANDLE h) { return AVDEC_IFrameToBMP(h, FakePtr(0x302), 4096, kPath); },
         {0x302, 4096, FakeWord(kPath)}},
        {"SetZoom", [](AVDEC_HANDLE h) { return AVDEC_SetZoom(h, 10, 20, 200); }, {10, 20, 200}},
        {"SetOffsetStart", [](AVDEC_HANDLE h) { return AVDEC_SetOffsetStart(h, 1, 300, 400); }, {1, 300, 400}},
        // Four.
        {"OpenStream", [](AVDEC_HANDLE h) { return AVDEC_OpenStream(h, nullptr, 0, 2097152, 2); },
         {0, 0, 2097152, 2}},
        {"SetSourceBufCallBack",
         [](AVDEC_HANDLE h) {
             // The callback comes before the plain pointer here, the reverse of the callback
             // setters above, and the expected words follow that order.
             return AVDEC_SetSourceBufCallBack(h, 1000, FakeFn<AVDEC_SourceBufCallBack>(0x401), FakePtr(0x402));
         },
         {1000, 0x401, 0x402}},
        {"GetColorParams",
         [](AVDEC_HANDLE h) {
             // Four pointers of one type: the compiler would accept them in any order, so only
             // their distinct values prove that each lands in its own place.
             return AVDEC_GetColorParams(h, FakePtr<int>(0x403), FakePtr<int>(0x404), FakePtr<int>(0x405),
                                         FakePtr<int>(0x406));
         },
         {0x403, 0x404, 0x405, 0x406}},
        {"AudioDecoderWaveFormat",
         [](AVDEC_HANDLE h) {
             return AVDEC_AudioDecoderWaveFormat(h, FakePtr<int>(0x407), FakePtr<int>(0x408), FakePtr<int>(0x409),
                                                 FakePtr<int>(0x40A));
         },
         {0x407, 0x408, 0x409, 0x40A}},
        {"AudioDecoderFrame",
         [](AVDEC_HANDLE h) {
             // The length sits between the two untyped buffers. Swapping the buffers would still
             // compile, and 0x40B against 0x40C is what tells them apart.
             return AVDEC_AudioDecoderFrame(h, FakePtr(0x40B), 160, FakePtr(0x40C), FakePtr<int>(0x40D));
         },
         {0x40B, 160, 0x40C, 0x40D}},
        {"AudioEncoderFrame",
         [](AVDEC_HANDLE h) {
             return AVDEC_AudioEncoderFrame(h, FakePtr(0x40E), 320, FakePtr(0x40F), FakePtr<int>(0x410));
         },
         {0x40E, 320, 0x40F, 0x410}},
        {"AudioEncOneFrame",
         [](AVDEC_HANDLE h) {
             // Same argument shape as AudioEncoderFrame above. The recorded entry name is what
             // proves that the two exports do not share one entry.
             return AVDEC_AudioEncOneFrame(h, FakePtr(0x411), 320, FakePtr(0x412), FakePtr<int>(0x413));
         },
         {0x411, 320, 0x412, 0x413}},
        {"InputAudioData",
         [](AVDEC_HANDLE h) { return AVDEC_InputAudioData(h, FakePtr(0x414), 320, 0x11111111u, 0x22222222u); },
         {0x414, 320, 0x11111111u, 0x22222222u}},
        // Five.
        {"InputFrameData",
         [](AVDEC_HANDLE h) { return AVDEC_InputFrameData(h, FakePtr(0x501), 9000, 0x63643030u, 40000u, 7u); },
         {0x501, 9000, 0x63643030u, 40000u, 7u}},
        {"SetColorParams", [](AVDEC_HANDLE h) { return AVDEC_SetColorParams(h, 64, 65, 66, 67, 0); },
         {64, 65, 66, 67, 0}},
        // Six.
        {"ShowOSDText", [](AVDEC_HANDLE h) { return AVDEC_ShowOSDText(h, 1, kText, 10, 20, 0, 0x00FF00FFu); },
         {1, FakeWord(kText), 10, 20, 0, 0x00FF00FFu}},
        // Seven.
        {"WriteFrame",
         [](AVDEC_HANDLE h) { return AVDEC_WriteFrame(h, FakePtr(0x701), 1234, 0x63643130u, 5u, 6u, 0, -1); },
         {0x701, 1234, 0x63643130u, 5, 6, 0, FakeWord(-1)}},
    };
}

class ForwardingTest : public FrameDecTest {
protected:
    // The base set-up runs first, then the fake is put in place. Some tests expect a call count of
    // exactly zero without taking a starting count, so nothing done here may leave a recorded call
    // behind.
    void SetUp() override
    {
        FrameDecTest::SetUp();
        StartWithFake();
    }

    // Opens a player through the null facade and remembers its instance. The checks are EXPECT
    // because GoogleTest's ASSERT macros need a function returning void. The open itself is
    // recorded by the fake, so callers take their starting count after this call, and they close
    // the handle themselves.
    AVDEC_HANDLE OpenPlayer()
    {
        AVDEC_HANDLE player = nullptr;
        EXPECT_EQ(AVDEC_OpenPlayHandle(nullptr, &player), 0);
        EXPECT_NE(player, nullptr);
        // Read straight after the open, before another open can change what the fake reports as
        // its last instance.
        m_instance = m_fake->LastInstance();
        return player;
    }

    // Null until OpenPlayer runs, then the fake's instance for the latest player. Forwarded calls
    // are expected to carry it as their first word.
    void* m_instance = nullptr;
};

// Scripts an answer for each entry, then runs the rows one at a time on a single player and checks
// the one call each leaves in the fake: its name, its argument count, the instance and the
// remaining words.
TEST_F(ForwardingTest, EveryInstanceOperationReachesItsEntryWithInstanceAndArguments)
{
    AVDEC_HANDLE player = OpenPlayer();
    // Both loops use this one list, so an index means the same row when the answer is scripted and
    // when it is checked.
    const std::vector<InstanceCase> cases = InstanceCases();
    // Each row gets its own number: AdjustedWndRect, at index 0, answers 100 and CloseStream, at
    // index 1, answers 101. An answer taken from another entry would therefore not match.
    for (size_t i = 0; i < cases.size(); ++i)
        m_fake->Script(cases[i].entry, 100 + static_cast<int>(i)); // answers pass back unchanged
    // Replaces the number the loop has just scripted for this row, so it has to come after the
    // loop. It shows that this library code also passes back unchanged.
    m_fake->Script("InputFrameData", PLAYCORE_NEED_KEY_FRAME);

    for (size_t i = 0; i < cases.size(); ++i) {
        const InstanceCase& c = cases[i];
        SCOPED_TRACE(c.entry);
        // Taken anew for each row, so that CallsSince returns only what this row caused.
        const int before = m_fake->CallCount();
        const int expectedAnswer =
            std::strcmp(c.entry, "InputFrameData") == 0 ? PLAYCORE_NEED_KEY_FRAME : 100 + static_cast<int>(i);
        EXPECT_EQ(c.call(player), expectedAnswer);
        const std::vector<FakeCall> calls = m_fake->CallsSince(before);
        // ASSERT, because the lines below index the first call. A failure here ends the whole
        // test, and the later rows do not run.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_STREQ(calls[0].entry, c.entry);
        // The count includes the instance: SetZoom lists three words, so its entry must have
        // received four.
        ASSERT_EQ(calls[0].argc, static_cast<int>(c.args.size()) + 1);
        EXPECT_EQ(calls[0].args[0], FakeWord(m_instance));
        // The instance holds word 0, so expected word a is compared with recorded word a + 1. For
        // SetZoom, 10, 20 and 200 are looked up at positions 1, 2 and 3.
        for (size_t a = 0; a < c.args.size(); ++a)
            EXPECT_EQ(calls[0].args[a + 1], c.args[a]) << "argument " << a + 1;
    }
    EXPECT_EQ(AVDEC_ClosePlayHandle(player), 0);
}

// Runs the same rows with a null handle. No player is opened and no answer is scripted, so the 1
// has to come from the export itself.
TEST_F(ForwardingTest, NullObjectHandleAnswersOneWithoutCallingTheLibrary)
{
    const int before = m_fake->CallCount();
    for (const InstanceCase& c : InstanceCases()) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(c.call(nullptr), 1);
    }
    // These four operations have no row in the table: three convert a record instead of passing
    // the caller's pointer on, and FlashWnd has no entry in the fake library. They are called by
    // hand to cover the null handle too.
    AVDEC_FRAME_POS position{};
    AVDEC_FILE_INFO info{};
    EXPECT_EQ(AVDEC_SearchFrame(nullptr, 0, 0, 0, &position), 1);
    EXPECT_EQ(AVDEC_GetFileInfo(nullptr, &info), 1);
    EXPECT_EQ(AVDEC_ReadFileInfo(nullptr, &info), 1);
    EXPECT_EQ(AVDEC_FlashWnd(nullptr), 1);
    // One count for the whole test: a call made by any row above would raise it, though it would
    // not say which row did.
    EXPECT_EQ(m_fake->CallCount(), before);
}

// The player is live, so the 1 does not come from a null handle. The unchanged count shows that
// the callback never reaches the library.
TEST_F(ForwardingTest, SetUsrDataBackAnswersOneAndRegistersNothing)
{
    AVDEC_HANDLE player = OpenPlayer();
    const int before = m_fake->CallCount();
    EXPECT_EQ(AVDEC_SetUsrDataBack(player, FakePtr(0x1), FakeFn<AVDEC_UsrDataCallBack>(0x2)), 1);
    EXPECT_EQ(m_fake->CallCount(), before);
    EXPECT_EQ(AVDEC_ClosePlayHandle(player), 0);
}

// One row for an export that creates a handle, paired with the export that closes it and the entry
// names expected for both.
struct OpenCase {
    const char* entry;
    // Not unique in the table: the three writer rows all close through CloseWriter.
    const char* closeEntry;
    std::function<int(AVDEC_HANDLE*)> open;
    std::function<int(AVDEC_HANDLE)> close;
    std::vector<uint64_t> args; // after the out instance
};

// Each open passes a null facade, which the exports accept in place of the real one. The out
// handle is no part of the expected words, because the entry receives a place for the instance
// instead.
std::vector<OpenCase> OpenCases()
{
    return {
        {"OpenPlayHandle", "ClosePlayHandle", [](AVDEC_HANDLE* h) { return AVDEC_OpenPlayHandle(nullptr, h); },
         AVDEC_ClosePlayHandle, {}},
        {"OpenWriter", "CloseWriter", [](AVDEC_HANDLE* h) { return AVDEC_OpenWriter(nullptr, h, kPath); },
         AVDEC_CloseWriter, {FakeWord(kPath)}},
        {"OpenWriterEx", "CloseWriter", [](AVDEC_HANDLE* h) { return AVDEC_OpenWriterEx(nullptr, h, kPath, 1); },
         AVDEC_CloseWriter, {FakeWord(kPath), 1}},
        {"OpenWriterWEx", "CloseWriter",
         [](AVDEC_HANDLE* h) { return AVDEC_OpenWriterWEx(nullptr, h, kWidePath, 0); }, AVDEC_CloseWriter,
         {FakeWord(kWidePath), 0}},
        {"OpenReader", "CloseReader", [](AVDEC_HANDLE* h) { return AVDEC_OpenReader(nullptr, h, kPath); },
         AVDEC_CloseReader, {FakeWord(kPath)}},
        {"OpenAudioCapture", "CloseAudioCapture",
         [](AVDEC_HANDLE* h) {
             // Callback first, then the plain pointer, and the expected words 0x801 and 0x802 keep
             // that order.
             return AVDEC_OpenAudioCapture(nullptr, h, FakeFn<AVDEC_AudioCaptureCallBack>(0x801), FakePtr(0x802));
         },
         AVDEC_CloseAudioCapture, {0x801, 0x802}},
        {"OpenAudioDecoder", "CloseAudioDecoder", [](AVDEC_HANDLE* h) { return AVDEC_OpenAudioDecoder(nullptr, h); },
         AVDEC_CloseAudioDecoder, {}},
        {"OpenAudioEncoder", "CloseAudioEncoder",
         [](AVDEC_HANDLE* h) { return AVDEC_OpenAudioEncoder(nullptr, h, PLAYCORE_AUDIO_G726); },
         AVDEC_CloseAudioEncoder, {static_cast<uint64_t>(PLAYCORE_AUDIO_G726)}},
        {"OpenAudioPlayer", "CloseAudioPlayer", [](AVDEC_HANDLE* h) { return AVDEC_OpenAudioPlayer(nullptr, h); },
         AVDEC_CloseAudioPlayer, {}},
    };
}

// Opens and closes each kind of handle in turn. The open must make exactly one call, and the close
// must answer 0 even when its entry reports failure.
TEST_F(ForwardingTest, OpenMakesAHandleForTheInstanceAndCloseFreesItWhateverTheEntryAnswers)
{
    for (const OpenCase& c : OpenCases()) {
        SCOPED_TRACE(c.entry);
        int before = m_fake->CallCount();
        AVDEC_HANDLE handle = nullptr;
        // ASSERT, since the rest of the row closes this handle and looks up its instance.
        ASSERT_EQ(c.open(&handle), 0);
        ASSERT_NE(handle, nullptr);
        // Fetched before anything else is opened, because the close check at the end of the row
        // needs this row's instance.
        void* instance = m_fake->LastInstance();
        std::vector<FakeCall> calls = m_fake->CallsSince(before);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_STREQ(calls[0].entry, c.entry);
        ASSERT_EQ(calls[0].argc, static_cast<int>(c.args.size()) + 1);
        EXPECT_NE(calls[0].args[0], 0u); // where the instance goes
        for (size_t a = 0; a < c.args.size(); ++a)
            EXPECT_EQ(calls[0].args[a + 1], c.args[a]) << "argument " << a + 1;

        // A failing close entry still frees the handle and answers 0.
        if (std::strcmp(c.closeEntry, "CloseAudioCapture") == 0) {
            // With no close entry to call, the close can only be judged by its answer of 0 and by
            // a call count that stays the same.
            before = m_fake->CallCount();
            EXPECT_EQ(c.close(handle), 0); // the entry is missing from this library
            EXPECT_EQ(m_fake->CallCount(), before);
            continue;
        }
        // Any non-zero answer would serve. The 9 reaches the export from the entry but must not
        // show in what the close returns.
        m_fake->Script(c.closeEntry, 9);
        before = m_fake->CallCount();
        EXPECT_EQ(c.close(handle), 0);
        calls = m_fake->CallsSince(before);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_STREQ(calls[0].entry, c.closeEntry);
        // The close entry must get the instance that the open produced, not merely some instance.
        EXPECT_EQ(calls[0].args[0], FakeWord(instance));
    }
}

// A failing entry, an entry the library does not have and a null out pointer all give the same
// answer of 1.
TEST_F(ForwardingTest, RefusedOpenAnswersOneAndLeavesTheOutHandleUntouched)
{
    // A made-up non-null value, so that writing either a null or a real handle over it would be
    // noticed. It points to nothing usable and must not be dereferenced or closed.
    AVDEC_HANDLE* const sentinel = reinterpret_cast<AVDEC_HANDLE*>(0x5EA1);
    for (const OpenCase& c : OpenCases()) {
        SCOPED_TRACE(c.entry);
        // The entry answers 3 while the export must answer 1: an open does not pass the entry's
        // code back, unlike the instance operations.
        m_fake->Script(c.entry, 3);
        AVDEC_HANDLE handle = sentinel;
        EXPECT_EQ(c.open(&handle), 1);
        EXPECT_EQ(handle, sentinel);
    }
    // A missing open entry refuses the same way.
    AVDEC_HANDLE handle = sentinel;
    EXPECT_EQ(AVDEC_OpenWriterW(nullptr, &handle, kWidePath), 1);
    EXPECT_EQ(handle, sentinel);
    // Here the place for the handle is itself null, which is refused as well.
    EXPECT_EQ(AVDEC_OpenPlayHandle(nullptr, nullptr), 1);
}

// No handle is opened in this test, so the final count can be compared with zero directly.
TEST_F(ForwardingTest, CloseOfANullHandleAnswersOne)
{
    EXPECT_EQ(AVDEC_ClosePlayHandle(nullptr), 1);
    EXPECT_EQ(AVDEC_CloseWriter(nullptr), 1);
    EXPECT_EQ(AVDEC_CloseReader(nullptr), 1);
    EXPECT_EQ(AVDEC_CloseAudioCapture(nullptr), 1);
    EXPECT_EQ(AVDEC_CloseAudioDecoder(nullptr), 1);
    EXPECT_EQ(AVDEC_CloseAudioEncoder(nullptr), 1);
    EXPECT_EQ(AVDEC_CloseAudioPlayer(nullptr), 1);
    EXPECT_EQ(m_fake->CallCount(), 0);
}

// The handle is valid here, so the 1 comes from the absent FlashWnd entry. In the null-handle test
// above, the same answer has another cause.
TEST_F(ForwardingTest, MissingInstanceEntryAnswersOne)
{
    AVDEC_HANDLE player = OpenPlayer();
    const int before = m_fake->CallCount();
    EXPECT_EQ(AVDEC_FlashWnd(player), 1);
    EXPECT_EQ(m_fake->CallCount(), before);
    EXPECT_EQ(AVDEC_ClosePlayHandle(player), 0);
}

// These operations belong to the library as a whole, so the entries get no instance. The calls mix
// null and the real facade to show that either will do.
TEST_F(ForwardingTest, FacadeOperationsForwardWithoutTheFacade)
{
    AVDEC_UnInitialize(nullptr);
    AVDEC_SetWaterEable(m_facade, 1);
    // Scripted to differ from the refusal answer of 1, so the 48 can only have come from the
    // entry.
    m_fake->Script("GetFileHeadLength", 48);
    EXPECT_EQ(AVDEC_GetFileHeadLength(nullptr, 2), 48);
    m_fake->Script("GetFileHead", 6);
    EXPECT_EQ(AVDEC_GetFileHead(nullptr, 2, FakePtr(0x901)), 6);
    // SetDDrawParam is missing from this library and still answers 0.
    EXPECT_EQ(AVDEC_SetDDrawParam(nullptr, 16), 0);

    // The full record is read, with no starting count, because this test opens nothing. Five
    // exports were called but four calls are expected, since SetDDrawParam has no entry to reach.
    const std::vector<FakeCall> calls = m_fake->Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_STREQ(calls[0].entry, "UnInitialize");
    EXPECT_EQ(calls[0].argc, 0);
    EXPECT_STREQ(calls[1].entry, "SetWaterEable");
    // The caller's own argument is word 0 here, where an instance operation would have the
    // instance.
    EXPECT_EQ(calls[1].args[0], 1u);
    EXPECT_STREQ(calls[2].entry, "GetFileHeadLength");
    EXPECT_EQ(calls[2].args[0], 2u);
    EXPECT_STREQ(calls[3].entry, "GetFileHead");
    EXPECT_EQ(calls[3].args[0], 2u);
    EXPECT_EQ(calls[3].args[1], 0x901u);
}

// Uses the address of a local integer as a handle that is neither null nor the facade. Each export
// must turn it down before reaching the library.
TEST_F(ForwardingTest, AHandleThatIsNotTheFacadeIsRefused)
{
    int other = 0;
    uint32_t code = 0;
    AVDEC_HANDLE player = nullptr;
    EXPECT_EQ(AVDEC_GetFrmType(&other, 1, &code), 1);
    EXPECT_EQ(AVDEC_OpenPlayHandle(&other, &player), 1);
    EXPECT_EQ(AVDEC_GetFileHeadLength(&other, 1), 1);
    // No answer is checked for this call, so the zero count below is what shows that it was
    // refused.
    AVDEC_UnInitialize(&other);
    EXPECT_EQ(m_fake->CallCount(), 0);
    // The facade itself, named explicitly, works like null.
    EXPECT_EQ(AVDEC_OpenPlayHandle(m_facade, &player), 0);
    EXPECT_EQ(AVDEC_ClosePlayHandle(player), 0);
}

// ---- The three converting operations ------------------------------------------

class ConversionTest : public ForwardingTest {
protected:
    // Fills every byte with 0xEE, so that bytes the conversion leaves alone can be told from bytes
    // it writes, zeros included.
    static AVDEC_FILE_INFO Filled()
    {
        AVDEC_FILE_INFO info;
        std::memset(&info, 0xEE, sizeof(info));
        return info;
    }

    // The record after the fake's block was copied into a record of 0xEE bytes.
    static void ExpectConverted(const AVDEC_FILE_INFO& info)
    {
        // The layout is checked byte by byte rather than through fields, which also covers the
        // parts the conversion must not write.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(bytes[i], FakeInfoByte(i)) << "byte " << i;
        // The conversion does not touch bytes 16 to 31, so they must keep the caller's fill.
        for (int i = 16; i < 32; ++i)
            EXPECT_EQ(bytes[i], 0xEE) << "byte " << i;
        // Two four-byte values change order on the way: block bytes 20 to 23 land at record offset
        // 32 and block bytes 16 to 19 at offset 40. For i = 3, record byte 35 comes from block
        // byte 23 and record byte 43 from block byte 19. The four bytes between them, 36 to 39,
        // stay as the caller had them.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(bytes[32 + i], FakeInfoByte(20 + i)) << "channel byte " << i;
            EXPECT_EQ(bytes[36 + i], 0xEE) << "byte " << 36 + i;
            EXPECT_EQ(bytes[40 + i], FakeInfoByte(16 + i)) << "length byte " << i;
        }
    }
};

// Runs once with a succeeding entry and once with one answering 6. Both times the export answers 0
// and fills the record, so its answer says nothing about whether the entry succeeded.
TEST_F(ConversionTest, GetFileInfoConvertsTheClearedBlockWhateverTheEntryAnswers)
{
    AVDEC_HANDLE player = OpenPlayer();
    for (int answer : {0, 6}) {
        SCOPED_TRACE(answer);
        m_fake->Script("GetFileInfo", answer);
        AVDEC_FILE_INFO info = Filled();
        const int before = m_fake->CallCount();
        EXPECT_EQ(AVDEC_GetFileInfo(player, &info), 0);
        ExpectConverted(info);
        const std::vector<FakeCall> calls = m_fake->CallsSince(before);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_STREQ(calls[0].entry, "GetFileInfo");
        EXPECT_EQ(calls[0].args[0], FakeWord(m_instance));
        // Word 2 is the fake's note that the block was clear on arrival. This matters because the
        // block is converted even after a failure, when leftover bytes would otherwise end up in
        // the caller's record.
        EXPECT_EQ(calls[0].args[2], 1u) << "the block reaches the entry cleared";
    }
    EXPECT_EQ(AVDEC_ClosePlayHandle(player), 0);
}

// Unlike GetFileInfo, this export passes a failing answer back and then leaves the caller's record
// alone.
TEST_F(ConversionTest, ReadFileInfoWritesTheRecordOnlyOnSuccess)
{
    AVDEC_HANDLE reader = nullptr;
    ASSERT_EQ(AVDEC_OpenReader(nullptr, &reader, kPath), 0);
    AVDEC_FILE_INFO info = Filled();
    EXPECT_EQ(AVDEC_ReadFileInfo(reader, &info), 0);
    ExpectConverted(info);

    m_fake->Script("ReadFileInfo", 4);
    // The successful read above has overwritten the record, so it is filled again before the
    // failing one.
    info = Filled();
    const AVDEC_FILE_INFO untouched = info;
    EXPECT_EQ(AVDEC_ReadFileInfo(reader, &info), 4);
    EXPECT_EQ(std::memcmp(&info, &untouched, sizeof(info)), 0);
    EXPECT_EQ(AVDEC_CloseReader(reader), 0);
}

// On success the three words arrive in the caller's record. On failure the entry's answer comes
// back and the record keeps its old values.
TEST_F(ConversionTest, SearchFrameCopiesTheWordsOnlyOnSuccess)
{
    AVDEC_HANDLE player = OpenPlayer();
    AVDEC_FRAME_POS found{1, 2, 3};
    int before = m_fake->CallCount();
    EXPECT_EQ(AVDEC_SearchFrame(player, 65000, -1, 1, &found), 0);
    EXPECT_EQ(found.uiOffset, kFakeFramePos[0]);
    EXPECT_EQ(found.uiStamp, kFakeFramePos[1]);
    EXPECT_EQ(found.uiLength, kFakeFramePos[2]);
    std::vector<FakeCall> calls = m_fake->CallsSince(before);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(calls[0].entry, "SearchFrame");
    EXPECT_EQ(calls[0].args[0], FakeWord(m_instance));
    EXPECT_EQ(calls[0].args[1], 65000u);
    EXPECT_EQ(calls[0].args[2], FakeWord(-1));
    EXPECT_EQ(calls[0].args[3], 1u);
    // The caller's record must not be handed to the entry directly, or a failing search could
    // write into it.
    EXPECT_NE(calls[0].args[4], FakeWord(&found)) << "the entry gets the front's own record";
    // Word 5 is the fake's note about the state of the record, not an argument that the caller
    // passed.
    EXPECT_EQ(calls[0].args[5], 1u) << "the record reaches the entry cleared";

    m_fake->Script("SearchFrame", 4);
    // Restores known values, because the first search has replaced them with the fake's words.
    found = {1, 2, 3};
    EXPECT_EQ(AVDEC_SearchFrame(player, 0, 0, 0, &found), 4);
    EXPECT_EQ(found.uiOffset, 1u);
    EXPECT_EQ(found.uiStamp, 2u);
    EXPECT_EQ(found.uiLength, 3u);
    EXPECT_EQ(AVDEC_ClosePlayHandle(player), 0);
}

} // namespace

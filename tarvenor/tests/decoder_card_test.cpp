// The decoder-card host: outputs given to cells, where a cell's pictures go
// on a card of four pictures per output, and the host against a recording
// card library in a temporary program folder (devices opened and closed,
// pictures packed and sent, a size change, a new split count, and the
// picture path kept apart from closing).
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "platform/dyn_lib.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/services/split_cells.h"
#include "tarvenor/video/decoder_card/card_output_map.h"
#include "tarvenor/video/decoder_card/plugin_other.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace decoder_card_test {

namespace fs = std::filesystem;

void SetSetting(int id, int value)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->ReadIniInt(id); // loaded first, so that the value given stays
    settings->UpdateIniInt(id, value);
}

TEST(DecoderCardLayout, SplitCellCounts)
{
    const std::pair<int, int> cases[] = {{1, 1},  {2, 4},  {3, 9}, {4, 16}, {6, 36}, {8, 64}, {10, 100},
                                         {11, 6}, {12, 8}, {13, 2}, {0, 0},  {5, 0},  {7, 0},  {14, 0}};
    for (const auto& [mode, cells] : cases)
        EXPECT_EQ(GetSplitCellCount(mode), cells) << "mode " << mode;
}

TEST(DecoderCardLayout, FourPictureOutputs)
{
    struct Case {
        int splitMode, pageId, cell;
        std::optional<std::pair<int, int>> outputAndSub;
    };
    const Case cases[] = {
        {3, 2, 5, std::pair{3, 2}},  // (5 + 9) / 4, (5 + 9) mod 4
        {3, 1, 0, std::pair{0, 0}},
        {3, 1, 8, std::pair{2, 0}},
        {3, 1, 9, std::nullopt},     // beyond a 9-cell page
        {11, 3, 5, std::pair{4, 1}}, // six cells: 5 + 12 = 17
        // A 16-cell page in 2 x 2 quarters.
        {4, 1, 0, std::pair{0, 0}},
        {4, 1, 1, std::pair{0, 1}},
        {4, 1, 4, std::pair{0, 2}},
        {4, 1, 5, std::pair{0, 3}},
        {4, 1, 2, std::pair{1, 0}},
        {4, 1, 7, std::pair{1, 3}},
        {4, 1, 8, std::pair{2, 0}},
        {4, 1, 13, std::pair{2, 3}},
        {4, 2, 10, std::pair{7, 0}},
        {4, 2, 15, std::pair{7, 3}},
        {4, 1, 16, std::nullopt},
        {5, 1, 0, std::nullopt}, // not a split mode
        {3, 1, -1, std::nullopt},
        {3, 0, 2, std::nullopt}, // page ids count from 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.splitMode << " page " << c.pageId << " cell " << c.cell);
        const std::optional<CardOutput> out = FourPictureOutput(c.splitMode, c.pageId, c.cell);
        ASSERT_EQ(out.has_value(), c.outputAndSub.has_value());
        if (out) {
            EXPECT_EQ(out->output, c.outputAndSub->first);
            EXPECT_EQ(out->subPicture, c.outputAndSub->second);
        }
    }
}

TEST(DecoderCardLayout, OutputsCountThroughTheDevicesChannels)
{
    const int counts[] = {4, 8, 0, 2};
    const std::pair<int, std::optional<std::pair<int, int>>> cases[] = {
        {0, std::pair{0, 0}}, {3, std::pair{0, 3}}, {4, std::pair{1, 0}}, {11, std::pair{1, 7}},
        {12, std::pair{3, 0}}, {13, std::pair{3, 1}}, {14, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [output, expected] : cases) {
        SCOPED_TRACE(output);
        const std::optional<CardChannel> at = LocateOutput(output, counts, 4);
        ASSERT_EQ(at.has_value(), expected.has_value());
        if (at) {
            EXPECT_EQ(at->device, expected->first);
            EXPECT_EQ(at->channel, expected->second);
        }
    }
}

TEST(DecoderCardAssignments, SixteenOutputsSmallestFreeFirst)
{
    CPluginOther card(L"/nonexistent/");
    for (int cell = 0; cell < 16; ++cell)
        card.OpenCellChannel(1, cell);
    EXPECT_EQ(card.GetAssignmentCount(), 16);
    card.OpenCellChannel(2, 0); // the 17th cell
    EXPECT_EQ(card.GetAssignmentCount(), 16);
    card.OpenCellChannel(1, 3); // already has one
    EXPECT_EQ(card.GetAssignmentCount(), 16);

    card.CloseCellChannel(1, 5);
    card.CloseCellChannel(1, 2);
    card.OpenCellChannel(2, 0);
    card.OpenCellChannel(2, 1);
    // Rows by cell, then page: cell 0 of pages 1 and 2, then cell 1 of both.
    EXPECT_EQ(card.GetAssignmentText(0, 0), L"1");
    EXPECT_EQ(card.GetAssignmentText(0, 1), L"1 - 0");
    EXPECT_EQ(card.GetAssignmentText(1, 0), L"3") << "output 2 was the smallest free one";
    EXPECT_EQ(card.GetAssignmentText(1, 1), L"2 - 0");
    EXPECT_EQ(card.GetAssignmentText(2, 1), L"1 - 1");
    EXPECT_EQ(card.GetAssignmentText(3, 0), L"6");
    EXPECT_EQ(card.GetAssignmentText(3, 1), L"2 - 1");
    EXPECT_EQ(card.GetAssignmentText(16, 0), L"");
    EXPECT_EQ(card.GetAssignmentText(0, 2), L"");
}

TEST(DecoderCardAssignments, SwappingCellsMovesTheirOutputs)
{
    CPluginOther card(L"/nonexistent/");
    card.OpenCellChannel(1, 0); // output 0
    card.OpenCellChannel(1, 1); // output 1
    card.SwapCells(1, 0, 1, 1);
    EXPECT_EQ(card.GetAssignmentText(0, 0), L"2");
    EXPECT_EQ(card.GetAssignmentText(1, 0), L"1");

    card.SwapCells(1, 1, 3, 7); // only the first has one: it moves
    ASSERT_EQ(card.GetAssignmentCount(), 2);
    EXPECT_EQ(card.GetAssignmentText(1, 1), L"3 - 7");
    EXPECT_EQ(card.GetAssignmentText(1, 0), L"1");

    card.SwapCells(2, 2, 3, 7); // only the second has one
    EXPECT_EQ(card.GetAssignmentText(1, 1), L"2 - 2");
    card.SwapCells(4, 4, 5, 5); // neither
    EXPECT_EQ(card.GetAssignmentCount(), 2);
}

// The recording card library, copied into a temporary program folder and
// held loaded by the test so that its log outlives the host's unloads.
class DecoderCardHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_program.Path().empty());
        CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
        SetSetting(INI_ID_PARTITION_KT, 1);
        SetSetting(INI_ID_WAIT_TIME_KT, 10);
        SetSetting(INI_ID_CLIENT_LAYOUT_VIEWMODE, 3);
        m_card = std::make_unique<CPluginOther>(platform::Utf8ToWide(m_program.Path() + "/"));
    }
    void TearDown() override
    {
        if (m_configure)
            m_hold(0);
        m_card.reset();
    }

    // Puts the library into the program folder with devices of these channel counts.
    void InstallCard(const std::vector<int>& channelCounts, int openChannelResult = 0)
    {
        const fs::path folder = fs::path(m_program.Path()) / "plugin" / "other";
        fs::create_directories(folder);
        const fs::path file = folder / "libother_KT5500RW.so";
        fs::copy_file(DECODER_CARD_TEST_MODULE, file, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(m_module.Open(file.string())) << m_module.LastError();
        m_configure = m_module.Function<void (*)(int, const int*, int)>("TestCard_Configure");
        m_takeLog = m_module.Function<void (*)(void (*)(const char*, void*), void*)>("TestCard_TakeLog");
        m_lastInput = m_module.Function<int (*)(unsigned char*, int)>("TestCard_CopyLastInput");
        m_hold = m_module.Function<void (*)(int)>("TestCard_HoldInput");
        m_waitHeld = m_module.Function<int (*)(int)>("TestCard_WaitInputHeld");
        ASSERT_TRUE(m_configure && m_takeLog && m_lastInput && m_hold && m_waitHeld);
        m_configure(static_cast<int>(channelCounts.size()), channelCounts.data(), openChannelResult);
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> lines;
        m_takeLog([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                  &lines);
        return lines;
    }
    std::vector<unsigned char> LastInput()
    {
        std::vector<unsigned char> bytes(1 << 16);
        bytes.resize(static_cast<size_t>(m_lastInput(bytes.data(), static_cast<int>(bytes.size()))));
        return bytes;
    }

    // A picture of width x height whose planes hold recognisable bytes:
    // luma rows r * 16 + column, chroma A 0xA0 + ..., chroma B 0xB0 + ...,
    // each row followed by padding the host must skip.
    struct Picture {
        int width, height, lumaStride, chromaStride;
        std::vector<unsigned char> luma, chromaA, chromaB;
        Picture(int w, int h) : width(w), height(h), lumaStride(w + 5), chromaStride(w / 2 + 3)
        {
            luma.assign(static_cast<size_t>(lumaStride * h), 0xEE);
            chromaA.assign(static_cast<size_t>(chromaStride * (h / 2)), 0xEE);
            chromaB = chromaA;
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c)
                    luma[static_cast<size_t>(r * lumaStride + c)] = static_cast<unsigned char>(r * 16 + c);
            for (int r = 0; r < h / 2; ++r)
                for (int c = 0; c < w / 2; ++c) {
                    chromaA[static_cast<size_t>(r * chromaStride + c)] = static_cast<unsigned char>(0xA0 + r * 4 + c);
                    chromaB[static_cast<size_t>(r * chromaStride + c)] = static_cast<unsigned char>(0xB0 + r * 4 + c);
                }
        }
    };
    void Show(int pageId, int cell, const Picture& p)
    {
        m_card->OnDecodedPicture(pageId, cell, p.luma.data(), p.lumaStride, p.chromaA.data(), p.chromaB.data(),
                                 p.chromaStride, p.width, p.height);
    }

    TempFolder m_program{"tarvenor-card"};
    platform::DynLib m_module;
    std::unique_ptr<CPluginOther> m_card;
    void (*m_configure)(int, const int*, int) = nullptr;
    void (*m_takeLog)(void (*)(const char*, void*), void*) = nullptr;
    int (*m_lastInput)(unsigned char*, int) = nullptr;
    void (*m_hold)(int) = nullptr;
    int (*m_waitHeld)(int) = nullptr;
};

TEST_F(DecoderCardHost, WithoutTheLibraryNothingIsOfferedOrSent)
{
    EXPECT_FALSE(m_card->IsPluginPresent());
    m_card->Initialize();
    EXPECT_FALSE(m_card->IsLoaded());
    EXPECT_EQ(m_card->GetDeviceCount(), 0);
    m_card->OpenCellChannel(1, 0);
    Show(1, 0, Picture(8, 4)); // plays as usual: nothing to send to
    EXPECT_FALSE(CPluginOther::IsCopying());
    m_card->CloseAllDevices();
    EXPECT_EQ(m_card->UnInitialize(), 1) << "no entry point";
}

TEST_F(DecoderCardHost, InitializeOpensEveryDeviceAndCloseAllEndsTheLibrary)
{
    InstallCard({4, 12, 2, 8, 8}); // five devices, one of twelve channels
    SetSetting(INI_ID_PARTITION_KT, 4);
    EXPECT_TRUE(m_card->IsPluginPresent());
    m_card->Initialize();
    ASSERT_TRUE(m_card->IsLoaded());
    EXPECT_EQ(m_card->GetDeviceCount(), 4) << "at most four devices";
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                             "Initialize 0 0", "GetDeviceCount 5",
                             "GetDeviceInfomation 0 null", "OpenDevice 0",
                             "GetDeviceInfomation 1 null", "OpenDevice 1",
                             "GetDeviceInfomation 2 null", "OpenDevice 2",
                             "GetDeviceInfomation 3 null", "OpenDevice 3"}));

    // Split count 4 on a 9-cell page: page 2, cell 5 is output 3, sub-picture 2,
    // which is channel 3 of the first device; output 4 would be on the second.
    Show(2, 5, Picture(8, 4));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"OpenChannel 101 3 split 4 8x4 25", "InputData 10104 sub 2 size 48"}));
    // Page 3, cell 0 is output 4: channel 0 of the second device, whose
    // twelve channels count as eight (page 3, cell 5: output 5).
    Show(3, 0, Picture(8, 4));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"OpenChannel 102 0 split 4 8x4 25", "InputData 10201 sub 2 size 48"}));

    m_card->CloseAllDevices();
    EXPECT_FALSE(m_card->IsLoaded());
    EXPECT_EQ(m_card->GetDeviceCount(), 0);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"CloseDevice 101", "CloseDevice 102", "CloseDevice 103",
                                                   "CloseDevice 104", "UnInitialize"}));
    Show(2, 5, Picture(8, 4));
    EXPECT_TRUE(TakeLog().empty()) << "nothing is sent once closed";
}

TEST_F(DecoderCardHost, APictureIsPackedWithoutGapsChromaBFirst)
{
    InstallCard({8});
    m_card->Initialize();
    TakeLog();
    m_card->OpenCellChannel(1, 0); // output 0
    m_card->OpenCellChannel(1, 1); // output 1
    const Picture picture(8, 4);
    Show(1, 1, picture);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"OpenChannel 101 1 split 1 8x4 25", "InputData 10102 sub 0 size 48"}));

    std::vector<unsigned char> expected;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            expected.push_back(static_cast<unsigned char>(r * 16 + c));
    for (int base : {0xB0, 0xA0})
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                expected.push_back(static_cast<unsigned char>(base + r * 4 + c));
    EXPECT_EQ(LastInput(), expected);

    Show(1, 1, picture); // the channel stays open
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"InputData 10102 sub 0 size 48"}));
    Show(1, 2, picture); // a cell without an output
    m_card->CloseCellChannel(1, 1);
    Show(1, 1, picture);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(DecoderCardHost, ASizeChangeReopensOnlyAfterTheWaitWithoutInput)
{
    platform::ScopedManualTicks ticks(50000);
    InstallCard({8});
    m_card->Initialize();
    m_card->OpenCellChannel(1, 0);
    Show(1, 0, Picture(8, 4));
    TakeLog();

    ticks.Advance(9999);
    Show(1, 0, Picture(16, 8));
    EXPECT_TRUE(TakeLog().empty()) << "a picture of the new size waits";
    ticks.Advance(1);
    Show(1, 0, Picture(16, 8));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"CloseChannel 10101", "OpenChannel 101 0 split 1 16x8 25",
                                                   "InputData 10101 sub 0 size 192"}));

    SetSetting(INI_ID_WAIT_TIME_KT, 0); // never reopened for a size change
    ticks.Advance(100000);
    Show(1, 0, Picture(8, 4));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(DecoderCardHost, AFailedChannelOpenSendsNothing)
{
    InstallCard({8}, /*openChannelResult=*/1);
    m_card->Initialize();
    m_card->OpenCellChannel(1, 0);
    TakeLog();
    Show(1, 0, Picture(8, 4));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"OpenChannel 101 0 split 1 8x4 25"}));
}

TEST_F(DecoderCardHost, ANewSplitCountClosesTheChannelsUntilTheNextPicture)
{
    InstallCard({8});
    m_card->Initialize();
    m_card->OpenCellChannel(1, 0);
    Show(1, 0, Picture(8, 4));
    TakeLog();
    SetSetting(INI_ID_PARTITION_KT, 4);
    m_card->ApplySplitCount();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"CloseChannel 10101"}));
    Show(1, 0, Picture(8, 4)); // now cell 0 of page 1 is output 0, sub-picture 0
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"OpenChannel 101 0 split 4 8x4 25", "InputData 10101 sub 0 size 48"}));
}

// A card channel that closes while a decoder thread hands it a picture would
// leave the library reading freed memory: closing waits for the picture.
TEST_F(DecoderCardHost, ClosingWaitsForThePictureBeingSent)
{
    InstallCard({8});
    m_card->Initialize();
    m_card->OpenCellChannel(1, 0);
    Show(1, 0, Picture(8, 4));
    TakeLog();

    m_hold(1);
    std::thread decoder([this] { Show(1, 0, Picture(8, 4)); });
    ASSERT_EQ(m_waitHeld(20000), 1);
    EXPECT_TRUE(CPluginOther::IsCopying());
    std::thread closer([this] {
        m_card->ApplySplitCount();
        m_card->CloseAllDevices();
    });
    m_hold(0);
    decoder.join();
    closer.join();
    EXPECT_FALSE(CPluginOther::IsCopying());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"InputData 10101 sub 0 size 48", "InputData end",
                                                   "CloseChannel 10101", "CloseDevice 101", "UnInitialize"}));
}

} // namespace decoder_card_test

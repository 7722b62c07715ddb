// Motion-detection strategies: the watched area against the dialog's grid
// (no server), and both kinds' reads and writes over loopback against
// platform-sim, with the replies reaching the owner as posted messages.
#include "tarvenor/tests/loopback_login.h"
#include "tarvenor/video/motion/dectect_motion.h"
#include "tarvenor/video/motion/motion_area.h"

#include "base/command_records.h"
#include "base/motion_records.h"
#include "controls/tests/window_test_target.h"
#include "libsvrlink/svrlink_command.h"
#include "testsupport/fleet_block.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/motion_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace motion_detect_test {

// Both numbers are handed to the strategy in Init, and the owner's handler tells a read reply from
// a save reply by them.
constexpr uint32_t kReadResult = 0x2501;
constexpr uint32_t kSetResult = 0x2502;
constexpr int kRefused = 1; // a server refusal that is not retried

// The grid of a block with rows x columns inner cells, 10 x 8 pixels a cell.
MotionGrid GridOf(int rows, int columns)
{
    // Two extra rows and columns form a border of one cell on every side, so the inner cells count
    // from 1. GridOf(7, 10) therefore has 9 rows and 12 columns. Cell width and height differ, as
    // do the two origins, so mixing up the axes changes the result.
    MotionGrid grid;
    grid.rows = rows + 2;
    grid.columns = columns + 2;
    grid.cellWidth = 10;
    grid.cellHeight = 8;
    grid.originX = 5;
    grid.originY = 3;
    return grid;
}

// The corners are inclusive and use the grid's own numbering, where 0 is the border and 1 the
// first inner cell.
MotionGrid Selected(int top, int left, int bottom, int right)
{
    MotionGrid grid = GridOf(kMotionRows, kMotionColumns);
    grid.selTop = top;
    grid.selLeft = left;
    grid.selBottom = bottom;
    grid.selRight = right;
    return grid;
}

TEST(MotionAreaTest, SelectionBecomesRowMasksCutToTheBlock)
{
    struct Case {
        MotionGrid grid;
        std::vector<uint32_t> masks; // rows 1 .. 7
    };
    // Column c is bit 10 - c of its row's mask. Columns 1 to 3 are bits 9, 8 and 7: 0x200 + 0x100
    // + 0x80 = 0x380. Column 10 is bit 0, and columns 8 to 10 give 0x7.
    const Case cases[] = {
        {Selected(2, 1, 3, 3), {0, 0x380, 0x380, 0, 0, 0, 0}},
        {Selected(1, 10, 1, 10), {0x1, 0, 0, 0, 0, 0, 0}},
        // Past row 7 and column 10: cut, nothing written beyond the seven rows.
        {Selected(6, 8, 12, 14), {0, 0, 0, 0, 0, 0x7, 0x7}},
        {Selected(3, 5, 2, 6), {0, 0, 0, 0, 0, 0, 0}}, // bottom above top: cleared only
    };
    for (const Case& c : cases) {
        _tagMotionParam param{};
        param.uiHead = 0xAABBCCDD;
        // A leftover mask in row 5 must vanish in every case, as a new selection replaces the old
        // area rather than adding to it. The inverted selection clears it too.
        param.uiRowMask[4] = 0xFFF;
        param.uiTail = 0x11223344;
        motion_area::ApplySelection(param, c.grid);
        EXPECT_EQ(std::vector<uint32_t>(param.uiRowMask, param.uiRowMask + kMotionRows), c.masks);
        EXPECT_EQ(param.uiHead, 0xAABBCCDDu);
        EXPECT_EQ(param.uiTail, 0x11223344u);
    }
    // No selected row: the masks stay.
    _tagMotionParam param{};
    param.uiRowMask[0] = 0x5;
    // A top of 0 is the border row and means that nothing is selected. This differs from the
    // inverted selection above, which does clear the masks.
    motion_area::ApplySelection(param, Selected(0, 1, 3, 3));
    EXPECT_EQ(param.uiRowMask[0], 0x5u);
}

TEST(MotionAreaTest, RowMasksDrawOneRectangle)
{
    _tagMotionParam param{};
    EXPECT_TRUE(motion_area::RowMaskRects(param, GridOf(7, 10)).empty());
    // Equal masks in neighbouring rows come back as one rectangle, not one per row. Array index 1
    // is grid row 2, so the top is 8 * 2 + 3 = 19, and the bottom is the lower edge of row 3: 8 *
    // 4 + 3 = 35.
    param.uiRowMask[1] = 0x380; // rows 2 .. 3, bits 9 .. 7
    param.uiRowMask[2] = 0x380;
    const MotionGrid grid = GridOf(7, 10); // 12 columns with the border
    const auto rects = motion_area::RowMaskRects(param, grid);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (MotionPixelRect{10 * (12 - 9 - 1) + 5, 8 * 2 + 3, 10 * (12 - 7) + 5, 8 * 4 + 3}));
}

TEST(MotionAreaTest, DragFlipsInnerCellsAndTwiceRestores)
{
    _tagMotionCellParam cells{};
    cells.uiRows = 6;
    cells.uiColumns = 8;
    const MotionGrid grid = GridOf(6, 8);
    motion_area::ToggleCells(cells, {4, 5, 2, 3}, grid); // corners in any order
    // The whole bitmap is scanned, not just the dragged part, so a bit flipped elsewhere would
    // show up in the list.
    std::vector<uint32_t> set;
    for (uint32_t i = 0; i < kMotionCells; ++i)
        if (motion_area::IsCellSet(cells, i))
            set.push_back(i);
    // Rows 2 .. 4, columns 3 .. 5: i = (row - 1) * 8 + column - 1.
    EXPECT_EQ(set, (std::vector<uint32_t>{10, 11, 12, 18, 19, 20, 26, 27, 28}));
    // Unlike the row masks, each set cell gets a rectangle of its own. The first is index 10, row
    // 2 and column 3: left 35, top 19, right 45, bottom 27.
    const auto rects = motion_area::CellRects(cells, grid);
    ASSERT_EQ(rects.size(), 9u);
    EXPECT_EQ(rects[0], (MotionPixelRect{10 * 3 + 5, 8 * 2 + 3, 10 * 4 + 5, 8 * 3 + 3}));
    // The same rectangle with its corners swapped flips the same nine cells back.
    motion_area::ToggleCells(cells, {2, 3, 4, 5}, grid);
    EXPECT_TRUE(motion_area::CellRects(cells, grid).empty());

    // Into the border on every side: only the inner cells flip.
    motion_area::ToggleCells(cells, {0, 0, 20, 20}, grid);
    // 6 x 8 inner cells make 48; the border and the corner at 20 add none.
    EXPECT_EQ(motion_area::CellRects(cells, grid).size(), 48u);
}

TEST(MotionAreaTest, BitmapStaysWithinItsBytesWhateverTheDeviceSays)
{
    _tagMotionCellParam cells{};
    cells.uiRows = 40; // 1600 cells reported, 256 stored
    cells.uiColumns = 40;
    // A known value in another field of the block: a write running past the bitmap could change
    // it.
    cells.nSensitivity = 0x5A5A5A5A;
    motion_area::ToggleCells(cells, {1, 1, 40, 40}, GridOf(40, 40));
    EXPECT_EQ(cells.uiRows, 40u);
    EXPECT_EQ(cells.uiColumns, 40u);
    EXPECT_EQ(cells.nSensitivity, 0x5A5A5A5A);
    // The drag covers every reported cell, so each of the 256 stored bits is flipped exactly once
    // and all bytes end up full. Cells from index 256 on are ignored, both here and when drawing.
    for (uint8_t byte : cells.ucCells)
        EXPECT_EQ(byte, 0xFF);
    EXPECT_EQ(motion_area::CellRects(cells, GridOf(40, 40)).size(), 256u);

    cells.uiColumns = 0xFFFFFFFFu; // a row index that would not fit 32 bits
    cells.uiRows = 0xFFFFFFFFu;
    // Row 3, column 1 has the index 2 * 4294967295 = 8589934590. Cut to 32 bits it would be
    // 4294967294, so the bounds check has to work on the full value. Only the limits are checked
    // afterwards, not which cells changed.
    motion_area::ToggleCells(cells, {2, 1, 3, 1}, GridOf(5, 5));
    EXPECT_EQ(cells.nSensitivity, 0x5A5A5A5A);
    EXPECT_LE(motion_area::CellRects(cells, GridOf(5, 5)).size(), 256u);
}

// ---- Over loopback.

class MotionDetectTest : public loopback_login::LoopbackLoginTest {
protected:
    // Vehicle n of the test fleet has the device id 700 + n, which is also how Make addresses it.
    static constexpr int kDeviceBase = 700;

    MotionDetectTest() : LoopbackLoginTest(1) {}

    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function; the wrapper stops
        // this one as well, so no command work starts without a login.
        ASSERT_NO_FATAL_FAILURE(LoopbackLoginTest::SetUp());
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
        ASSERT_TRUE(test_fleet::LoadNumbered({{1, "Bus one"}, {2, "Bus two"}}, kDeviceBase));
        owner.handler = [this](uint32_t msg, wnd::MessagePayload& payload) {
            // Peeking leaves the payload its owner; the message is only read during this call. A
            // message without a block is recorded as -1.
            const auto* message = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
            results.push_back({msg, message ? message->nResult : -1});
            // As the dialog does: the block is taken on the owner's thread.
            if (msg == kReadResult && applying)
                applying->ApplyReadResult(message);
            return LRESULT(0);
        };
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: command work stops before the fleet and the login
        // it relies on go away.
        SVRLINK_MCStopWork();
        test_fleet::Clear();
        LoopbackLoginTest::TearDown();
    }

    // Init comes first so that replies have an owner and message numbers before a request can be
    // sent. The vehicle is the fleet number, not the device id.
    std::unique_ptr<CDectectMotionBase> Make(int kind, int vehicle, int channel)
    {
        auto strategy = CDectectMotionBase::Create(kind);
        strategy->Init(owner.id, kReadResult, kSetResult);
        strategy->SetChannel(kDeviceBase + vehicle, channel);
        return strategy;
    }

    // Waits for the next result message; its (message, result).
    std::pair<uint32_t, int> NextResult()
    {
        // One dispatch may deliver several messages, so the entries are consumed one at a time
        // through seen; a message that came early is returned by the next call. If none arrives,
        // {0, -1} matches no expected result.
        const size_t before = seen;
        EXPECT_TRUE(loopback_login::DispatchUntil([&] { return results.size() > before; }));
        if (results.size() <= before)
            return {0, -1};
        return results[seen++];
    }

    sim::CommandPeer& Peer() { return sim.Commands(); }

    RecordingTarget owner;
    // Not owned. While it is null, replies are recorded but not applied, which lets a test look at
    // the block between the two steps.
    CDectectMotionBase* applying = nullptr;
    std::vector<std::pair<uint32_t, int>> results;
    // Index of the first result that NextResult has not yet handed out.
    size_t seen = 0;
};

TEST_F(MotionDetectTest, DefaultKindWritesAndReadsBackItsBlock)
{
    auto writer = Make(0, 1, 2);
    EXPECT_EQ(writer->HasCellGrid(), 0);
    writer->SetParams(1, 2, Selected(2, 1, 3, 3));
    ASSERT_EQ(writer->Save(), 1);
    // The save counts as pending from the request on; once the result is in, the owner ends it
    // with ReleaseSetRequest.
    EXPECT_EQ(writer->IsSavePending(), 1);
    EXPECT_EQ(NextResult(), (std::pair<uint32_t, int>{kSetResult, 0}));
    writer->ReleaseSetRequest();
    EXPECT_EQ(writer->IsSavePending(), 0);

    const auto stored = Peer().Motion().Param("D1", 2);
    // The stored block is compared byte for byte, so a stray value in any other field fails too,
    // not just a wrong mask, switch or sensitivity.
    _tagMotionParam expected{};
    expected.uiRowMask[1] = expected.uiRowMask[2] = 0x380;
    expected.nEnable = 1;
    expected.nSensitivity = 2;
    EXPECT_EQ(stored, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&expected),
                                           reinterpret_cast<uint8_t*>(&expected) + sizeof expected));

    // The reply only posts: the block stays as it is until the owner applies it.
    auto reader = Make(0, 1, 2);
    ASSERT_EQ(reader->Read(), 1);
    EXPECT_EQ(NextResult(), (std::pair<uint32_t, int>{kReadResult, 0}));
    EXPECT_EQ(reader->GetEnabled(), 0);
    EXPECT_EQ(reader->GetSensitivity(), 0);
    // From here on the handler applies each read reply, so the second read fills the block that
    // the first left at zero.
    applying = reader.get();
    ASSERT_EQ(reader->Read(), 1);
    EXPECT_EQ(NextResult(), (std::pair<uint32_t, int>{kReadResult, 0}));
    EXPECT_EQ(reader->GetEnabled(), 1);
    EXPECT_EQ(reader->GetSensitivity(), 2);
    auto* plain = static_cast<CDectectMotionDefault*>(reader.get());
    EXPECT_EQ(plain->GetParam().uiRowMask[1], 0x380u);
    // Clearing the area empties the masks only; the enabled switch read from the server stays on.
    reader->ClearArea();
    EXPECT_EQ(plain->GetParam().uiRowMask[1], 0u);
    EXPECT_EQ(reader->GetEnabled(), 1);

    // A refusal still reaches the owner and leaves the block as it was.
    sim::CommandAnswer refusal;
    refusal.result = kRefused;
    // The scripted answer replaces the store's reply to this kind's read. The handler still passes
    // the refused message to ApplyReadResult, which must leave the sensitivity at 2.
    Peer().SetAnswer(2, 19, refusal);
    ASSERT_EQ(reader->Read(), 1);
    EXPECT_EQ(NextResult(), (std::pair<uint32_t, int>{kReadResult, kRefused}));
    EXPECT_EQ(reader->GetSensitivity(), 2);
    Peer().ClearScripts();
}

TEST_F(MotionDetectTest, CellKindWritesAndReadsBackItsBlock)
{
    _tagMotionCellParam device{};
    device.uiRows = 6;
    device.uiColumns = 8;
    device.nSensitivity = 1;
    std::vector<uint8_t> deviceBytes(sizeof device);
    std::memcpy(deviceBytes.data(), &device, sizeof device);
    // The block goes straight into the simulator's store, so the first read returns a grid size
    // that the strategy never set itself.
    Peer().Motion().PutCells("D2", 3, deviceBytes);

    auto editor = Make(1, 2, 3);
    applying = editor.get();
    EXPECT_EQ(editor->HasCellGrid(), 1);
    ASSERT_EQ(editor->Read(), 1);
    EXPECT_EQ(NextResult(), (std::pair<uint32_t, int>{kReadResult, 0}));
    // The reported 6 x 8 cells plus the border on each side: 8 rows and 10 columns.
    EXPECT_EQ(editor->GetGridRows(), 8);
    EXPECT_EQ(editor->GetGridColumns(), 10);
    EXPECT_EQ(editor->GetSensitivity(), 1);
    auto* cells = static_cast<CDectectMotionAuds*>(editor.get());
    cells->ToggleCells({2, 3, 4, 5}, GridOf(6, 8));
    // This kind takes its area from the toggled cells, not from the grid argument: an empty grid
    // here still leaves the nine cells that the reader finds below.
    editor->SetParams(1, 2, MotionGrid{});
    ASSERT_EQ(editor->Save(), 1);
    EXPECT_EQ(NextResult(), (std::pair<uint32_t, int>{kSetResult, 0}));

    auto reader = Make(1, 2, 3);
    applying = reader.get();
    ASSERT_EQ(reader->Read(), 1);
    EXPECT_EQ(NextResult(), (std::pair<uint32_t, int>{kReadResult, 0}));
    const auto& got = static_cast<CDectectMotionAuds*>(reader.get())->GetCells();
    // The whole block is compared, so the save must also keep the 6 x 8 size that came from the
    // device.
    EXPECT_EQ(std::memcmp(&got, &cells->GetCells(), sizeof got), 0);
    EXPECT_EQ(reader->GetEnabled(), 1);
    EXPECT_EQ(reader->GetSensitivity(), 2);
    EXPECT_EQ(reader->AreaRects(GridOf(6, 8)).size(), 9u);

    // A reply whose length is not 48 leaves the block unchanged.
    _tagMotionConfigBuffer shortReply{};
    // Only the stated length is off; the payload has its full size and the result is still 0. The
    // owner thus hears of success, and it is the length check that keeps the zeroed cells from
    // replacing the nine set ones.
    shortReply.uiLength = 40;
    sim::CommandAnswer answer;
    answer.defaultPayload = false;
    answer.payload.resize(sizeof shortReply);
    std::memcpy(answer.payload.data(), &shortReply, sizeof shortReply);
    Peer().SetAnswer(2, 46, answer);
    ASSERT_EQ(reader->Read(), 1);
    EXPECT_EQ(NextResult(), (std::pair<uint32_t, int>{kReadResult, 0}));
    EXPECT_EQ(reader->GetGridRows(), 8);
    EXPECT_EQ(reader->AreaRects(GridOf(6, 8)).size(), 9u);
    Peer().ClearScripts();
}

TEST_F(MotionDetectTest, NoReplyReachesAStrategyThatIsGone)
{
    sim::CommandAnswer late;
    // The delay keeps the read open long enough for the strategy to be destroyed before its answer
    // is due.
    late.delay = std::chrono::milliseconds(300);
    Peer().SetAnswer(2, 19, late);
    auto strategy = Make(0, 1, 0);
    ASSERT_EQ(strategy->Read(), 1);
    strategy.reset(); // releases the pending read
    // A later request's reply comes; the dropped one never does.
    Peer().ClearScripts();
    // Its reply comes through the same owner with the same message number, so the count of one
    // shows that only this read has been reported.
    auto next = Make(0, 1, 1);
    ASSERT_EQ(next->Read(), 1);
    EXPECT_EQ(NextResult(), (std::pair<uint32_t, int>{kReadResult, 0}));
    EXPECT_EQ(results.size(), 1u);
    // An unknown device sends nothing.
    auto unknown = CDectectMotionBase::Create(0);
    unknown->Init(owner.id, kReadResult, kSetResult);
    // The fleet holds only the devices 701 and 702. Make would add the base to the number, so this
    // strategy is set up by hand. Read and Save return 0 at once, and there is no result to wait
    // for.
    unknown->SetChannel(99999, 0);
    EXPECT_EQ(unknown->Read(), 0);
    EXPECT_EQ(unknown->Save(), 0);
}

} // namespace motion_detect_test

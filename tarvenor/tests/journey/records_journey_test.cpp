// From the device tree to a recording played on the record page.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace journey;

class RecordsJourney : public JourneyTest {};

// The record page: its conditions on the left (the vehicle at the top, the
// search button under the groups), the player, and under it the list with
// its view tabs (timeline, files, downloads) on its left.
constexpr ScreenRect kConditions{0, 40, 246, 400};
constexpr ScreenRect kSearchButton{0, 440, 246, 260};
constexpr ScreenRect kPlayer{246, 60, 1020, 630};
constexpr ScreenRect kFileList{246, 740, 1674, 300};

// Where the server keeps the device's recordings: each row of the file list
// ends in its path (the timeline shows none).
std::string RecordFolder(const std::string& device) { return "/record/" + device; }

// The rows of the file list with a file of the folder.
size_t RowsOf(const JourneyTest& journey, const std::string& folder)
{
    const std::vector<ScreenWord> words = journey.Text().Read(journey.Shot(kFileList));
    return static_cast<size_t>(std::count_if(words.begin(), words.end(), [&](const ScreenWord& word) {
        return word.text.rfind(folder + "/", 0) == 0;
    }));
}

// Waits for the tree's record playback to hand the vehicle to the record page
// and for pictures on screen.
TEST_F(RecordsJourney, TreeRecordPlaybackFindsAndPlaysTheVehiclesRecordings)
{
    ASSERT_TRUE(StartDemo());
    OperatorScreen screen(*this);
    const auto item = screen.TreeItem(kFirstVehicle);
    ASSERT_TRUE(item);
    ASSERT_TRUE(screen.ChooseFromMenu(item->CentreX(), item->CentreY(), "Play back recording"));
    // The record page has the vehicle.
    ASSERT_TRUE(WaitForText(kFirstVehicle, kConditions));
    ASSERT_TRUE(screen.ClickText("Apply", kSearchButton));
    const auto search = Record().WaitFor(Kind("record-search", {{"device", Server().FirstDevice()}}));
    ASSERT_TRUE(search) << Record().Tail();
    const auto files = static_cast<size_t>((*search)["files"].asInt());
    ASSERT_GT(files, 0u);
    // The list shows each of the demo's files; the first plays.
    ASSERT_TRUE(screen.ClickText("Files", kFileList));
    const std::string folder = RecordFolder(Server().FirstDevice());
    EXPECT_TRUE(Eventually([&] { return RowsOf(*this, folder) == files; }, std::chrono::seconds(30)))
        << "the list shows " << RowsOf(*this, folder) << " of the " << files << " files found";
    const auto row = WaitForText(folder, kFileList);
    ASSERT_TRUE(row) << "the demo's recordings listed";
    Input().DoubleClick(row->CentreX(), row->CentreY());
    EXPECT_TRUE(Record().WaitFor(Kind("playback-open", {{"device", Server().FirstDevice()}}))) << Record().Tail();
    EXPECT_TRUE(WaitForMovingPictures(kPlayer));
}

} // namespace

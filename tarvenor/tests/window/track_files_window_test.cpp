// The track files of the operator's folder listed into a real list window.
#include "controls/lists/list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "platform/code_page.h"
#include "tarvenor/track/file_gps.h"
#include "testsupport/temp_folder.h"
#include "testsupport/text_shape.h"

#include <gtest/gtest.h>


#include <wx/frame.h>

namespace track_files_window_test {

// Saves two tracks of one point each through CFileGPS into a temporary folder, lets ListTrackFiles
// fill a real list control from it, then reads the cells back.
TEST(TrackFilesWindowTest, ListsNameAndWriteTimeOfEachRecognisedFile)
{
    TempFolder appData("tarvenor-track-list");
    CFileGPS files;
    ASSERT_TRUE(files.SetTrackFolder(platform::Utf8ToWide(appData.Path()), L"127.0.0.1", L"demo"));
    _VehicleTrack_S point{};
    // The list holds only the address of the local point, and both saves use it, so the point has
    // to stay alive until the second save has returned.
    const TrackPointList points{&point};
    ASSERT_EQ(files.SaveTrack(901, L"Bus 1", L"Bus 1 2024-05-17 08-00-00~2024-05-17 09-00-00.gps", points), 1);
    ASSERT_EQ(files.SaveTrack(902, L"Bus 2", L"Bus 2 2024-05-17 08-00-00~2024-05-17 09-00-00.gps", points), 1);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "track files", wxPoint(40, 40), wxSize(520, 200));
    auto* list = new CListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 180));
    list->InsertColumn(0, "File", LVCFMT_LEFT, 330);
    list->InsertColumn(1, "Time", LVCFMT_LEFT, 150);
    frame->Show();
    window_test::Pump(30);

    files.ListTrackFiles(list, false);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "Bus 1 2024-05-17 08-00-00~2024-05-17 09-00-00.gps");
    EXPECT_EQ(list->GetItemText(1, 0), "Bus 2 2024-05-17 08-00-00~2024-05-17 09-00-00.gps");
    // The write time differs from run to run, so only its layout is compared.
    EXPECT_TRUE(HasShape(list->GetItemText(1, 1).ToStdString(), "####-##-## ##:##:##"))
        << list->GetItemText(1, 1);
    // Only devices of the model: the model of this process holds none.
    list->DeleteAllItems();
    // The old rows are deleted beforehand, so a count of 0 shows that this call added none.
    files.ListTrackFiles(list, true);
    EXPECT_EQ(list->GetItemCount(), 0);
    // A frame is deleted only once the event loop runs again, which the pump after this gives it
    // time for.
    frame->Destroy();
    window_test::Pump(20);
}

} // namespace track_files_window_test

// The history combo box as a real window: order, size, the stored form in
// the application's profile, the drop list's prefix rule and the long-entry
// mend; and the hex colour item in a property grid.
#include "controls/combos/app_profile.h"
#include "controls/combos/color_hex_item.h"
#include "controls/combos/mru_combo_box.h"
#include "platform/ini_profile.h"
#include "event_pump.h"

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

namespace combo_history_test {

// Gives each test its own profile file in a temporary folder, plus a shown frame with one combo.
// The history size is left unset, so a test must call SetHistorySize before it adds entries.
class HistoryComboTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp.Path();
        // The profile path must be set before a combo exists, since loading and saving take it
        // from there and not from the combo.
        SetAppProfilePath(m_dir + "/profile.ini");
        m_frame = new wxFrame(nullptr, wxID_ANY, "history", wxPoint(20, 20), wxSize(300, 100));
        m_combo = NewCombo();
        m_frame->Show();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // wxWidgets puts off deleting a top-level window until events run. A combo writes its
        // history when it is destroyed, so the events are pumped while the profile path still
        // points into the temporary folder, and only then is the path cleared.
        window_test::Pump(20);
        SetAppProfilePath("");
    }
    // The combo is a child of the frame, which owns and deletes it. The entry format turns a
    // position into a profile key, so the first entry is stored under "#1".
    CMRUComboBox* NewCombo()
    {
        auto* combo = new CMRUComboBox;
        combo->CreateCombo(m_frame, wxID_ANY, wxRect(10, 10, 250, 26), CBS_DROPDOWN);
        combo->SetHistorySection("LoginServer");
        combo->SetEntryFormat("#%d");
        return combo;
    }
    std::vector<wxString> Shown(CMRUComboBox* combo) const
    {
        std::vector<wxString> items;
        for (int i = 0; i < combo->GetItemCount(); ++i)
            items.push_back(combo->GetLBText(i));
        return items;
    }
    std::wstring Stored(const wchar_t* key) const
    {
        // Reads the file directly instead of asking the combo. The default text marks a key that
        // is absent, which is how the tests prove that no further entry was written.
        return platform::ProfileGetString(L"LoginServer", key, L"<none>", m_dir + "/profile.ini");
    }

    TempFolder m_temp{"history_combo"};
    std::string m_dir;
    wxFrame* m_frame = nullptr;
    CMRUComboBox* m_combo = nullptr;
};

TEST_F(HistoryComboTest, LoginHistoryRoundTripsThroughTheProfile)
{
    // The setters return the previous value: size 0 and both switches off on a new combo.
    EXPECT_EQ(m_combo->SetHistorySize(30), 0);
    EXPECT_FALSE(m_combo->SetRefreshOnAdd(true));
    EXPECT_FALSE(m_combo->SetSaveOnAdd(true));
    ASSERT_TRUE(m_combo->LoadHistory());
    EXPECT_TRUE(m_combo->AddEntry("srvA"));
    EXPECT_TRUE(m_combo->AddEntry("srvB"));
    // The newest entry comes first. The list shows the bare text, while the profile holds the same
    // entry expanded to a full path.
    EXPECT_EQ(Shown(m_combo), (std::vector<wxString>{"srvB", "srvA"}));
    EXPECT_EQ(Stored(L"#1"), CRecentFileList::FullPath(L"srvB"));
    EXPECT_EQ(Stored(L"#2"), CRecentFileList::FullPath(L"srvA"));
    EXPECT_EQ(Stored(L"#3"), L"<none>");

    // Again: moves to the top without growing.
    EXPECT_TRUE(m_combo->AddEntry("srvA"));
    EXPECT_EQ(Shown(m_combo), (std::vector<wxString>{"srvA", "srvB"}));
    EXPECT_EQ(Stored(L"#3"), L"<none>");

    // A second combo on the same section reads it back in order.
    CMRUComboBox* other = NewCombo();
    other->SetHistorySize(30);
    ASSERT_TRUE(other->LoadHistory());
    // Refreshing on add was not switched on for this combo, so the loaded history reaches the drop
    // list only through an explicit refill.
    other->RefillList();
    EXPECT_EQ(Shown(other), (std::vector<wxString>{"srvA", "srvB"}));

    // Removing by position and saving rewrites the section.
    other->RemoveEntry(0);
    // Positions outside the history are ignored. With size 30 the valid ones are 0 to 29, so 30 is
    // the first beyond the end.
    other->RemoveEntry(30);
    other->RemoveEntry(-1);
    ASSERT_TRUE(other->SaveHistory());
    EXPECT_EQ(Stored(L"#1"), CRecentFileList::FullPath(L"srvB"));
    // The history shrank from two entries to one, so saving has to remove the old second key too;
    // otherwise the next load would bring the removed entry back.
    EXPECT_EQ(Stored(L"#2"), L"<none>");
}

TEST_F(HistoryComboTest, OverlongEntryIsRefusedCleanly)
{
    m_combo->SetHistorySize(30);
    m_combo->SetRefreshOnAdd(true);
    m_combo->SetSaveOnAdd(true);
    ASSERT_TRUE(m_combo->AddEntry("srvA"));
    EXPECT_FALSE(m_combo->AddEntry(wxString(260, 'x')));
    // 259 typed characters fit no path once the folder stands before them.
    EXPECT_FALSE(m_combo->AddEntry(wxString(259, 'z')));
    EXPECT_FALSE(m_combo->AddEntry(wxString(5000, 'y')));
    // A refused entry must change neither the list nor the profile, although both refreshing and
    // saving on add are switched on.
    EXPECT_EQ(Shown(m_combo), (std::vector<wxString>{"srvA"}));
    EXPECT_EQ(Stored(L"#1"), CRecentFileList::FullPath(L"srvA"));
    EXPECT_EQ(Stored(L"#2"), L"<none>");
}

TEST_F(HistoryComboTest, DropListSkipsTextsThatAnEarlierItemBeginsWith)
{
    m_combo->SetHistorySize(30);
    m_combo->SetRefreshOnAdd(true);
    m_combo->AddEntry("alp");
    m_combo->AddEntry("alpha");
    // The newest item, "alpha", is listed first. It begins with "alp", so the older entry is left
    // out of the list.
    EXPECT_EQ(Shown(m_combo), (std::vector<wxString>{"alpha"}));

    CMRUComboBox* other = NewCombo();
    other->SetHistorySize(30);
    other->SetRefreshOnAdd(true);
    other->AddEntry("alpha");
    other->AddEntry("ALP");
    // In the opposite order both are shown, because the earlier and shorter item does not begin
    // with the longer one.
    EXPECT_EQ(Shown(other), (std::vector<wxString>{"ALP", "alpha"}));
    // Created in code it is a drop-down list: the chosen text survives a refill.
    EXPECT_TRUE(other->HasFlag(wxCB_READONLY));
    other->SetWindowText("alpha");
    other->RefillList();
    EXPECT_EQ(other->GetWindowText(), wxString("alpha"));
}

TEST_F(HistoryComboTest, SettingsAndSizes)
{
    // Invalid settings: nothing is built, loaded or saved.
    auto* bare = new CMRUComboBox;
    bare->CreateCombo(m_frame, wxID_ANY, wxRect(0, 40, 100, 26), CBS_DROPDOWN);
    EXPECT_FALSE(bare->HasValidSettings());
    EXPECT_FALSE(bare->LoadHistory());
    EXPECT_FALSE(bare->AddEntry("x"));
    bare->SetHistorySection("S");
    bare->SetEntryFormat("#");
    // A section alone is not enough: the format must also hold a number placeholder, and "#" has
    // none.
    EXPECT_FALSE(bare->HasValidSettings());
    bare->SetEntryFormat("entry%d");
    EXPECT_TRUE(bare->HasValidSettings());
    bare->SetEntryFormat("no number");
    EXPECT_TRUE(bare->HasValidSettings()); // the previous format stays

    // Zero is refused with -1 and sets nothing, so the next call still reports 0 as the previous
    // size.
    EXPECT_EQ(m_combo->SetHistorySize(0), -1);
    EXPECT_EQ(m_combo->SetHistorySize(30), 0);
    for (int i = 1; i <= 8; ++i)
        m_combo->AddEntry(wxString::Format("srv%d", i));
    // Shrinking keeps the newest entries. Of srv1 to srv8, positions 0 to 4 hold srv8 down to
    // srv4.
    EXPECT_EQ(m_combo->SetHistorySize(5), 30);
    const CRecentFileList* history = m_combo->GetHistory();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((*history)[i], CRecentFileList::FullPath(wxString::Format("srv%d", 8 - i).ToStdWstring()));
    // A full history drops the oldest.
    m_combo->AddEntry("srv9");
    // Adding srv9 pushes out srv4, so srv5 is now at the last position.
    EXPECT_EQ((*m_combo->GetHistory())[4], CRecentFileList::FullPath(L"srv5"));
}

TEST_F(HistoryComboTest, DestroyingTheComboSavesItsHistory)
{
    // Saving on add stays off here, so the key checked below can only have been written by the
    // combo's destruction.
    m_combo->SetHistorySize(3);
    m_combo->AddEntry("last one");
    m_combo->Destroy();
    window_test::Pump(20);
    EXPECT_EQ(Stored(L"#1"), CRecentFileList::FullPath(L"last one"));
}

TEST(HexColourItem, TextAndColourAreNormalised)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hex", wxPoint(20, 20), wxSize(300, 150));
    auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 150));
    auto* item = new CXTPPropertyGridItemColorHex("Track line", MakeColorRef(1, 2, 3));
    grid->Append(item);
    frame->Show();
    // The text is always six digits in the order red, green, blue, with leading zeros kept.
    EXPECT_EQ(item->GetValueAsString(), "010203");
    EXPECT_EQ(item->GetDefaultValue().GetString(), "010203");

    // Reading stops at the first character that is not a hex digit, and the low 24 bits of the
    // number become the colour. "12" is 0x000012, so only blue is set, to 18; "1ffffff" loses its
    // top digit; "zz" has no digits and gives 0.
    struct Case {
        const char* typed;
        COLORREF color;
        const char* shown;
    } cases[] = {
        {"ff8000", MakeColorRef(255, 128, 0), "FF8000"},
        {"12", MakeColorRef(0, 0, 18), "000012"},
        {"00ff00zz", MakeColorRef(0, 255, 0), "00FF00"},
        {"zz", 0, "000000"},
        {"1ffffff", MakeColorRef(255, 255, 255), "FFFFFF"},
        {"123456789abc", MakeColorRef(255, 255, 255), "FFFFFF"}, // beyond 32 bits saturates
    };
    for (const Case& c : cases) {
        item->SetTextValue(c.typed);
        EXPECT_EQ(item->GetColor(), c.color) << c.typed;
        EXPECT_EQ(item->GetValueAsString(), c.shown) << c.typed;
    }
    // Typed through the grid as a user's edit would be.
    grid->SetPropertyValueString(item, "ff8000");
    EXPECT_EQ(item->GetColor(), MakeColorRef(255, 128, 0));
    EXPECT_EQ(item->GetValueAsString(), "FF8000");
    item->SetColorValue(MakeColorRef(0x0A, 0xB0, 0x0C));
    EXPECT_EQ(item->GetValueAsString(), "0AB00C");
    frame->Destroy();
    window_test::Pump(20);
}

} // namespace combo_history_test

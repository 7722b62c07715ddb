// The vehicle and reporting page as a real window: filled from the test
// terminal, typed into, its radios clicked, written with the host's set button.
#include "plugin/config/libconfig_termsetup/pages/page_vehicle.h"
#include "plugin/config/libconfig_termsetup/tests/window/page_window_fixture.h"

#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using termsetup_test::Item;
using termsetup_test::U32;

namespace {

class PageVehicleWindowTest : public termsetup_window::PageWindowTest {
protected:
    void SetUp() override
    {
        terminal.SetParam(0x005B, termsetup_test::U16(50));
        OpenPage(3002);
        vehicle = dynamic_cast<CDlgCarSetup*>(page);
        ASSERT_NE(vehicle, nullptr);
    }
    CDlgCarSetup* vehicle = nullptr;
};

} // namespace

TEST_F(PageVehicleWindowTest, ShowsTheTerminalsValuesAndWritesTypedEdits)
{
    EXPECT_EQ(Edit(1181)->GetValue(), "120");
    EXPECT_EQ(Edit(1182)->GetValue(), "123456");
    EXPECT_EQ(Edit(1142)->GetValue(), "7200");
    EXPECT_EQ(Edit(1168)->GetValue(), "1000");
    // The warning differences are read into edits that never show.
    EXPECT_EQ(Edit(1186)->GetValue(), "50");
    EXPECT_FALSE(Edit(1186)->IsShown());
    // The read does not ask for the strategy: no button is chosen.
    for (int i = 0; i < termsetup::kReportStrategyCount; ++i)
        EXPECT_FALSE(vehicle->StrategyButton(i)->GetValue());
    SaveShot("vehicle");

    Type(1181, "95");
    Type(1169, "");
    Click(vehicle->StrategyButton(1));
    Click(vehicle->SchemeButton(1));
    Click(vehicle->SchemeButton(0));
    EXPECT_TRUE(vehicle->StrategyButton(1)->GetValue());
    EXPECT_FALSE(vehicle->SchemeButton(1)->GetValue());
    terminal.ClearLog();
    PressSet();
    ASSERT_TRUE(window_test::WaitUntil([&] { return !terminal.SetLists().empty(); }, 5000));
    EXPECT_TRUE(tips.empty());
    const auto items = termsetup_test::DecodeList(terminal.LastSetList());
    ASSERT_EQ(items.size(), 17u);
    EXPECT_EQ(items[0], Item(0x0055, U32(95)));
    EXPECT_EQ(items[7], Item(0x0020, U32(1)));
    EXPECT_EQ(items[8], Item(0x0021, U32(0)));
    for (const Item& item : items)
        EXPECT_NE(item.first, 0x002Fu); // emptied
    EXPECT_EQ(terminal.ParamNumber(0x0055), 95u);
}

TEST_F(PageVehicleWindowTest, OutOfRangeSpeedShowsTheBalloonAndStopsTheWrite)
{
    Type(1181, "301");
    FocusByClick(Edit(1183)); // leaving the edit
    EXPECT_EQ(vehicle->LastBalloon().controlId, 1181);
    EXPECT_EQ(vehicle->LastBalloon().title, L"Input out of range");
    EXPECT_EQ(vehicle->LastBalloon().text, L"Valid range: 0~300");
    // The value stays until the write refuses it.
    EXPECT_EQ(Edit(1181)->GetValue(), "301");
    DismissBalloon();
    terminal.ClearLog();
    PressSet();
    ASSERT_TRUE(window_test::WaitUntil([&] { return !tips.empty(); }, 5000));
    EXPECT_EQ(tips.back(), L"Maximum speed:invalid value");
    EXPECT_EQ(tipModes.back(), 0);
    EXPECT_TRUE(terminal.SetLists().empty());

    Type(1181, "300");
    Type(1175, "180");
    PressSet();
    ASSERT_TRUE(window_test::WaitUntil([&] { return tips.size() == 2; }, 5000));
    EXPECT_EQ(tips.back(), L"Turn-point angle:invalid value");
    EXPECT_TRUE(terminal.SetLists().empty());
}

TEST_F(PageVehicleWindowTest, RangeLabelsStandBesideTheirEdits)
{
    struct Case {
        const char* text;
        int editId;
    };
    const Case cases[] = {
        {"(0~300)", 1181}, {"(0~179)", 1175}, {"(0~65535)", 1186}, {"(1~65535)", 1189}};
    for (const Case& c : cases) {
        std::vector<wxWindow*> found;
        for (wxWindow* child : page->GetChildren()) {
            if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == c.text)
                found.push_back(child);
        }
        ASSERT_EQ(found.size(), 1u) << c.text;
        wxWindow* label = found[0];
        wxTextCtrl* edit = Edit(c.editId);
        ASSERT_NE(edit, nullptr);
        // Shown with its edit (the warning differences never show), on the
        // edit's row, to its right.
        EXPECT_EQ(label->IsShown(), edit->IsShown()) << c.text;
        const wxRect rect = label->GetRect();
        const wxRect editRect = edit->GetRect();
        EXPECT_GT(rect.GetLeft(), editRect.GetRight()) << c.text;
        EXPECT_LT(rect.GetTop(), editRect.GetBottom()) << c.text;
        EXPECT_GT(rect.GetBottom(), editRect.GetTop()) << c.text;
        if (!label->IsShown())
            continue;
        // Its text is whole on the page and covers no other control.
        EXPECT_GE(rect.GetWidth(), label->GetTextExtent(c.text).x) << c.text;
        for (wxWindow* other : page->GetChildren()) {
            if (other == label || !other->IsShown() || dynamic_cast<wxStaticBox*>(other))
                continue;
            EXPECT_FALSE(rect.Intersects(other->GetRect())) << c.text << " covers " << other->GetLabel();
        }
    }
}

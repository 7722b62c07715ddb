// How the host and the pages look on this desktop, read off the screen: the
// host's captions as tall as field texts, its buttons framed, labels level
// with the texts of their fields, spin buttons as tall as their edits.
#include "controls/skin/cx_button.h"
#include "controls/skin/global_font.h"
#include "controls/tests/window/text_ink.h"
#include "plugin/config/libconfig_termsetup/pages/page_night.h"
#include "plugin/config/libconfig_termsetup/tests/window/page_window_fixture.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>

namespace {

class PageLookTest : public termsetup_window::PageWindowTest {
protected:
    // The host as the screen shows it, once it has painted.
    wxImage Shot()
    {
        wxImage image;
        window_test::WaitUntil([&] {
            host->Refresh();
            host->Update();
            image = CaptureWindowImage(host);
            return image.IsOk();
        }, 5000);
        return image;
    }
    // A rectangle of a window of the host, in the host's coordinates.
    wxRect InHost(const wxWindow* window, int inset = 0) const
    {
        wxRect r(host->ScreenToClient(window->GetScreenPosition()), window->GetSize());
        return r.Deflate(inset, inset);
    }
};

TEST_F(PageLookTest, CaptionsAreAsTallAsTypedTextAndTheButtonsLookClickable)
{
    OpenPage(3008, 23);
    auto* get = dynamic_cast<CCxButton*>(host->FindWindow(CDlgMain::kGetId));
    auto* header = dynamic_cast<CCxButton*>(host->FindWindow(3000));
    ASSERT_NE(get, nullptr);
    ASSERT_NE(header, nullptr);
    wxTextCtrl* edit = Edit(CDlgNightSetup::kPercentEdit);
    ASSERT_NE(edit, nullptr);
    // The same digits in a caption, a header and the edit.
    get->SetButtonText("1024");
    header->SetButtonText("1024");
    edit->ChangeValue("1024");
    host->SetFocus();
    const wxImage image = Shot();
    const window_test::InkBand typed = window_test::FindInkBand(image, InHost(edit, 3));
    const window_test::InkBand caption = window_test::FindInkBand(image, InHost(get, 2));
    const window_test::InkBand heading = window_test::FindInkBand(image, InHost(header, 2));
    ASSERT_TRUE(typed.Found());
    EXPECT_EQ(caption.Height(), typed.Height());
    EXPECT_EQ(heading.Height(), typed.Height());

    // The buttons are framed: their edges stand apart from the host's background.
    const wxRect button = InHost(get);
    const wxColour back(image.GetRed(button.x - 3, button.y + 5), image.GetGreen(button.x - 3, button.y + 5),
                        image.GetBlue(button.x - 3, button.y + 5));
    auto darker = [&](int x, int y) {
        return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) + 90 <
               back.Red() + back.Green() + back.Blue();
    };
    EXPECT_TRUE(darker(button.x, button.y + button.height / 2));
    EXPECT_TRUE(darker(button.GetRight(), button.y + button.height / 2));
    EXPECT_TRUE(darker(button.x + button.width / 2, button.y));
    EXPECT_TRUE(darker(button.x + button.width / 2, button.GetBottom()));
}

TEST_F(PageLookTest, CaptionsOfTheHostAreNeverCut)
{
    OpenPage(3008, 23);
    wxClientDC dc(host);
    dc.SetFont(CGlobalFont::GetInstance()->GetNormalFont());
    for (int id : {int(CDlgMain::kGetId), int(CDlgMain::kSetId), 3000, 3001, 3002, 3008}) {
        auto* button = dynamic_cast<CCxButton*>(host->FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_LE(dc.GetTextExtent(button->GetButtonText()).x + 8, button->GetSize().x) << id;
    }
    // Get stands before set, apart from it.
    EXPECT_LT(host->FindWindow(CDlgMain::kGetId)->GetRect().GetRight(), host->FindWindow(CDlgMain::kSetId)->GetRect().x);
}

TEST_F(PageLookTest, LabelsStandLevelWithTheirFieldsAndSpinsAreAsTallAsTheirEdits)
{
    OpenPage(3008, 23);
    // The spin button steps the percentage: its height and its line.
    auto* spin = Find<wxSpinButton>(4185);
    wxTextCtrl* percent = Edit(CDlgNightSetup::kPercentEdit);
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(spin->GetSize().y, percent->GetSize().y);
    EXPECT_EQ(spin->GetPosition().y, percent->GetPosition().y);

    // The same digits in each label and its field: their ink must stand on
    // the same rows.
    struct Pair {
        int label, field;
    } pairs[] = {{4182, 4181}, {4183, CDlgNightSetup::kPercentEdit}, {4085, 1016}};
    for (const Pair& p : pairs) {
        auto* label = Find<wxStaticText>(p.label);
        ASSERT_NE(label, nullptr) << p.label;
        label->SetLabel("1024");
        if (auto* list = Find<wxChoice>(p.field))
            list->SetSelection(list->Append("1024"));
        else if (wxTextCtrl* edit = Edit(p.field))
            edit->ChangeValue("1024");
        else
            FAIL() << "no field " << p.field;
    }
    host->SetFocus();
    const wxImage image = Shot();
    for (const Pair& p : pairs) {
        const window_test::InkBand l = window_test::FindInkBand(image, InHost(Find(p.label)));
        const window_test::InkBand f = window_test::FindInkBand(image, InHost(Find(p.field), 4));
        ASSERT_TRUE(l.Found() && f.Found()) << p.label;
        EXPECT_EQ(l.Height(), f.Height()) << p.label;
        EXPECT_NEAR(l.top, f.top, 1) << "label " << p.label << " rows " << l.top << ".." << l.bottom << ", field rows "
                                     << f.top << ".." << f.bottom;
    }
}

} // namespace

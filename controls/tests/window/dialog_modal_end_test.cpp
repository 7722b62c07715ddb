// Ending a popup dialog's modal run: from its running loop, from its own
// initialisation before the loop runs, and while a dialog opened above it
// runs; the first end decides the result.
#include "controls/dialogs/dialog_results.h"
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/loop_rescue.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <string>
#include <vector>

namespace {

using window_test::LoopRescue;

// A modal run's answer compares with the system's numbers and with nothing
// else: a toolkit id or a bare number does not compile, and a popup cannot
// be run past RunModal.
template <typename T>
concept ComparesWithResult = requires(ModalResult result, T other) { result == other; };
template <typename D>
concept RunsDirectly = requires { &D::ShowModal; };
static_assert(ComparesWithResult<DialogResult>);
static_assert(!ComparesWithResult<wxStandardID>);
static_assert(!ComparesWithResult<int>);
static_assert(!RunsDirectly<CDlgPopupBase>);
static_assert(RunsDirectly<wxDialog>);

// A popup that ends itself with `codes` (in order) while it initialises,
// that is inside ShowModal before the modal loop exists.
class SelfEndingPopup : public CDlgPopupBase {
public:
    explicit SelfEndingPopup(std::vector<int> codes) : m_codes(std::move(codes))
    {
        Create(nullptr, wxSize(220, 120));
    }

protected:
    bool OnInitDialog() override
    {
        CDlgPopupBase::OnInitDialog();
        for (int code : m_codes)
            EndDialog(code);
        return true;
    }

private:
    std::vector<int> m_codes;
};

TEST(PopupModalEnd, EndedFromItsRunningLoopTheFirstEndDecides)
{
    CDlgPopupBase popup(nullptr, wxSize(220, 120));
    popup.CallAfter([&popup] {
        popup.EndDialog(IDOK);
        popup.EndDialog(IDCANCEL); // e.g. a count-down running out in the same pass
    });
    LoopRescue rescue;
    EXPECT_EQ(RunModal(popup), IDOK);
    EXPECT_FALSE(rescue.Fired());
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(popup.IsModal());
}

TEST(PopupModalEnd, TheToolkitsIdsEndWithTheSystemsNumbers)
{
    // A button with a standard id (or Esc) ends the run as the system's
    // result, so callers compare with one set of numbers.
    struct Case {
        int endedWith;
        int result;
    };
    for (const Case c : {Case{wxID_OK, IDOK}, Case{wxID_CANCEL, IDCANCEL}, Case{wxID_YES, IDYES},
                         Case{wxID_NO, IDNO}, Case{IDOK, IDOK}, Case{42, 42}}) {
        CDlgPopupBase popup(nullptr, wxSize(220, 120));
        popup.CallAfter([&popup, c] { popup.EndModal(c.endedWith); });
        LoopRescue rescue;
        EXPECT_EQ(RunModal(popup).Code(), c.result) << c.endedWith;
        EXPECT_FALSE(rescue.Fired());
        window_test::Pump(20);
    }
}

TEST(PopupModalEnd, EndedBeforeItsLoopRunsReturnsAtOnceWithoutShowing)
{
    for (const std::vector<int>& codes : {std::vector<int>{IDOK}, std::vector<int>{IDCANCEL, IDOK}}) {
        SelfEndingPopup popup(codes);
        bool shownWhileRunning = false;
        popup.CallAfter([&] { shownWhileRunning = popup.IsShown(); });
        LoopRescue rescue;
        EXPECT_EQ(RunModal(popup).Code(), codes.front());
        EXPECT_FALSE(rescue.Fired()) << "the modal loop did not end by itself";
        EXPECT_FALSE(shownWhileRunning);
        EXPECT_FALSE(popup.IsShown());
        EXPECT_FALSE(popup.IsModal());
        window_test::Pump(20);
    }
}

TEST(PopupModalEnd, EndedWhileADialogAboveItRunsEndsWhenThatOneCloses)
{
    CDlgPopupBase outer(nullptr, wxSize(300, 200));
    std::vector<std::string> order;
    bool outerShownAfterEnd = true;
    outer.CallAfter([&] {
        wxDialog inner(&outer, wxID_ANY, "inner");
        inner.CallAfter([&] {
            // The outer loop is not the running one now.
            outer.EndDialog(IDOK);
            outerShownAfterEnd = outer.IsShown();
            inner.EndModal(wxID_OK);
        });
        RunModal(inner);
        order.push_back("inner");
    });
    LoopRescue rescue;
    EXPECT_EQ(RunModal(outer), IDOK);
    order.push_back("outer");
    EXPECT_FALSE(rescue.Fired()) << "the outer loop did not end once the inner one closed";
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_FALSE(outerShownAfterEnd);

    // The same dialog runs modally again, as usual.
    outer.CallAfter([&outer] { outer.EndDialog(IDCANCEL); });
    LoopRescue again;
    EXPECT_EQ(RunModal(outer), IDCANCEL);
    EXPECT_FALSE(again.Fired());
}

} // namespace

// The check-box trees as real windows: three-state propagation down and up
// by clicks on the check boxes and the Space key, the owner messages and
// their numbers, right clicks, the drag source and the selected-item colour.
#include "controls/dialogs/window_capture.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/trees/muti_tree_ctrl.h"
#include "controls/window/message_window.h"
#include "event_pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

// The drag test watches one array the owner hands to the tree: this
// program's array delete notes when exactly that array is freed.
namespace tree_check_watch {
std::atomic<void*> watched{nullptr};
std::atomic<int> freed{0};
} // namespace tree_check_watch

void operator delete[](void* p) noexcept
{
    if (p && p == tree_check_watch::watched.load())
        ++tree_check_watch::freed;
    ::operator delete(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    operator delete[](p);
}

namespace tree_check_test {

constexpr uint32_t kCheckMsg = 0x0501;
constexpr uint32_t kClickMsg = 0x0511;
constexpr uint32_t kRightMsg = 0x0520;
constexpr uint32_t kDragMsg = 0x0530;
constexpr unsigned kOff = INDEXTOSTATEIMAGEMASK(1);

using OwnerPanel = wnd::CMessageWindowT<wxPanel>;

struct Message {
    uint32_t msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
};

template <class Tree>
class TreeFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "trees", wxPoint(20, 20), wxSize(320, 400));
        m_owner = new OwnerPanel(m_frame, wxID_ANY);
        for (uint32_t msg : {kCheckMsg, kClickMsg, kRightMsg}) {
            m_owner->OnMessage(msg, [this, msg](WPARAM w, LPARAM l, wnd::MessagePayload&) {
                m_messages.push_back({msg, w, l});
                return LRESULT(0);
            });
        }
        m_tree = new Tree(m_owner, wxID_ANY, wxPoint(0, 0), wxSize(320, 400));
        m_tree->SetCheckMessage(kCheckMsg);
        // root
        //   fleet A: a1, a2, (a3 without a check box)
        //   fleet B: b1 (b1x, b1y), b2
        m_root = Add("Depot", TVI_ROOT);
        m_a = Add("Fleet A", m_root);
        m_a1 = Add("A-1", m_a);
        m_a2 = Add("A-2", m_a);
        m_a3 = m_tree->InsertItem("A-3 plain", m_a);
        m_b = Add("Fleet B", m_root);
        m_b1 = Add("B-1", m_b);
        m_b1x = Add("B-1 camera", m_b1);
        m_b1y = Add("B-1 radio", m_b1);
        m_b2 = Add("B-2", m_b);
        for (HTREEITEM item : {m_root, m_a, m_b, m_b1})
            m_tree->Expand(item, TVE_EXPAND);
        m_frame->Show();
        window_test::Pump(50);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        window_test::Pump(20);
    }

    HTREEITEM Add(const char* text, HTREEITEM parent)
    {
        HTREEITEM item = m_tree->InsertItem(text, parent);
        m_tree->SetItemState(item, kOff, TVIS_STATEIMAGEMASK);
        return item;
    }
    int State(HTREEITEM item) const { return m_tree->GetStateImage(item); }

    // A mouse event as the toolkit delivers it to the tree.
    void Mouse(wxEventType type, const wxPoint& at)
    {
        wxMouseEvent event(type);
        event.SetEventObject(m_tree);
        event.SetPosition(at);
        event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
        m_tree->ProcessWindowEvent(event);
    }
    void Click(const wxPoint& at)
    {
        Mouse(wxEVT_LEFT_DOWN, at);
        Mouse(wxEVT_LEFT_UP, at);
    }
    wxPoint CheckBoxOf(HTREEITEM item) const
    {
        wxRect text;
        EXPECT_TRUE(m_tree->GetItemRect(item, &text, true));
        return wxPoint(text.x - CTreeCtrl::kStateImageWidth / 2, text.y + text.height / 2);
    }
    wxPoint LabelOf(HTREEITEM item) const
    {
        wxRect text;
        EXPECT_TRUE(m_tree->GetItemRect(item, &text, true));
        return wxPoint(text.x + 5, text.y + text.height / 2);
    }
    void ClickCheckBox(HTREEITEM item)
    {
        const wxPoint at = CheckBoxOf(item);
        unsigned flags = 0;
        EXPECT_EQ(m_tree->HitTest(at, &flags), item);
        EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
        Click(at);
    }
    void Key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.SetEventObject(m_tree);
        event.m_keyCode = code;
        m_tree->ProcessWindowEvent(event);
    }
    std::vector<Message> Of(uint32_t msg) const
    {
        std::vector<Message> found;
        for (const Message& m : m_messages) {
            if (m.msg == msg)
                found.push_back(m);
        }
        return found;
    }
    static WPARAM W(HTREEITEM item) { return reinterpret_cast<WPARAM>(item); }

    wxFrame* m_frame = nullptr;
    OwnerPanel* m_owner = nullptr;
    Tree* m_tree = nullptr;
    HTREEITEM m_root{}, m_a{}, m_a1{}, m_a2{}, m_a3{}, m_b{}, m_b1{}, m_b1x{}, m_b1y{}, m_b2{};
    std::vector<Message> m_messages;
    bool m_refuseDrag = false;
};

using DGTreeTest = TreeFixture<CDGTreeCtrl>;
using MutiTreeTest = TreeFixture<CMutiTreeCtrl>;

TEST_F(DGTreeTest, ClickOnParentChecksChildrenAndLeavesPlainChildAlone)
{
    m_tree->SetClickMessage(kClickMsg);
    ClickCheckBox(m_a);
    EXPECT_EQ(State(m_a), 3);
    EXPECT_EQ(State(m_a1), 3);
    EXPECT_EQ(State(m_a2), 3);
    EXPECT_EQ(State(m_a3), 0);
    // Fleet B still unchecked: the depot is partial.
    EXPECT_EQ(State(m_root), 2);
    EXPECT_EQ(Of(kCheckMsg), (std::vector<Message>{{kCheckMsg, W(m_a), 3}}));
    EXPECT_EQ(Of(kClickMsg), (std::vector<Message>{{kClickMsg, W(m_a), 1}}));
    EXPECT_EQ(m_tree->GetHitFlags(), TVHT_ONITEMSTATEICON);
}

TEST_F(DGTreeTest, PropagationUpThreeLevelsAndBackDown)
{
    // One grandchild checked: its parent, fleet and depot go partial.
    ClickCheckBox(m_b1x);
    EXPECT_EQ(State(m_b1x), 3);
    EXPECT_EQ(State(m_b1), 2);
    EXPECT_EQ(State(m_b), 2);
    EXPECT_EQ(State(m_root), 2);
    // Its sibling too: B-1 is checked, B-2 is not, so the fleet stays partial.
    ClickCheckBox(m_b1y);
    EXPECT_EQ(State(m_b1), 3);
    EXPECT_EQ(State(m_b), 2);
    // Unchecking the only checked ones makes every level unchecked again.
    ClickCheckBox(m_b1y);
    EXPECT_EQ(State(m_b1), 2);
    ClickCheckBox(m_b1x);
    EXPECT_EQ(State(m_b1), 1);
    EXPECT_EQ(State(m_b), 1);
    EXPECT_EQ(State(m_root), 1);
    // A partial item's check box checks it (partial is not checked).
    ClickCheckBox(m_b1x);
    ASSERT_EQ(State(m_b), 2);
    ClickCheckBox(m_b);
    EXPECT_EQ(State(m_b), 3);
    for (HTREEITEM item : {m_b1, m_b1x, m_b1y, m_b2})
        EXPECT_EQ(State(item), 3);
    EXPECT_EQ(Of(kCheckMsg).back(), (Message{kCheckMsg, W(m_b), 3}));
    EXPECT_EQ(Of(kCheckMsg).size(), 6u);
}

TEST_F(DGTreeTest, SpaceTogglesTheSelectedItemOnly)
{
    Click(LabelOf(m_a1));
    ASSERT_EQ(m_tree->GetSelectedItem(), m_a1);
    EXPECT_EQ(State(m_a1), 1); // a label click toggles nothing
    Key(WXK_SPACE);
    EXPECT_EQ(State(m_a1), 3);
    EXPECT_EQ(State(m_a), 2);
    Key(WXK_DOWN);
    ASSERT_EQ(m_tree->GetSelectedItem(), m_a2);
    Key(WXK_SPACE);
    EXPECT_EQ(State(m_a), 3);
    Key(WXK_SPACE);
    EXPECT_EQ(State(m_a2), 1);
    EXPECT_EQ(State(m_a), 2);
    EXPECT_EQ(Of(kCheckMsg), (std::vector<Message>{{kCheckMsg, W(m_a1), 3},
                                                   {kCheckMsg, W(m_a2), 3},
                                                   {kCheckMsg, W(m_a2), 1}}));
    // An item without a check box: nothing.
    Key(WXK_DOWN);
    ASSERT_EQ(m_tree->GetSelectedItem(), m_a3);
    Key(WXK_SPACE);
    EXPECT_EQ(State(m_a3), 0);
    EXPECT_EQ(Of(kCheckMsg).size(), 3u);
}

TEST_F(DGTreeTest, LabelAndRightClickMessages)
{
    m_tree->SetClickMessage(kClickMsg);
    m_tree->SetRightClickMessage(kRightMsg);
    Click(LabelOf(m_b2));
    EXPECT_EQ(m_messages, (std::vector<Message>{{kClickMsg, W(m_b2), 0}}));
    EXPECT_EQ(m_tree->GetSelectedItem(), m_b2);

    // A right click reads the cursor: put it over B-1's label.
    m_messages.clear();
    const wxPoint label = LabelOf(m_b1);
    wxUIActionSimulator().MouseMove(m_tree->ClientToScreen(label));
    ASSERT_TRUE(window_test::WaitUntil([&] { return m_tree->ScreenToClient(wxGetMousePosition()) == label; }, 5000));
    Mouse(wxEVT_RIGHT_DOWN, label);
    EXPECT_EQ(m_messages, (std::vector<Message>{{kClickMsg, W(m_b1), 0}, {kRightMsg, W(m_b1), 0}}));
    EXPECT_EQ(m_tree->GetRightClickedItem(), m_b1);
    EXPECT_EQ(m_tree->GetSelectedItem(), m_b1);

    // After a check-box press, a right click sends no click message.
    ClickCheckBox(m_b2);
    m_messages.clear();
    m_tree->SetSelectOnRightClick(false);
    Mouse(wxEVT_RIGHT_DOWN, label);
    EXPECT_EQ(m_messages, (std::vector<Message>{{kRightMsg, W(m_b1), 0}}));
}

TEST_F(DGTreeTest, DeletedItemsAreForgottenAndTheirHandlesRefused)
{
    m_tree->SetRightClickMessage(kRightMsg);
    const wxPoint label = LabelOf(m_b1x);
    wxUIActionSimulator().MouseMove(m_tree->ClientToScreen(label));
    ASSERT_TRUE(window_test::WaitUntil([&] { return m_tree->ScreenToClient(wxGetMousePosition()) == label; }, 5000));
    Mouse(wxEVT_RIGHT_DOWN, label);
    ASSERT_EQ(m_tree->GetRightClickedItem(), m_b1x);

    // Deleting an item of another branch keeps the right-clicked one.
    ASSERT_TRUE(m_tree->DeleteItem(m_a2));
    EXPECT_EQ(m_tree->GetRightClickedItem(), m_b1x);
    // Deleting its ancestor forgets it.
    ASSERT_TRUE(m_tree->DeleteItem(m_b1));
    EXPECT_EQ(m_tree->GetRightClickedItem(), nullptr);

    // The handles of deleted items belong to no item any more.
    for (HTREEITEM gone : {m_a2, m_b1, m_b1x, m_b1y}) {
        EXPECT_FALSE(m_tree->SetItemState(gone, INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK));
        EXPECT_EQ(m_tree->GetStateImage(gone), 0);
        EXPECT_EQ(m_tree->GetItemText(gone), wxString());
        EXPECT_EQ(m_tree->GetParentItem(gone), nullptr);
        EXPECT_FALSE(m_tree->DeleteItem(gone));
    }
    EXPECT_EQ(m_tree->GetChildItem(m_b), m_b2);
    EXPECT_EQ(m_tree->GetCount(), 6u);

    // A new right click, then every item goes.
    const wxPoint other = LabelOf(m_b2);
    wxUIActionSimulator().MouseMove(m_tree->ClientToScreen(other));
    ASSERT_TRUE(window_test::WaitUntil([&] { return m_tree->ScreenToClient(wxGetMousePosition()) == other; }, 5000));
    Mouse(wxEVT_RIGHT_DOWN, other);
    ASSERT_EQ(m_tree->GetRightClickedItem(), m_b2);
    m_tree->DeleteAllItems();
    EXPECT_EQ(m_tree->GetRightClickedItem(), nullptr);
    EXPECT_EQ(m_tree->GetItemText(m_root), wxString());
    EXPECT_EQ(m_tree->InsertItem("orphan", m_b), nullptr); // under a gone parent: refused
}

TEST_F(DGTreeTest, SingleItemModeDoesNotPropagate)
{
    m_tree->SetSingleItemChecks(true);
    ClickCheckBox(m_a);
    EXPECT_EQ(State(m_a), 3);
    EXPECT_EQ(State(m_a1), 1);
    EXPECT_EQ(State(m_root), 1);
    ClickCheckBox(m_a);
    EXPECT_EQ(State(m_a), 1);
    EXPECT_EQ(Of(kCheckMsg), (std::vector<Message>{{kCheckMsg, W(m_a), 3}, {kCheckMsg, W(m_a), 1}}));
}

TEST_F(DGTreeTest, RecalcCheckState)
{
    m_tree->SetItemState(m_b1x, INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK);
    EXPECT_EQ(m_tree->RecalcCheckState(m_b1x, false), 3);
    EXPECT_EQ(State(m_b1), 1); // a leaf changes nothing
    EXPECT_EQ(m_tree->RecalcCheckState(m_b1, false), 2);
    EXPECT_EQ(State(m_b1), 2);
    EXPECT_EQ(State(m_b), 1);
    EXPECT_EQ(m_tree->RecalcCheckState(m_b1, true), 2);
    EXPECT_EQ(State(m_b), 2);
    EXPECT_EQ(State(m_root), 2); // fleet A is 1, fleet B 2: mixed
    EXPECT_EQ(CDGTreeCtrl::GetChildrenCheck(*m_tree, m_root), 2);
    EXPECT_EQ(m_tree->RecalcCheckState(nullptr, true), 0);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(DGTreeTest, DragOffersTheOwnersBytes)
{
    static const char kBytes[] = "vehicle:B-1";
    m_owner->OnMessage(kDragMsg, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        m_messages.push_back({kDragMsg, w, 0});
        auto* request = reinterpret_cast<CDGTreeCtrl::DragRequest*>(l);
        EXPECT_EQ(request->data, nullptr);
        EXPECT_EQ(request->size, 0);
        request->data = new uint8_t[sizeof kBytes];
        tree_check_watch::watched = request->data;
        tree_check_watch::freed = 0;
        std::memcpy(request->data, kBytes, sizeof kBytes);
        request->size = sizeof kBytes;
        request->format = 49300;
        return LRESULT(this->m_refuseDrag ? 1 : 0);
    });
    std::vector<std::string> dragged;
    CDGTreeCtrl::SetDragRunner([&](wxDataObject& data) {
        const wxDataFormat format("application/x-tarvenor-format-49300");
        ASSERT_TRUE(data.IsSupported(format));
        std::string bytes(data.GetDataSize(format), '\0');
        data.GetDataHere(format, bytes.data());
        dragged.push_back(bytes);
        EXPECT_TRUE(m_tree->IsDragging());
    });
    // No drag message set: a drag does nothing.
    const wxPoint label = LabelOf(m_b1);
    Mouse(wxEVT_LEFT_DOWN, label);
    Mouse(wxEVT_MOTION, label + wxPoint(12, 0));
    Mouse(wxEVT_LEFT_UP, label + wxPoint(12, 0));
    EXPECT_TRUE(dragged.empty());

    m_tree->SetDragMessage(kDragMsg);
    Mouse(wxEVT_LEFT_DOWN, label);
    Mouse(wxEVT_MOTION, label + wxPoint(2, 0)); // not far enough yet
    EXPECT_TRUE(dragged.empty());
    Mouse(wxEVT_MOTION, label + wxPoint(12, 3));
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(dragged[0], std::string(kBytes, sizeof kBytes));
    EXPECT_EQ(Of(kDragMsg), (std::vector<Message>{{kDragMsg, W(m_b1), 0}}));
    // The owner's array was freed once the drag had its copy.
    EXPECT_EQ(tree_check_watch::freed, 1);
    Mouse(wxEVT_LEFT_UP, label + wxPoint(12, 3));
    EXPECT_FALSE(m_tree->IsDragging());

    // The owner refuses: no drag, the bytes are still freed by the tree.
    this->m_refuseDrag = true;
    Mouse(wxEVT_LEFT_DOWN, label);
    Mouse(wxEVT_MOTION, label + wxPoint(12, 3));
    EXPECT_EQ(dragged.size(), 1u);
    EXPECT_EQ(Of(kDragMsg).size(), 2u);
    EXPECT_EQ(tree_check_watch::freed, 1);
    tree_check_watch::watched = nullptr;
    CDGTreeCtrl::SetDragRunner({});
}

TEST_F(DGTreeTest, SelectedItemIsPaintedInItsOwnBlue)
{
    m_tree->SelectItem(m_a2);
    m_frame->Raise();
    wxRect text;
    ASSERT_TRUE(m_tree->GetItemRect(m_a2, &text, true));
    // Read through the owner panel: the tree's scrolled widget has no window of its own.
    const wxPoint inside = m_owner->ScreenToClient(m_tree->ClientToScreen(wxPoint(text.GetRight() - 1, text.y + 1)));
    wxImage shot;
    ASSERT_TRUE(window_test::WaitUntil([&] {
        m_tree->Refresh();
        m_tree->Update();
        shot = CaptureWindowImage(m_owner);
        return shot.IsOk() && shot.GetRed(inside.x, inside.y) == 49;
    }, 5000));
    EXPECT_EQ(shot.GetGreen(inside.x, inside.y), 106);
    EXPECT_EQ(shot.GetBlue(inside.x, inside.y), 197);
}

TEST_F(DGTreeTest, ScrolledTreeHitsAndTogglesTheRowsInView)
{
    m_tree->SetClientSize(300, CTreeCtrl::kRowHeight * 5);
    HTREEITEM last = nullptr;
    for (int i = 0; i < 40; ++i)
        last = Add(wxString::Format("C-%d", 3000 + i).c_str(), m_b2);
    m_tree->Expand(m_b2, TVE_EXPAND);
    m_tree->SelectItem(m_root);
    EXPECT_EQ(m_tree->GetTopRow(), 0);
    Key(WXK_END);
    ASSERT_EQ(m_tree->GetSelectedItem(), last);
    EXPECT_GT(m_tree->GetTopRow(), 0);
    // The last row in view is the selected one; its check box answers clicks.
    EXPECT_EQ(m_tree->HitTest(wxPoint(100, CTreeCtrl::kRowHeight * 4 + 5)), last);
    ClickCheckBox(last);
    EXPECT_EQ(State(last), 3);
    EXPECT_EQ(State(m_b2), 2);
    Key(WXK_HOME);
    EXPECT_EQ(m_tree->GetTopRow(), 0);
    EXPECT_EQ(m_tree->HitTest(wxPoint(60, 5)), m_root);
}

TEST_F(MutiTreeTest, FirstChildAlwaysTakesTheStateAndClickSelects)
{
    // A first child without a check box gets one from its parent.
    HTREEITEM plainFirst = m_tree->InsertItem("plain first", m_b2, TVI_FIRST);
    HTREEITEM plainSecond = m_tree->InsertItem("plain second", m_b2);
    m_tree->Expand(m_b2, TVE_EXPAND);
    ClickCheckBox(m_b2);
    EXPECT_EQ(State(m_b2), 3);
    EXPECT_EQ(State(plainFirst), 3);
    EXPECT_EQ(State(plainSecond), 0);
    EXPECT_EQ(m_tree->GetSelectedItem(), m_b2);
    EXPECT_EQ(State(m_b), 2);
    EXPECT_EQ(m_messages, (std::vector<Message>{{kCheckMsg, W(m_b2), 3}}));

    Key(WXK_SPACE);
    EXPECT_EQ(State(m_b2), 1);
    EXPECT_EQ(State(m_b), 1);
    EXPECT_EQ(State(m_root), 1);
    EXPECT_EQ(m_messages.back(), (Message{kCheckMsg, W(m_b2), 1}));
}

} // namespace tree_check_test

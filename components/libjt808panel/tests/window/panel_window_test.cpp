// Panels as real windows under a frame: what the entry points hand them,
// the overlay callback, and the answers a real click queues to the parent.
#include "components/libjt808panel/jt808panel.h"
#include "components/libjt808panel/jt808panel_event.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cstring>
#include <string>
#include <vector>

namespace jt808panel_window_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// One panel event, copied out in the frame's handler. The text is a string of its own, so later
// checks don't depend on how long the event's pointer stays valid.
struct Answer {
    uint32_t message;
    intptr_t lParam;
    std::string text;
    long panel;
};

struct Overlay {
    std::vector<int> shown; // -1 for a null pointer
};

// Has the signature of the overlay callback. The user pointer is the Overlay whose address was
// registered with the callback, so each call adds one entry to it.
void RecordOverlay(void* user, int* show)
{
    static_cast<Overlay*>(user)->shown.push_back(show ? *show : -1);
}

// Keys from the display server into a field, its window made active first.
void TypeInto(wxWindow* field, const char* text)
{
    // A window that is not active may not get the keyboard focus. The result of this wait is
    // ignored, because the focus check below is what decides.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(field))) {
        top->Raise();
        WaitUntil([&] { return top->IsActive(); }, 3000);
    }
    field->SetFocus();
    // A failed assertion leaves only this helper, and the calling test runs on. The caller
    // therefore has to check for itself that the text arrived.
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == field; }, 5000));
    wxUIActionSimulator keys;
    for (const char* p = text; *p; ++p) {
        // The cast keeps a char above 0x7F from turning into a negative key code. Pumping after
        // each key lets the field take them one at a time.
        keys.Char(static_cast<unsigned char>(*p));
        Pump(15);
    }
    Pump(50);
}

std::string CallLog()
{
    // The first call, with no buffer, gives the length without the terminator. A log of 10
    // characters gets 11 bytes, and the resize below drops the last one again.
    std::string log(static_cast<size_t>(JT808_GetCallLog(nullptr, 0)) + 1, '\0');
    JT808_GetCallLog(log.data(), static_cast<int>(log.size()));
    log.resize(log.size() - 1);
    return log;
}

class Jt808PanelWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is shared by the whole process. Without clearing it, calls from an earlier test
        // would show up where a test compares the complete log.
        JT808_ClearCallLog();
        frame = new wxFrame(nullptr, wxID_ANY, "panel host", wxPoint(40, 40), wxSize(700, 520));
        // Panels send their answers to the parent as events. WParam is read as a text pointer for
        // the check-post answer alone; for other messages it need not be a pointer, so they get an
        // empty text.
        frame->Bind(JT808_EVT_PANEL_MESSAGE, [this](Jt808PanelEvent& event) {
            const char* text = event.GetMessage() == JT808_PMSG_CHECKPOST_ANSWER
                                   ? reinterpret_cast<const char*>(event.GetWParam())
                                   : "";
            answers.push_back({event.GetMessage(), event.GetLParam(), text, event.GetPanel()});
        });
        frame->Show();
    }
    void TearDown() override
    {
        // The panel goes first, while its parent frame still exists. Destroy on a frame is delayed
        // by wx until the event loop runs, so the pump lets it finish before the fixture, which
        // the bound handler points to, is gone.
        if (handle)
            Dll_DestroyWindow(handle);
        frame->Destroy();
        Pump(30);
    }
    wxWindow* Panel() { return static_cast<wxWindow*>(JT808_GetPanelWindow(handle)); }
    wxWindow* Control(int id) { return Panel() ? Panel()->FindWindow(id) : nullptr; }
    void Click(int id)
    {
        // The control is looked up at each click through the panel's handle. A real mouse click
        // needs the button on the screen, hence the wait before it.
        wxWindow* button = Control(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(WaitUntil([&] { return button->IsShownOnScreen(); }, 5000)) << id;
        ClickAt(button);
    }

    wxFrame* frame = nullptr;
    long handle = 0;
    std::vector<Answer> answers;
};

TEST_F(Jt808PanelWindowTest, AlarmPageShowsWhatItWasHandedAndAnswersTheStateByClick)
{
    std::vector<uint8_t> records(2 * JT808_ALARM_RECORD_BYTES, 0);
    std::memcpy(records.data() + 32, "AL-1", 4);
    std::memcpy(records.data() + JT808_ALARM_RECORD_BYTES + 32, "AL-2", 4);
    // WParam is the number of records and lParam their address. This data is handed over before a
    // panel exists, and the panel created next takes it.
    EXPECT_EQ(CP808_Msg(JT808_MSG_ALARM_RECORDS, 2, reinterpret_cast<intptr_t>(records.data())), 0);
    EXPECT_EQ(CP808_Msg(JT808_MSG_VEHICLE, 1, 42), 0);
    records.assign(records.size(), 0); // the component keeps its own copy

    ASSERT_EQ(Dll_CreateWindow(frame, &handle, JT808_PAGE_ALARM_REPORT), 0);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(Dll_MoveWindow(handle), 0);
    // The size functions take the page kind by pointer, so it needs a variable with an address.
    const int kind = JT808_PAGE_ALARM_REPORT;
    const int width = Dll_GetWindowWidth(&kind);
    const int height = Dll_GetWindowHeight(&kind);
    EXPECT_EQ(Panel()->GetSize(), wxSize(width, height));
    auto* summary = dynamic_cast<wxTextCtrl*>(Control(JT808_ID_SUMMARY));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->GetValue(), "Alarm handling report\nVehicle 42\nAlarms 2: AL-1, AL-2");

    Overlay overlay;
    EXPECT_EQ(CP808_Msg(JT808_MSG_OVERLAY_CALLBACK, reinterpret_cast<uintptr_t>(&overlay),
                        reinterpret_cast<intptr_t>(&RecordOverlay)), 0);
    EXPECT_EQ(CP808_Msg(JT808_MSG_PANEL_READY, static_cast<uintptr_t>(handle), 0), 0);
    // Comparing the whole list also proves that the callback ran exactly once, with a valid
    // pointer to 0.
    EXPECT_EQ(overlay.shown, std::vector<int>{0}) << "a ready panel hides the host's overlay";

    Click(JT808_ID_HANDLED);
    // The click queues its answer, so it reaches the frame only when events are processed.
    ASSERT_TRUE(WaitUntil([&] { return !answers.empty(); }, 5000));
    EXPECT_EQ(answers[0].message, 0x3406u);
    // The handled button answers with state 2; the not-handled button, tested further down, sends
    // the same message with 0.
    EXPECT_EQ(answers[0].lParam, 2);
    EXPECT_EQ(answers[0].panel, handle);

    // The next panel starts without the data this one took.
    long second = 0;
    ASSERT_EQ(Dll_CreateWindow(frame, &second, 3), 0);
    auto* secondSummary = dynamic_cast<wxTextCtrl*>(static_cast<wxWindow*>(JT808_GetPanelWindow(second))
                                                        ->FindWindow(JT808_ID_SUMMARY));
    // Neither vehicle 42 nor the two alarms appear, so both were used up by the first panel.
    EXPECT_EQ(secondSummary->GetValue(), "Page 3\nAlarms 0");
    EXPECT_EQ(Dll_DestroyWindow(second), 0);
    EXPECT_NE(Dll_DestroyWindow(second), 0) << "a handle is gone once destroyed";

    // The whole log is compared, so an additional logged call in this test breaks it. The record
    // address is left out and the callback appears as a word, while wParam is written in decimal.
    // The refused second destroy is logged too, but the window look-ups behind Panel and Control
    // leave no line.
    EXPECT_EQ(CallLog(), "CP808_Msg 0x3413 2\nCP808_Msg 0x3403 1 42\nDll_CreateWindow 35\nDll_MoveWindow " +
                             std::to_string(handle) + "\nDll_GetWindowWidth 35\nDll_GetWindowHeight 35\n"
                             "CP808_Msg 0x3411 " + std::to_string(reinterpret_cast<uintptr_t>(&overlay)) +
                             " callback\nCP808_Msg 0x3414 " + std::to_string(handle) +
                             "\nDll_CreateWindow 3\nDll_DestroyWindow " + std::to_string(second) +
                             "\nDll_DestroyWindow " + std::to_string(second) + "\n");
}

TEST_F(Jt808PanelWindowTest, CheckPostPageAnswersTheTypedTextAndAsksForVoiceSettings)
{
    // The sender starts at offset 0 and the question at offset 44. The zeros around them end both
    // texts.
    std::vector<uint8_t> record(JT808_CHECKPOST_RECORD_BYTES, 0);
    std::memcpy(record.data(), "Centre", 6);
    std::memcpy(record.data() + 44, "Who is on duty?", 15);
    EXPECT_EQ(CP808_Msg(JT808_MSG_CHECKPOST_RECORD, 1, reinterpret_cast<intptr_t>(record.data())), 0);
    ASSERT_EQ(Dll_CreateWindow(frame, &handle, JT808_PAGE_CHECKPOST), 0);
    Dll_MoveWindow(handle);
    auto* summary = dynamic_cast<wxTextCtrl*>(Control(JT808_ID_SUMMARY));
    EXPECT_EQ(summary->GetValue(), "Check-post answer\nAlarms 0\nCheck-post from Centre: Who is on duty?");

    wxWindow* edit = Control(JT808_ID_ANSWER_TEXT);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return edit->IsShownOnScreen(); }, 5000));
    TypeInto(edit, "li");
    // Keys travel through the event queue. Clicking send before both letters are in the field
    // could answer with a partial text.
    ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<wxTextCtrl*>(edit)->GetValue() == "li"; }, 5000));
    Click(JT808_ID_SEND_ANSWER);
    Click(JT808_ID_VOICE);
    // Both answers have to arrive, and in the order of the clicks: first the text, then the
    // request for voice settings.
    ASSERT_TRUE(WaitUntil([&] { return answers.size() == 2; }, 5000));
    EXPECT_EQ(answers[0].message, 0x3417u);
    EXPECT_EQ(answers[0].text, "li");
    EXPECT_EQ(answers[1].message, 0x3421u);
}

TEST_F(Jt808PanelWindowTest, BadArgumentsAreRefusedAndRollCallIsAnsweredLater)
{
    // Starting from 77 shows that the failing call really writes 0 and does not just leave the
    // variable alone.
    long none = 77;
    EXPECT_NE(Dll_CreateWindow(frame, &none, 39), 0);
    EXPECT_EQ(none, 0) << "failure leaves the handle 0";
    EXPECT_NE(Dll_CreateWindow(nullptr, &none, 0), 0);
    EXPECT_NE(Dll_CreateWindow(frame, nullptr, 0), 0);
    EXPECT_NE(Dll_MoveWindow(12345), 0);
    EXPECT_NE(DLL_WindowMsg(12345, JT808_WMSG_OPEN, 0, 0), 0);
    EXPECT_NE(CP808_Msg(0x1234, 0, 0), 0);
    EXPECT_EQ(Dll_GetWindowWidth(nullptr), 0);
    const int bad = 39;
    EXPECT_EQ(Dll_GetWindowHeight(&bad), 0);

    struct Replies {
        std::vector<std::string> devices;
    } replies;
    // The lambda captures nothing, which is what lets it become a plain function pointer. The
    // replies reach it through the user pointer instead; adding a capture would stop the
    // conversion below from compiling.
    const auto reply = [](void* user, const char* device, int result) {
        if (result == 0)
            static_cast<Replies*>(user)->devices.push_back(device);
    };
    JT808_CallNameReply callback = reply;
    EXPECT_EQ(CP808_Msg(JT808_MSG_CALLNAME_REPLY, reinterpret_cast<uintptr_t>(&replies),
                        reinterpret_cast<intptr_t>(callback)), 0);
    // The device number stands at the start of the 104-byte state and is ended by the zeros behind
    // it. The same buffer is refused when its length is given as 16.
    char state[104] = {};
    std::memcpy(state, "DEV-9", 5);
    EXPECT_NE(DLL808_CallName(state, 16), 0) << "too short for a running state";
    EXPECT_EQ(DLL808_CallName(state, sizeof state), 0);
    // The reply must not arrive inside the call itself. It comes while the wait below processes
    // events.
    EXPECT_TRUE(replies.devices.empty()) << "the answer comes later";
    ASSERT_TRUE(WaitUntil([&] { return !replies.devices.empty(); }, 5000));
    EXPECT_EQ(replies.devices, std::vector<std::string>{"DEV-9"});
    // Takes the callback back before the local replies object disappears; a reply after that would
    // write to a dead stack variable.
    CP808_Msg(JT808_MSG_CALLNAME_REPLY, 0, 0);
}

TEST_F(Jt808PanelWindowTest, HandlingByWindowMessagesAsTheAlarmClassesUseIt)
{
    // Here the window exists first and gets its data by messages to its handle, unlike the alarm
    // report test, which hands the data over before creating the panel.
    ASSERT_EQ(Dll_CreateWindow(frame, &handle, JT808_PAGE_ALARM_HANDLING), 0);
    EXPECT_EQ(DLL_WindowMsg(handle, JT808_WMSG_OPEN, 0, 0), 0);
    std::vector<uint8_t> records(JT808_ALARM_RECORD_BYTES, 0);
    std::memcpy(records.data() + 32, "X-7", 3);
    EXPECT_EQ(DLL_WindowMsg(handle, JT808_WMSG_ALARM_RECORDS, 1, reinterpret_cast<intptr_t>(records.data())), 0);
    const char text[] = "Driver called";
    EXPECT_EQ(DLL_WindowMsg(handle, JT808_WMSG_HANDLING_TEXT, reinterpret_cast<uintptr_t>(text), 0), 0);
    // Start follows the records and the handling text, and the summary read afterwards shows both.
    EXPECT_EQ(DLL_WindowMsg(handle, JT808_WMSG_START, 0, 0), 0);
    Dll_MoveWindow(handle);
    auto* summary = dynamic_cast<wxTextCtrl*>(Control(JT808_ID_SUMMARY));
    EXPECT_EQ(summary->GetValue(), "Alarm handling\nAlarms 1: X-7\nHandling: Driver called");
    Click(JT808_ID_NOT_HANDLED);
    ASSERT_TRUE(WaitUntil([&] { return !answers.empty(); }, 5000));
    EXPECT_EQ(answers[0].message, 0x3406u);
    EXPECT_EQ(answers[0].lParam, 0);
}

} // namespace jt808panel_window_test

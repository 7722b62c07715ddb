/*
 * Shows sample dialogs and buttons in two ways: photographed one after another without a user, or
 * opened on demand from a frame of buttons. The photo run builds each window on the heap, moves it
 * to a fixed place, has the shared shots object photograph and hide it, then destroys it before
 * the next. The interactive frame runs popups and tips modally on the stack, while the loading
 * window is modeless and is closed by a timer. Both ways share the resizable popup and the long
 * sample message.
 */
#include "controls/dialogs/dialog_gallery.h"

#include "controls/dialogs/dlg_loading.h"
#include "controls/dialogs/dlg_msg_tip_base.h"
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_text_button.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

namespace {

class CGalleryResizable : public CDlgPopupBase {
public:
    explicit CGalleryResizable(wxWindow* parent)
    {
        // This comes before Create, so the setting is already in place when the window is built.
        SetResizable(true);
        Create(parent, wxSize(420, 260));
        SetTitleText("Resizable popup");
        new wxStaticText(this, wxID_ANY, "Drag the border to resize.", wxPoint(20, 60));
    }
};

// Sample text for the layout of a tip: an empty line, a paragraph long enough to wrap, a tab, a
// word of 78 letters with no place to break, and a newline at the end.
wxString MultiLineMessage()
{
    return "The configuration of the device could not be downloaded.\n"
           "\n"
           "Check that the device is online and that the server answers, then try again. "
           "When the problem stays, write down the time and the device number and tell "
           "the administrator of the platform, who can read the server's log of this request.\n"
           "Second paragraph:\ta tab, and a long unbroken word: "
           "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ\n";
}

// A borderless row of four buttons, one for each look. SetStates puts the looks on after the frame
// is shown, and ClearStates must run before the frame is destroyed.
class CButtonStatesFrame : public wxFrame {
public:
    CButtonStatesFrame() : wxFrame(nullptr, wxID_ANY, "buttons", wxDefaultPosition, wxSize(420, 80), wxBORDER_NONE)
    {
        SetBackgroundColour(*wxWHITE);
        const char* names[] = {"Normal", "Hover", "Pressed", "Disabled"};
        int x = 10;
        for (int i = 0; i < 4; ++i) {
            m_buttons[i] = new CCxTextButton(this, 100 + i, names[i], wxPoint(x, 20));
            m_buttons[i]->SetImages();
            const int width = m_buttons[i]->GetSize().x;
            // A button without a width of its own gets 90 by 28. The row advances by at least 100:
            // a width of 0 moves x from 10 to 110, a width of 120 moves it to 140.
            if (width <= 0)
                m_buttons[i]->SetSize(90, 28);
            x += std::max(width, 90) + 10;
        }
        SetClientSize(x, 70);
    }

    // Hover from a mouse move, pressed as the latched look, disabled.
    void SetStates()
    {
        // The event goes straight to the button's handlers, so the hover look does not depend on
        // where the real pointer is.
        wxMouseEvent move(wxEVT_MOTION);
        move.m_x = 5;
        move.m_y = 5;
        move.SetEventObject(m_buttons[1]);
        m_buttons[1]->ProcessWindowEvent(move);
        m_buttons[2]->SetSelected(1);
        static_cast<wxWindow*>(m_buttons[3])->Enable(false);
    }

    void ClearStates()
    {
        // The hover handling may have taken the mouse capture, and the toolkit requires a window
        // to give it up before it is destroyed.
        if (m_buttons[1]->HasCapture())
            m_buttons[1]->ReleaseMouse();
    }

private:
    CCxTextButton* m_buttons[4] = {};
};

} // namespace

std::vector<std::string> SaveGalleryScreenshots(const std::string& folder)
{
    std::vector<std::string> written;
    // The shots object is handed the result list; nothing else in this function adds to it, and
    // when the folder is not ready the caller gets it back at once.
    CGalleryShots shots(folder, written);
    if (!shots.FolderReady())
        return written;

    {
        auto* popup = new CDlgPopupBase(nullptr, wxSize(420, 260));
        popup->SetTitleText("Popup dialog");
        new wxStaticText(popup, wxID_ANY, "A fixed-size popup: drag it by its body.", wxPoint(20, 60));
        popup->Move(40, 40);
        shots.ShootAndHide(popup, "popup.png");
        popup->Destroy();
    }
    {
        auto* popup = new CGalleryResizable(nullptr);
        popup->Move(40, 40);
        shots.ShootAndHide(popup, "popup_resizable.png");
        popup->Destroy();
    }
    {
        auto* tip = new CDlgMsgTipBase(0, nullptr);
        tip->SetText("The settings were saved.", "Notice");
        tip->Show();
        tip->Move(40, 40);
        shots.ShootAndHide(tip, "msg_tip_one_line.png");
        tip->Destroy();
    }
    {
        // Sized as on a 1024-pixel screen, so the long lines wrap.
        CDlgMsgTipBase::SetScreenWidthOverride(1024);
        auto* tip = new CDlgMsgTipBase(3, nullptr);
        tip->SetText(MultiLineMessage(), "Download failed");
        tip->Show();
        tip->Move(40, 40);
        shots.ShootAndHide(tip, "msg_tip_many_lines.png");
        tip->Destroy();
        // The override is static and outlives the tip, so it is set before the tip is built and
        // put back to 0 after the photo.
        CDlgMsgTipBase::SetScreenWidthOverride(0);
    }
    {
        auto* frame = new CButtonStatesFrame;
        frame->Move(40, 40);
        frame->Show();
        frame->SetStates();
        shots.ShootAndHide(frame, "buttons.png");
        frame->ClearStates();
        frame->Destroy();
    }
    {
        auto* loading = new CDlgLoading(nullptr);
        loading->ShowCentered(nullptr);
        loading->Move(40, 40);
        shots.ShootAndHide(loading, "loading.png");
        loading->HideLoading();
        loading->Destroy();
    }
    GallerySettle(50);
    return written;
}

wxWindow* OpenGalleryFrame()
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "controls gallery");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto add = [&](const wxString& label, std::function<void()> action) {
        auto* button = new wxButton(frame, wxID_ANY, label);
        // The action is captured by copy because the handler runs long after this function, and
        // its locals, are gone.
        button->Bind(wxEVT_BUTTON, [action](wxCommandEvent&) { action(); });
        sizer->Add(button, 0, wxEXPAND | wxALL, 4);
    };
    add("Popup", [frame] {
        // The popup can live on the stack because RunModal returns only once the dialog has ended.
        CDlgPopupBase popup(frame, wxSize(420, 260));
        popup.SetTitleText("Popup dialog");
        RunModal(popup);
    });
    add("Resizable popup", [frame] {
        CGalleryResizable popup(frame);
        RunModal(popup);
    });
    for (int mode = 0; mode <= 4; ++mode) {
        // The mode is captured by value, so each button keeps its own number when the loop moves
        // on.
        add(wxString::Format("Message tip, mode %d", mode), [frame, mode] {
            CDlgMsgTipBase tip(mode, frame);
            tip.SetText(mode == 3 ? MultiLineMessage() : wxString("The settings were saved."),
                        wxString::Format("Mode %d", mode));
            // The code is in the system's numbers, so OK shows as 1 and not as the toolkit's 5100.
            const int result = RunModal(tip).Code();
            frame->SetStatusText(wxString::Format("Mode %d ended with %d", mode, result));
        });
    }
    add("Loading (3 s)", [frame] {
        auto* loading = new CDlgLoading(frame);
        loading->SetDestroyOnClose(true);
        loading->ShowCentered(frame);
        // The timer is made in a later pass of the event loop, so the three seconds start after
        // ShowCentered has returned.
        wxTheApp->CallAfter([loading] {
            // Closed by its owner after a while.
            auto* timer = new wxTimer;
            timer->Bind(wxEVT_TIMER, [loading, timer](wxTimerEvent&) {
                loading->PostClose();
                timer->Stop();
                // The timer must not be deleted inside its own handler, which still uses it and
                // the captured pointers, so the deletion waits for the event loop.
                wxTheApp->CallAfter([timer] { delete timer; });
            });
            timer->StartOnce(3000);
        });
    });
    frame->CreateStatusBar();
    frame->SetSizerAndFit(sizer);
    frame->Show();
    return frame;
}

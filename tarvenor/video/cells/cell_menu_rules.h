#pragma once
// What the players put into a cell's context menu, and the texts of the
// cell's decisions: stream failures and the routing of the info text.
#include "tarvenor/fleet/menus/menu_fragments.h"
#include "tarvenor/shell/menus/menu_manager.h"

#include <functional>
#include <string>
#include <vector>

namespace cells {

enum CellCommand : int {
    kCmdCloseVideo = 32818,
    kCmdSoundOn = 32819,
    kCmdSoundOff = 32870,
    kCmdCapture = 32820,
    kCmdPolling = 32823,        // start or stop polling
    kCmdPollingPause = 33295,
    kCmdOpenAllChannels = 32836,
    kCmdCloseAllChannels = 32837,
};

enum CellTextId : int {
    kTextCloseVideo = 16008,
    kTextOpenAllChannels = 84601,
    kTextCloseAllChannels = 84602,
    kTextSoundOn = 16011,
    kTextSoundOff = 16012,
    kTextStartPolling = 16009,
    kTextStopPolling = 16010,
    kTextPollingCapture = 16013,
    kTextPausePolling = 16141,
    kTextResumePolling = 16142,
    kTextPollingInfo = 16119,
};

// The facts of a live cell's menu.
struct RealPlayMenuFacts {
    bool isOpen = false;
    int paneMode = 0;          // 4: the polling window's pane (fewer entries)
    bool vehicleExists = false;
    bool hasPositioningDevice = false; // vehicle integer property 40
    bool canTalkback = false;  // property 43
    bool canMonitor = false;   // property 42
    std::vector<std::wstring> channelNames;
    int channel = 0;
    int mainStreamFlag = 0;
    bool edition3 = false;
    bool soundPrivilege = false; // privilege 622
    bool soundOn = false;
    bool followSound = false;    // the main window's follow-sound flag
    std::wstring captureCaption; // the hot-key manager's caption of the capture entry
};

// The menu manager's entries a live cell's menu borrows.
struct BorrowedEntries {
    std::function<void(CMenuManager&, int&)> talkback;
    std::function<void(CMenuManager&, int&)> monitor;
    std::function<void(CMenuManager&, int&)> record;
};

void BuildRealPlayMenu(CMenuManager& menu, int& cursor, const RealPlayMenuFacts& facts,
                       const BorrowedEntries& borrowed, const menu_fragments::Context& context);

// The sound entry: off while the sound is on or follows the selection, else on;
// none with edition bit 3 or without privilege 622.
void AddSoundItem(CMenuManager& menu, int& cursor, const RealPlayMenuFacts& facts,
                  const menu_fragments::Context& context);

struct PollingMenuFacts {
    bool running = false;
    bool paused = false;
    bool hasGroup = false;
};
// The polling player's own menu and the state menu of a cell in polling mode.
void BuildPollingMenu(CMenuManager& menu, int& cursor, const PollingMenuFacts& facts,
                      const RealPlayMenuFacts& sound, const menu_fragments::Context& context);
void BuildPollingStateMenu(CMenuManager& menu, int& cursor, const PollingMenuFacts& facts,
                           const menu_fragments::Context& context);

// The language text a cell shows for a stream failure; 0 for codes it ignores.
int StreamErrorTextId(int code);
// The cell forgets its channel after this failure.
bool StreamErrorForgetsChannel(int code);

// Where SetInfoText puts a text in each cell mode: the title strip's info
// text and the video window's view text (unset: left as it is).
struct InfoTextRoute {
    std::wstring info;
    bool setView = false;
    std::wstring view;
};
InfoTextRoute RouteInfoText(int cellMode, const std::wstring& text, const std::wstring& pollingPrefix);

} // namespace cells

/*
 * Decides what a cell's context menu offers and how its failure codes and info text are shown. The
 * caller gathers the facts; the builders read only those and insert entries at a cursor passed by
 * reference through the calls, so the order of the calls sets the order of the menu. The live and
 * polling menus share AddSoundItem, and entries named by text id go through CellEntry. The
 * functions at the end are plain mappings without state.
 */
#include "tarvenor/video/cells/cell_menu_rules.h"

#include "controls/base/language.h"

namespace cells {

namespace {

constexpr int kMenuPaneModePolling = 4;
constexpr int kMenuCellModeEmpty = -1;
constexpr int kMenuCellModePolling = 1;
constexpr int kMenuCellModePictures = 3;

std::wstring CellMenuText(const menu_fragments::Context& context, int id)
{
    // A text function in the context takes precedence, so the language table is asked only when
    // the context has none.
    return context.text ? context.text(id) : CLanguage::GetInstance()->GetString(id);
}

void CellEntry(CMenuManager& menu, int& cursor, const menu_fragments::Context& context, int command, int textId)
{
    menu.InsertAt(cursor, {command, CellMenuText(context, textId), false, textId});
}

} // namespace

void AddSoundItem(CMenuManager& menu, int& cursor, const RealPlayMenuFacts& facts,
                  const menu_fragments::Context& context)
{
    if (facts.edition3 || !facts.soundPrivilege)
        return;
    if (facts.soundOn || facts.followSound)
        CellEntry(menu, cursor, context, kCmdSoundOff, kTextSoundOff);
    else
        CellEntry(menu, cursor, context, kCmdSoundOn, kTextSoundOn);
}

void BuildRealPlayMenu(CMenuManager& menu, int& cursor, const RealPlayMenuFacts& facts,
                       const BorrowedEntries& borrowed, const menu_fragments::Context& context)
{
    // A closed cell adds nothing at all, not even the separator and the capture entry.
    if (!facts.isOpen)
        return;
    CellEntry(menu, cursor, context, kCmdCloseVideo, kTextCloseVideo);
    if (facts.paneMode != kMenuPaneModePolling) {
        CellEntry(menu, cursor, context, kCmdCloseAllChannels, kTextCloseAllChannels);
        CellEntry(menu, cursor, context, kCmdOpenAllChannels, kTextOpenAllChannels);
    }
    // Without a vehicle the menu goes straight from the close and open entries to the separator
    // and capture.
    if (facts.vehicleExists) {
        if (facts.paneMode != kMenuPaneModePolling && facts.hasPositioningDevice)
            menu_fragments::AddChannelSubmenu(menu, cursor, facts.channelNames, facts.channel, facts.mainStreamFlag,
                                              context);
        AddSoundItem(menu, cursor, facts, context);
        // Each borrowed entry needs both its fact and a callback, because calling an empty
        // std::function throws.
        if (facts.canTalkback && borrowed.talkback)
            borrowed.talkback(menu, cursor);
        if (facts.canMonitor && borrowed.monitor)
            borrowed.monitor(menu, cursor);
        if (facts.hasPositioningDevice && borrowed.record)
            borrowed.record(menu, cursor);
    }
    menu.InsertSeparatorAt(cursor);
    // The caption arrives ready made in the facts, so this entry does not go through CellEntry and
    // carries no text id.
    menu.InsertAt(cursor, {kCmdCapture, facts.captureCaption});
}

void BuildPollingMenu(CMenuManager& menu, int& cursor, const PollingMenuFacts& facts, const RealPlayMenuFacts& sound,
                      const menu_fragments::Context& context)
{
    // Start and stop share kCmdPolling; only the text differs, so the handler must know the
    // running state itself. With polling stopped and no group, the menu is left unchanged.
    if (facts.running) {
        CellEntry(menu, cursor, context, kCmdPolling, kTextStopPolling);
        // Of the live facts, only the edition, the privilege and the two sound flags matter here.
        AddSoundItem(menu, cursor, sound, context);
        menu.InsertSeparatorAt(cursor);
        CellEntry(menu, cursor, context, kCmdCapture, kTextPollingCapture);
        menu.InsertSeparatorAt(cursor);
    } else if (facts.hasGroup) {
        CellEntry(menu, cursor, context, kCmdPolling, kTextStartPolling);
    }
}

void BuildPollingStateMenu(CMenuManager& menu, int& cursor, const PollingMenuFacts& facts,
                           const menu_fragments::Context& context)
{
    if (facts.running) {
        // One command serves both pause and resume, with the text chosen by the current state.
        CellEntry(menu, cursor, context, kCmdPollingPause, facts.paused ? kTextResumePolling : kTextPausePolling);
        CellEntry(menu, cursor, context, kCmdPolling, kTextStopPolling);
        menu.InsertSeparatorAt(cursor);
    } else if (facts.hasGroup) {
        CellEntry(menu, cursor, context, kCmdPolling, kTextStartPolling);
    }
}

int StreamErrorTextId(int code)
{
    switch (code) {
    case -17:
        return 16149;
    case -9:
        return 16033;
    case -2:
        return 16004;
    default:
        return 0;
    }
}

// Codes -9 and -2 have a text too, but the channel is kept after them.
bool StreamErrorForgetsChannel(int code) { return code == -17; }

InfoTextRoute RouteInfoText(int cellMode, const std::wstring& text, const std::wstring& pollingPrefix)
{
    switch (cellMode) {
    case kMenuCellModeEmpty:
        // An empty cell shows the text in its view and clears the title strip's info.
        return {std::wstring(), true, text};
    case kMenuCellModePictures:
        // The reverse of the empty cell: the text goes to the strip, and setView with an empty
        // string clears the view.
        return {text, true, std::wstring()};
    case kMenuCellModePolling:
        // An empty text gets no prefix, so clearing the info does not leave the prefix standing
        // alone.
        return {text.empty() ? text : pollingPrefix + text, false, {}};
    default:
        return {text, false, {}};
    }
}

} // namespace cells

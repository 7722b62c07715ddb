#pragma once
// What the video settings page decides: its visible rows, its lists and the
// values they show, the checks of a save, what it writes and the restart
// request.
#include <array>
#include <optional>
#include <string>

#include "tarvenor/shell/settings/settings_page_rules.h"

namespace sys_video_rules {

using settings_rules::Editions;
using settings_rules::ListItems;
using settings_rules::Refusal;
using settings_rules::SettingWrites;

constexpr int kRowCount = 14;
enum Row {
    kRowStream = 0,
    kRowDelay = 1,
    kRowPolling = 2,
    kRowVoiceClose = 3,
    kRowVideoClose = 4,
    kRowVideoAutoClose = 5,
    kRowViewCount = 6,
    kRowRgb16 = 7,
    kRowRgb16Hint = 8,
    kRowSound = 9,
    kRowSavePicture = 10,
    kRowWatermark = 11,
    kRowOpenVideo = 12,
    kRowForceDdraw = 13,
};

constexpr int kCtrlDelayMin = 1003;
constexpr int kCtrlDelayMax = 1005;
constexpr int kCtrlPolling = 1273;
constexpr int kDelayMin = 2;
constexpr int kDelayMax = 20;
constexpr int kPollingMin = 10;
constexpr int kPollingMax = 300;
// Language ids.
constexpr int kTextDelayRange = 39022;    // formatted with 2 and 20
constexpr int kTextDelayOrder = 39023;    // tip
constexpr int kTextPollingRange = 39038;  // formatted with 10 and 300
constexpr int kTextWatermarkNote = 39070; // tip
constexpr int kTextMainStream = 16054;
constexpr int kTextSubStream = 16055;

struct Context {
    Editions editions;
    bool ddrawSupported = false; // VIDEODRAW_IsSupport
};

struct Stored {
    int dragMainStream = 0;  // 17
    int delayMin = 4;        // 27
    int delayMax = 8;        // 28
    int polling = 30;        // 21
    int voiceClose = 0;      // 34
    int videoClose = 0;      // 33
    int videoAutoClose = 0;  // 32
    int viewCount = 4;       // 80
    int rgb16 = 0;           // 20
    int soundOpen = 0;       // 63
    int savePicture = 0;     // 79
    int watermark = 0;       // 44
    int openVideo = 0;       // 98
    int forceDdraw = 0;      // 127
};

struct Shown {
    int streamIndex = 0;  // 0 sub stream, 1 main stream
    std::wstring delayMinText;
    std::wstring delayMaxText;
    std::wstring pollingText;
    int voiceCloseIndex = -1; // -1: nothing selected (empty list)
    int videoCloseIndex = -1;
    int videoAutoCloseIndex = -1;
    int viewCount = 4;        // pending picture count: data of the selected entry
    bool rgb16 = false;
    bool soundOpen = false;
    bool savePicture = false;
    bool watermark = false;
    bool openVideo = false;
    bool forceDdraw = false;
    bool operator==(const Shown&) const = default;
};

ListItems StreamList();
// Close times of combos 1262, 1542 and 1543; empty in edition 3.
ListItems CloseTimeList(const Editions& editions);
// Picture-count combo: 4, 6, 8 and 10 pictures.
ListItems ViewCountList();
// Index shown for a stored close time: its entry, else the first (-1 for an
// empty list). Also what the page shows again when it is selected.
int CloseTimeIndex(const ListItems& list, int seconds);
// Index shown for a stored picture count: 6, 8 and 10 their own, else 4's.
int ViewCountIndex(int viewCount);

Stored ReadStored(CConfigPelquinINI& store);

std::array<bool, kRowCount> VisibleRows(const Context& context);

struct Opening {
    std::array<bool, kRowCount> rows{};
    ListItems closeTimes;        // the three close combos' list
    bool viewCountEnabled = true; // disabled in edition 19
    Shown shown;
};
Opening Open(const Context& context, const Stored& stored);

struct SaveResult {
    std::optional<Refusal> refusal;
    bool restartChanged = false; // for bit 1
    SettingWrites writes;
    bool videoCloseChanged = false; // the preview re-applies its close timing
    bool setDdrawMode = false;      // VIDEODRAW_SetDdrawMode with the check
    bool watermarkNote = false;     // tip 39070 after the save
};
SaveResult Save(const Context& context, const Stored& stored, const Shown& shown);

} // namespace sys_video_rules

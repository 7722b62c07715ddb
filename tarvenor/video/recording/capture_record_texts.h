#pragma once
// What the media list shows of an entry and offers for it: type and status
// texts, the columns, the cell texts, the context menu, the snapshot
// window's title and information. Plain rules over an entry and the names
// the model gives; the event pane's list and the snapshot window use them.
#include "tarvenor/video/recording/capture_record_list.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace capture_texts {

// Language ids.
enum : int32_t {
    kTextManualPicture = 10016,
    kTextSnapshot = 33031,
    kTextRecording = 26105,
    kTextAlarmRecording = 26106,
    kTextWriting = 26107,
    kTextSucceeded = 69514,
    kTextPlayerMissing = 27079,
    kTextFileMissing = 27114,
};

// Menu command ids.
enum : int {
    kMenuPlay = 32861,
    kMenuOpenFolder = 32859,
    kMenuAlarmAction = 33395,
    kMenuClearAll = 33312,
    kMenuStopRecording = 32882,
    kMenuRemove = 33310,
};

using Entry = CCaptureRecordList::Entry;
// The name of an alarm type key for a vehicle (the alarm store's).
using AlarmNameLookup = std::function<std::wstring(int typeKey, long vehicle)>;
using TextLookup = std::function<std::wstring(int32_t id)>;

// Whether the entry belongs to an alarm: a picture of an alarm type, a
// recording that an alarm started.
bool IsLinkedToAlarm(const Entry& entry);
// The alarm of a linked entry as (type, sub-type): a picture's state and
// sub-type; a recording's start type split in its low and high 16 bits.
void AlarmOfEntry(const Entry& entry, int& type, int& subType);
// The alarm type key looked up for a picture's type text (113 with its sub-type).
int PictureAlarmKey(const Entry& entry);

std::wstring TypeText(const Entry& entry, long vehicle, const TextLookup& text, const AlarmNameLookup& alarmName);
std::wstring StatusText(const Entry& entry, const TextLookup& text);

struct Column {
    int32_t textId;      // 0: literal below
    const wchar_t* literal;
    int width;
    bool centred;
};
// The list's columns; the plate colour shows with setting 140 on.
std::vector<Column> Columns(bool showPlate);

// Cell text of row index: the model's names through the vehicle handle (0 when
// the vehicle is gone).
std::wstring CellText(const Entry& entry, int index, int column, long vehicle, const TextLookup& text,
                      const AlarmNameLookup& alarmName);

struct MenuItem {
    int id;
    int32_t textId;
    bool enabled;
};
// The context menu of an entry (before the menu manager's export item).
std::vector<MenuItem> ContextMenu(const Entry& entry);
// The same for a click beside the rows (no entry): only clear all.
std::vector<MenuItem> ContextMenu(const Entry* entry);

// "%s-%s [%s %d/%d]" with vehicle and channel names, or "%d-%d [...]" with
// the ids when the vehicle is gone.
std::wstring PictureTitle(const Entry& entry, int index, int count, long vehicle, const TextLookup& text,
                          const AlarmNameLookup& alarmName);
std::wstring PictureInfoText(const Entry& entry, long vehicle, bool showPlate, const TextLookup& text);

} // namespace capture_texts

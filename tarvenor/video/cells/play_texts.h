#pragma once
// The texts a cell player writes into its cell: the refusal of a device that
// may not open video, the cell title, and the polling titles.
#include <functional>
#include <string>

namespace cells {

// Language texts by id (the language table in the program).
using TextSource = std::function<std::wstring(int id)>;
TextSource LanguageTexts();

enum PlayTextId : int {
    kTextOpening = 16001,        // status text while the stream opens
    kTextVideoRefused = 82050,   // video may not be opened on the device
    kTextNoVideoModule = 82052,  // refusal reason 1
    kTextMobileNetwork = 82051,  // refusal reason 2
    kTextNoOnlineVehicle = 16143,
};

// The status text of a device that refuses live video with reason
// (COMMONDEV_IsEnableOpenVedio): reasons 1 and 2 name their cause first.
std::wstring VideoRefusedText(int reason, const TextSource& text);

// The cell title: " text - vehicle - channel" with a text, else
// "vehicle - channel" while the channel has a name, else empty. Without a
// vehicle: " text " (empty without a text).
std::wstring CellTitle(const std::wstring& text, bool hasVehicle, const std::wstring& vehicleName,
                       const std::wstring& channelName);

// Polling titles: the group with the notice that no vehicle is online, and
// the group with the seconds shown of the seconds per pair.
std::wstring PollingNoOnlineTitle(const std::wstring& group, const TextSource& text);
std::wstring PollingProgressTitle(const std::wstring& group, int seconds, int secondsPerPair);

} // namespace cells

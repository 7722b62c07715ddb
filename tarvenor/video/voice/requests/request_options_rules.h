#pragma once
// What the talkback request settings dialog enables and stores, without a
// display: receiving requests (157), the time-out (158), the prompt sound
// (159), its file (160) and its interval (161).
#include <optional>
#include <string>

namespace request_options_rules {

// Which controls are enabled by the two check boxes.
struct Enables {
    bool tipTime = false;   // the time-out label and edit
    bool soundCheck = false; // the prompt-sound check box
    bool soundControls = false; // file label and combo, listen, interval label and edit
};
Enables DecideEnables(bool receiveRequests, bool playSound);

// What OK (or the save button) writes.
struct Stored {
    int receiveRequests = 0; // 157
    int tipTimeSeconds = 0;  // 158
    int playSound = 0;       // 159
    int intervalSeconds = 0; // 161
    std::optional<std::wstring> soundFile; // 160, only when a file is selected
};
// The edits are read as integers the way the system reads them: leading
// blanks, an optional sign and digits; anything else counts as 0.
Stored MakeStored(bool receiveRequests, const std::wstring& tipTimeText, bool playSound,
                  const std::wstring& intervalText, const std::wstring& selectedFile);

// The edits take at most this many characters.
constexpr int kEditLimit = 4;

// Writes the values into the settings.
void Store(const Stored& values);

} // namespace request_options_rules

#pragma once
// What the check-post prompt tone window reads, enables and saves: settings
// 209 (tone on), 210 (wave file in the alarm sound folder) and 211 (seconds
// between two tones, 0 once). No window here.
#include <string>

class CConfigPelquinINI;

struct CheckPostVoiceState {
    bool enabled = true;
    std::wstring file;      // empty: none chosen
    std::wstring interval;  // the number edit's text, at most 4 characters
};

class CCheckPostVoiceRules {
public:
    static constexpr size_t kIntervalChars = 4;

    static CheckPostVoiceState Load(CConfigPelquinINI& settings);
    // The file, interval and listen controls follow the check box.
    static bool FileControlsEnabled(const CheckPostVoiceState& state) { return state.enabled; }
    // Writes 209 and 211, and 210 only when a file is chosen.
    static void Save(CConfigPelquinINI& settings, const CheckPostVoiceState& state);
    // The path the listen button plays; empty when no file is chosen.
    static std::wstring ListenPath(const std::wstring& folder, const CheckPostVoiceState& state);
};

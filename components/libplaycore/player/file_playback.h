#pragma once
// The file a player plays: its reader and where playback stands in it. The
// player keeps it under its lock; the reader itself may be read from any thread.
#include "components/libplaycore/record/rec_reader.h"

#include <memory>
#include <optional>
#include <string>

namespace playcore {

class FilePlayback {
public:
    enum class State { Stopped, Playing, Ending, Ended };

    static std::unique_ptr<FilePlayback> Open(const std::string& path, int* error);

    const std::shared_ptr<RecReader>& Reader() const { return m_reader; }
    PLAYCORE_FILE_INFO Info() const { return m_info; }

    State GetState() const { return m_state; }
    void SetState(State state) { m_state = state; }

    // The next record to play.
    size_t Next() const { return m_next; }
    bool AtEnd() const { return m_next >= m_reader->Records().size(); }
    const RecRecord& Take() { return m_reader->Records()[m_next++]; }
    void MoveTo(size_t index) { m_next = index; }

    // The record of the picture shown last (or where a seek put playback).
    std::optional<size_t> Current() const { return m_current; }
    void SetCurrent(size_t index) { m_current = index; }

    // Moves to the key frame at or before ms from the start; its index.
    std::optional<size_t> SeekMs(uint32_t ms);
    // The key frame after (forward) or before the current picture.
    std::optional<size_t> StepKey(bool forward) const;
    // Back to the start, stopped.
    void Rewind();

private:
    std::shared_ptr<RecReader> m_reader;
    PLAYCORE_FILE_INFO m_info{};
    State m_state = State::Stopped;
    size_t m_next = 0;
    std::optional<size_t> m_current;
};

} // namespace playcore

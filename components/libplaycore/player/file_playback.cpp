/*
 * Opens a recording through RecReader and tracks two positions in it, the next record to play and
 * the current picture, which seeking and rewinding move and key-frame stepping reads.
 */
#include "components/libplaycore/player/file_playback.h"

namespace playcore {

std::unique_ptr<FilePlayback> FilePlayback::Open(const std::string& path, int* error)
{
    auto reader = RecReader::Open(path, error);
    if (!reader)
        return nullptr;
    std::unique_ptr<FilePlayback> playback(new FilePlayback());
    playback->m_info = reader->Info();
    playback->m_reader = std::move(reader);
    return playback;
}

std::optional<size_t> FilePlayback::SeekMs(uint32_t ms)
{
    const auto index = m_reader->KeyAtOrBefore(m_reader->StampOf(ms));
    // Without a key frame at or before ms, both positions stay unchanged.
    if (!index)
        return std::nullopt;
    m_next = *index;
    m_current = *index;
    return index;
}

std::optional<size_t> FilePlayback::StepKey(bool forward) const
{
    // With no current picture, forward finds the first key frame and backward finds none.
    if (!m_current)
        return forward ? m_reader->KeyAtOrAfter(0) : std::nullopt;
    return forward ? m_reader->NextKey(*m_current) : m_reader->PreviousKey(*m_current);
}

void FilePlayback::Rewind()
{
    m_state = State::Stopped;
    m_next = 0;
    m_current.reset();
}

} // namespace playcore

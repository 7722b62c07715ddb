/*
 * Counts frames by walking a recording from record to record: it reads the two words that start
 * each one, derives the record's length from them and seeks to the next. Payloads are not read, so
 * memory use does not grow with the file.
 */
#include "tools/svrlink-cli/record_frames.h"

#include "base/media_tags.h"
#include "components/libplaycore/record/rec_container.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace cli {

int CountRecordFrames(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    in.seekg(0, std::ios::end);
    const uint64_t size = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    if (size < playcore::kRecHeadBytes)
        return -1;
    uint32_t magic = 0;
    in.read(reinterpret_cast<char*>(&magic), sizeof(magic));
    if (!in || magic != playcore::kRecMagic)
        return -1;
    int frames = 0;
    uint64_t at = playcore::kRecHeadBytes;
    // The offset never passes size, so this unsigned subtraction cannot wrap; fewer than 8 bytes
    // left cannot hold a tag and a length.
    while (size - at >= 8) {
        uint32_t word[2] = {0, 0};
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(word), sizeof(word));
        if (!in)
            break;
        const uint32_t tag = word[0];
        const uint64_t head = tag == kTagKeyVideo || tag == kTagVideo ? sizeof(playcore::RecVideoHead)
                              : tag == kTagAudio                      ? sizeof(playcore::RecAudioHead)
                              : tag == kTagData                       ? sizeof(playcore::RecDataHead)
                                                                      : 0;
        // An unknown tag or a record cut by the file's end ends the count.
        if (head == 0 || size - at < head || size - at - head < word[1])
            break;
        ++frames;
        at += head + word[1];
    }
    return frames;
}

} // namespace cli

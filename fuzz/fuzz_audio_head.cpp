// The audio head and ADTS frame splitting on arbitrary bytes.
#include "components/libplaycore/audio/audio_adts.h"
#include "components/libplaycore/audio/audio_head.h"

#include <cstdlib>
#include <span>
#include <vector>

// Both parsers get the same input independently. The head's result is ignored, so only its reads
// are exercised, while each split frame is a view that must begin and end within the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int codec = 0;
    (void)playcore::ParseAudioHead(data, static_cast<int>(size), &codec);
    std::vector<std::span<const uint8_t>> frames;
    if (playcore::SplitAdtsFrames(std::span<const uint8_t>(data, size), &frames)) {
        for (const auto& frame : frames)
            if (frame.data() < data || frame.data() + frame.size() > data + size)
                std::abort();
    }
    return 0;
}

#include "libframedec/frame_type.h"

#include "platform/libplaycore/playcore.h"

namespace {

constexpr uint32_t kTagKeyVideo = 0x63643000;
constexpr uint32_t kTagVideo = 0x63643100;
constexpr uint32_t kTagAudio = 0x63643230; // "02dc"
constexpr uint32_t kTagData = 0x63643939;  // "99dc"

} // namespace

uint32_t FrameCodeOfTag(uint32_t tag)
{
    switch (tag) {
    case 1:
        return PLAYCORE_FRAME_HEAD;
    case 2:
        return PLAYCORE_FRAME_HEAD2;
    case kTagKeyVideo:
        return PLAYCORE_FRAME_KEY;
    case kTagVideo:
        return PLAYCORE_FRAME_VIDEO;
    case kTagAudio:
        return PLAYCORE_FRAME_AUDIO;
    case kTagData:
        return PLAYCORE_FRAME_DATA;
    default:
        return PLAYCORE_FRAME_OTHER;
    }
}

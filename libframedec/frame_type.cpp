/*
 * Turns a media-link tag into the player library's frame code with one stateless switch; no tag is
 * refused, since unknown ones fall to the default.
 */
#include "libframedec/frame_type.h"

#include "base/media_tags.h"
#include "components/libplaycore/playcore.h"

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

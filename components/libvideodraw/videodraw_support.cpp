// What the drawing surface can do with a picture.
#include "components/libvideodraw/videodraw.h"

// The surface draws through the toolkit's own image transforms, which turn a
// picture by any quarter turn.
VIDEODRAW_API int VIDEODRAW_IsSupport()
{
    return 1;
}

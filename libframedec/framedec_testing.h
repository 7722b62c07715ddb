#pragma once
// Hooks for the decoder front's tests; not part of the interface.
#include "libframedec/avdec.h"

// The folder taken as libframedec's own when the player library is looked
// for next (an absolute path); null or "" restores the library's real folder.
void FRAMEDEC_SetLoadFolder(const char* folder);

// Deletes the facade as unloading does: the player library's UnInitialize,
// then the library is unloaded; AVDEC_GetDecHandle answers null until the
// next AVDEC_Initialize.
void FRAMEDEC_DestroyFacade();

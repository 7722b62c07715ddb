#pragma once
// The session pieces live in the base code, shared with the media library.
#include "base/session_common.h"

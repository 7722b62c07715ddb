#pragma once
// Device commands and the command manager (SVRLINK_* exports); part of svrlink.h.
#include "libsvrlink/svrlink.h"

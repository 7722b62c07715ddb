#pragma once
// Configuration downloads and one-shot list changes (SVRLINK_* exports); part of svrlink.h.
#include "libsvrlink/svrlink.h"

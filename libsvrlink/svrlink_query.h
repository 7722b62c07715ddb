#pragma once
// Paged and track queries (SVRLINK_* exports); part of svrlink.h.
#include "libsvrlink/svrlink.h"

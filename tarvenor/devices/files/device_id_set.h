#pragma once
// The devices a file run lists, for its duplicate test: a flat set of ids,
// so adding the whole fleet makes no allocation per device.
#include "base/flat_key_set.h"

using CDeviceIdSet = CFlatKeySet<long>;

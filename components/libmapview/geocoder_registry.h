#pragma once
// Open geocoders by handle. Handles are pointer-sized, non-zero and never
// reused, so a stale or made-up handle finds nothing.
#include "components/libmapview/geocoder.h"

#include <memory>

namespace mapview {

// Opens a geocoder over the backend the current factory makes; 0 when none.
long OpenGeocoder(int type, int mode, int capacity);

// The open geocoder of a handle, or null.
std::shared_ptr<Geocoder> FindGeocoder(long handle);

// Takes the handle's geocoder out of the table (later lookups fail).
std::shared_ptr<Geocoder> TakeGeocoder(long handle);

} // namespace mapview

#pragma once
// The media library's settings file: libmedialink.ini beside the library,
// section [CONFIG], read when needed.
#include <string>

// Integer key of [CONFIG]; the default when the file, section or key is missing.
int MediaLinkConfigInt(const char* key, int defaultValue);
// The same, read from the settings file at path.
int MediaLinkConfigInt(const std::string& path, const char* key, int defaultValue);

// Path of the settings file.
std::string MediaLinkConfigPath();

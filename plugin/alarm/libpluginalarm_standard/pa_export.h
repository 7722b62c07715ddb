// Marks the plug-in's C entry points: the only symbols the module exports.
#pragma once

#define PA_EXPORT extern "C" __attribute__((visibility("default")))

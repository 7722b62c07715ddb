#pragma once
// Registry of the model's live objects (devices, vehicles, groups).
//
// Handles are the objects' addresses. Every object enters the registry when
// it is built and leaves it first thing when it is destroyed, so a handle of
// an object that is gone, or of another kind, is refused instead of
// followed. Each object also gets a serial token, never reused, that late
// callbacks (geocoder answers) carry instead of the address: WithToken runs
// the work under the registry's lock only while the object still lives, so
// the object cannot be destroyed under it.
#include "libdeskbase/deskbase_api.h"

#include <cstdint>
#include <functional>

namespace deskbase {

enum class ObjKind : uint8_t { Device = 1, Vehicle = 2, Group = 3 };

static_assert(sizeof(long) == sizeof(void*), "handles hold object addresses");

// The object's token; never 0.
DESKBASE_API uint64_t RegisterLive(const void* object, ObjKind kind);
DESKBASE_API void UnregisterLive(const void* object);

// True when `handle` is the address of a live object of `kind`.
DESKBASE_API bool IsLive(long handle, ObjKind kind);

// Runs work(object) under the registry's lock when the object with `token`
// still lives; false (work not run) otherwise. The work must not build or
// destroy model objects.
DESKBASE_API bool WithLiveToken(uint64_t token, const std::function<void(void* object)>& work);

// Number of live objects of a kind (for tests of leaks).
DESKBASE_API int LiveCount(ObjKind kind);

} // namespace deskbase

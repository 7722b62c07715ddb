#pragma once

// Export marker of libdeskbase.so. The library is built with hidden
// visibility; classes, functions and data that the program and plug-ins use
// carry DESKBASE_API. Inside the library's own build (DESKBASE_BUILD) it
// gives default visibility; users of the library see it as nothing, which
// on ELF is enough to import the symbol.
#if defined(DESKBASE_BUILD)
#define DESKBASE_API __attribute__((visibility("default")))
#else
#define DESKBASE_API
#endif

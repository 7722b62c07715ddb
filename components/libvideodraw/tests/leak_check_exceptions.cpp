// The font library leaks a few bytes of its own while it parses its
// configuration files on first use; the sanitizer build's leak check leaves
// that library out (our own allocations are still checked).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

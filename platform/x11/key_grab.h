#pragma once
// System-wide hot keys on an X display: a passive grab of the key on the
// root window, made once for each state of Lock and NumLock so that they do
// not hide the key, released again on Ungrab. The display is the toolkit's
// (not owned); its events are read by the toolkit and handed to HotKeyOf.
// Main thread only, like everything that touches the display.
#include <cstdint>
#include <map>
#include <vector>

namespace platform::x11 {

// The modifiers of a system hot key, as RegisterHotKey takes them.
enum HotKeyModifiers : uint32_t {
    kModAlt = 0x1,
    kModCtrl = 0x2,
    kModShift = 0x4,
};

// The X key symbol of a virtual key (letters, digits, F1..F24, the common
// editing and navigation keys); 0 for others.
unsigned long KeySymOfVirtualKey(int32_t virtualKey);
// The X modifier mask of the hot-key modifiers (Alt is Mod1).
unsigned int MaskOfModifiers(uint32_t modifiers);
// The masks a key is grabbed with: the base alone, with Lock, with NumLock
// and with both (NumLock 0: not mapped, two masks).
std::vector<unsigned int> GrabMasks(unsigned int base, unsigned int numLockMask);

class CKeyGrab {
public:
    explicit CKeyGrab(void* display);
    ~CKeyGrab();
    CKeyGrab(const CKeyGrab&) = delete;
    CKeyGrab& operator=(const CKeyGrab&) = delete;

    // Grabs the key for id (one grab per id; an earlier one is released).
    // False when the key has no code on this display or another program
    // holds it; nothing stays grabbed then.
    bool Grab(int32_t id, uint32_t modifiers, int32_t virtualKey);
    void Ungrab(int32_t id);
    void UngrabAll();
    // The id whose key a key-press event (an XEvent) is; -1 for any other event.
    int32_t HotKeyOf(const void* xevent) const;

private:
    struct Grabbed {
        unsigned int keycode = 0;
        unsigned int mask = 0;
    };
    void Release(const Grabbed& grabbed);

    void* m_display = nullptr;
    unsigned int m_numLockMask = 0;
    std::map<int32_t, Grabbed> m_grabs;
};

} // namespace platform::x11

// Passive key grabs on the X root window for the system-wide hot keys.
#include "platform/x11/key_grab.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform::x11 {

namespace {

constexpr int32_t kVkF1 = 0x70;
// Covers virtual keys 0x70 to 0x87; the X symbols for F1 to F24 run in the same order.
constexpr int kFunctionKeys = 24;
// The modifiers that tell hot keys apart. Lock and NumLock are left out, so HotKeyOf matches a
// press in any lock state.
constexpr unsigned int kModifierMask = ControlMask | ShiftMask | Mod1Mask;

// Set by the error handler while a grab is tried: another client holds the key.
bool g_grabFailed = false;

// Other errors are dropped while this handler is installed; Xlib's default handler would end the
// program. Xlib ignores the return value.
int OnGrabError(Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess)
        g_grabFailed = true;
    return 0;
}

// The modifier bit NumLock is mapped to; 0 when it is not mapped.
unsigned int NumLockMaskOf(Display* display)
{
    // Code 0 means that no key carries NumLock. The loop is then skipped, because unused slots of
    // the map are 0 as well and would match.
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map)
        return 0;
    unsigned int mask = 0;
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            // The map has one row of max_keypermod codes per modifier, and the row number is the
            // bit: a hit in row 4 gives 0x10, which is Mod2Mask.
            if (map->modifiermap[modifier * map->max_keypermod + k] == numLock)
                mask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

} // namespace

unsigned long KeySymOfVirtualKey(int32_t vk)
{
    // Letters give the lower-case symbol: 'C' is XK_a + 2, XK_c. Shift is carried by the mask, not
    // by the symbol.
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    if (vk >= kVkF1 && vk < kVkF1 + kFunctionKeys)
        return XK_F1 + (vk - kVkF1);
    switch (vk) {
    case 0x08: return XK_BackSpace;
    case 0x09: return XK_Tab;
    case 0x0D: return XK_Return;
    case 0x1B: return XK_Escape;
    case 0x20: return XK_space;
    case 0x21: return XK_Prior;
    case 0x22: return XK_Next;
    case 0x23: return XK_End;
    case 0x24: return XK_Home;
    case 0x25: return XK_Left;
    case 0x26: return XK_Up;
    case 0x27: return XK_Right;
    case 0x28: return XK_Down;
    case 0x2D: return XK_Insert;
    case 0x2E: return XK_Delete;
    default: return 0;
    }
}

unsigned int MaskOfModifiers(uint32_t modifiers)
{
    return ((modifiers & kModAlt) ? Mod1Mask : 0u) | ((modifiers & kModCtrl) ? ControlMask : 0u) |
           ((modifiers & kModShift) ? ShiftMask : 0u);
}

std::vector<unsigned int> GrabMasks(unsigned int base, unsigned int numLockMask)
{
    // A passive grab matches the modifier state exactly. Ctrl (0x4) with NumLock on 0x10 needs
    // 0x4, 0x6, 0x14 and 0x16.
    std::vector<unsigned int> masks{base, base | LockMask};
    if (numLockMask != 0) {
        masks.push_back(base | numLockMask);
        masks.push_back(base | numLockMask | LockMask);
    }
    return masks;
}

CKeyGrab::CKeyGrab(void* display) : m_display(display)
{
    // Without a display the mask stays 0 and Grab refuses every key, so m_grabs stays empty and
    // Release never meets a null display.
    if (m_display)
        m_numLockMask = NumLockMaskOf(static_cast<Display*>(m_display));
}

CKeyGrab::~CKeyGrab() { UngrabAll(); }

bool CKeyGrab::Grab(int32_t id, uint32_t modifiers, int32_t virtualKey)
{
    // The old key of this id goes first, so a Grab that fails leaves the id without a key.
    Ungrab(id);
    auto* display = static_cast<Display*>(m_display);
    const KeySym symbol = KeySymOfVirtualKey(virtualKey);
    if (!display || symbol == 0)
        return false;
    const KeyCode keycode = XKeysymToKeycode(display, symbol);
    if (keycode == 0)
        return false;
    const Grabbed grabbed{keycode, MaskOfModifiers(modifiers)};
    const Window root = DefaultRootWindow(display);
    // The errors of the grab arrive asynchronously: catch them in a sync.
    XSync(display, False);
    // Cleared after the sync, which has delivered errors of earlier requests to the handler they
    // belong to.
    g_grabFailed = false;
    XErrorHandler previous = XSetErrorHandler(OnGrabError);
    for (unsigned int mask : GrabMasks(grabbed.mask, m_numLockMask))
        XGrabKey(display, keycode, mask, root, True, GrabModeAsync, GrabModeAsync);
    // Waits until the server has dealt with all the grabs, so that a BadAccess arrives while
    // OnGrabError is still installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (g_grabFailed) {
        // Some of the masks may have been granted before one was refused, so all of them are
        // released.
        Release(grabbed);
        return false;
    }
    m_grabs[id] = grabbed;
    return true;
}

void CKeyGrab::Release(const Grabbed& grabbed)
{
    auto* display = static_cast<Display*>(m_display);
    const Window root = DefaultRootWindow(display);
    // Same bracket as in Grab: older errors reach the old handler, and those of the ungrabs are
    // swallowed.
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(OnGrabError);
    for (unsigned int mask : GrabMasks(grabbed.mask, m_numLockMask))
        XUngrabKey(display, grabbed.keycode, mask, root);
    XSync(display, False);
    XSetErrorHandler(previous);
}

void CKeyGrab::Ungrab(int32_t id)
{
    const auto it = m_grabs.find(id);
    if (it == m_grabs.end())
        return;
    Release(it->second);
    m_grabs.erase(it);
}

void CKeyGrab::UngrabAll()
{
    // Ungrab erases the entry, so begin() is taken anew each round and the loop ends.
    while (!m_grabs.empty())
        Ungrab(m_grabs.begin()->first);
}

int32_t CKeyGrab::HotKeyOf(const void* xevent) const
{
    const auto* event = static_cast<const XEvent*>(xevent);
    if (!event || event->type != KeyPress)
        return -1;
    const XKeyEvent& key = event->xkey;
    for (const auto& [id, grabbed] : m_grabs) {
        // Ctrl+C with NumLock on 0x10 arrives with state 0x14; masked it is 0x4 and equals the
        // stored mask.
        if (key.keycode == grabbed.keycode && (key.state & kModifierMask) == grabbed.mask)
            return id;
    }
    return -1;
}

} // namespace platform::x11

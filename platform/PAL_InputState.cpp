/*
 * Keeps the virtual-key state that the message pump builds from SDL events, and the platform input
 * source that the devices read by default. FeedInputEvent turns each key or mouse-button event
 * into a virtual-key code, through the letter block, the scancode table or the button switch, and
 * SetKey stores it in one shared 256-byte array. PlatformInputSource copies that array for
 * keyboard reads, but asks SDL at call time for the lock toggles, the cursor and window geometry.
 * Every call that needs video returns a default while the video subsystem is down. GetInputSource
 * hands out a replacement set with SetInputSource, or else this platform source.
 */
#include "PAL_InputState.h"

#include "PAL_SDLSupport.h"

#include <cstring>

namespace PAL
{
namespace
{
// As a namespace-scope array it starts zeroed, so every key begins up. Only SetKey writes it, and
// each byte holds either 0 or KeyDownBit.
uint8_t g_Keys[256];

// Scancode (the key's place on the keyboard) to virtual-key code, by the US
// layout's key names. Keys without an entry stay 0 and are not tracked.
struct ScancodeEntry
{
    SDL_Scancode scancode;
    uint8_t virtualKey;
};

// Searched from the top on every key event. Several scancodes share one code, such as the two
// Return keys and keypad Enter, and they all write the same byte.
const ScancodeEntry ScancodeTable[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},
    {SDL_SCANCODE_CLEAR, 0x0C},
    {SDL_SCANCODE_KP_CLEAR, 0x0C},
    {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_RETURN2, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},
    {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_LANG1, 0x15},
    {SDL_SCANCODE_LANG2, 0x19},
    {SDL_SCANCODE_ESCAPE, 0x1B},
    {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_SELECT, 0x29},
    {SDL_SCANCODE_EXECUTE, 0x2B},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_HELP, 0x2F},
    {SDL_SCANCODE_0, 0x30},
    {SDL_SCANCODE_1, 0x31},
    {SDL_SCANCODE_2, 0x32},
    {SDL_SCANCODE_3, 0x33},
    {SDL_SCANCODE_4, 0x34},
    {SDL_SCANCODE_5, 0x35},
    {SDL_SCANCODE_6, 0x36},
    {SDL_SCANCODE_7, 0x37},
    {SDL_SCANCODE_8, 0x38},
    {SDL_SCANCODE_9, 0x39},
    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_SLEEP, 0x5F},
    {SDL_SCANCODE_KP_0, 0x60},
    {SDL_SCANCODE_KP_1, 0x61},
    {SDL_SCANCODE_KP_2, 0x62},
    {SDL_SCANCODE_KP_3, 0x63},
    {SDL_SCANCODE_KP_4, 0x64},
    {SDL_SCANCODE_KP_5, 0x65},
    {SDL_SCANCODE_KP_6, 0x66},
    {SDL_SCANCODE_KP_7, 0x67},
    {SDL_SCANCODE_KP_8, 0x68},
    {SDL_SCANCODE_KP_9, 0x69},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_COMMA, 0x6C},
    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DECIMAL, 0x6E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_F1, 0x70},
    {SDL_SCANCODE_F2, 0x71},
    {SDL_SCANCODE_F3, 0x72},
    {SDL_SCANCODE_F4, 0x73},
    {SDL_SCANCODE_F5, 0x74},
    {SDL_SCANCODE_F6, 0x75},
    {SDL_SCANCODE_F7, 0x76},
    {SDL_SCANCODE_F8, 0x77},
    {SDL_SCANCODE_F9, 0x78},
    {SDL_SCANCODE_F10, 0x79},
    {SDL_SCANCODE_F11, 0x7A},
    {SDL_SCANCODE_F12, 0x7B},
    {SDL_SCANCODE_F13, 0x7C},
    {SDL_SCANCODE_F14, 0x7D},
    {SDL_SCANCODE_F15, 0x7E},
    {SDL_SCANCODE_F16, 0x7F},
    {SDL_SCANCODE_F17, 0x80},
    {SDL_SCANCODE_F18, 0x81},
    {SDL_SCANCODE_F19, 0x82},
    {SDL_SCANCODE_F20, 0x83},
    {SDL_SCANCODE_F21, 0x84},
    {SDL_SCANCODE_F22, 0x85},
    {SDL_SCANCODE_F23, 0x86},
    {SDL_SCANCODE_F24, 0x87},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_LSHIFT, 0xA0},
    {SDL_SCANCODE_RSHIFT, 0xA1},
    {SDL_SCANCODE_LCTRL, 0xA2},
    {SDL_SCANCODE_RCTRL, 0xA3},
    {SDL_SCANCODE_LALT, 0xA4},
    {SDL_SCANCODE_RALT, 0xA5},
    {SDL_SCANCODE_AC_BACK, 0xA6},
    {SDL_SCANCODE_AC_FORWARD, 0xA7},
    {SDL_SCANCODE_AC_REFRESH, 0xA8},
    {SDL_SCANCODE_AC_STOP, 0xA9},
    {SDL_SCANCODE_AC_SEARCH, 0xAA},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xAB},
    {SDL_SCANCODE_AC_HOME, 0xAC},
    {SDL_SCANCODE_MUTE, 0xAD},
    {SDL_SCANCODE_AUDIOMUTE, 0xAD},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xAF},
    {SDL_SCANCODE_AUDIONEXT, 0xB0},
    {SDL_SCANCODE_AUDIOPREV, 0xB1},
    {SDL_SCANCODE_AUDIOSTOP, 0xB2},
    {SDL_SCANCODE_AUDIOPLAY, 0xB3},
    {SDL_SCANCODE_MAIL, 0xB4},
    {SDL_SCANCODE_MEDIASELECT, 0xB5},
    {SDL_SCANCODE_COMPUTER, 0xB6},
    {SDL_SCANCODE_CALCULATOR, 0xB7},
    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
    {SDL_SCANCODE_CRSEL, 0xF7},
    {SDL_SCANCODE_EXSEL, 0xF8},
};

// Letters run in one block on both sides.
uint8_t ToVirtualKey(SDL_Scancode scancode)
{
    // For example, SDL_SCANCODE_C lies two places after SDL_SCANCODE_A, so it gives 0x41 + 2 =
    // 0x43.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<uint8_t>(0x41 + (scancode - SDL_SCANCODE_A));
    // The first matching entry wins. A result of 0 marks an untracked key, and FeedInputEvent
    // skips it, so byte 0 of the array is never written from here.
    for (const ScancodeEntry& entry : ScancodeTable)
        if (entry.scancode == scancode)
            return entry.virtualKey;
    return 0;
}

// Any other SDL button number gives 0 and leaves the array unchanged.
uint8_t ButtonVirtualKey(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT: return VK_LeftButton;
    case SDL_BUTTON_RIGHT: return VK_RightButton;
    case SDL_BUTTON_MIDDLE: return VK_MiddleButton;
    case SDL_BUTTON_X1: return VK_XButton1;
    case SDL_BUTTON_X2: return VK_XButton2;
    default: return 0;
    }
}

// The side-less modifiers are rebuilt after every write, including writes for unrelated keys, so
// they never go stale. Example: left Shift goes down, then right Shift goes down, then left Shift
// comes up; VK_Shift stays 0x80 because VK_RightShift still holds KeyDownBit.
void SetKey(uint8_t virtualKey, bool down)
{
    g_Keys[virtualKey] = down ? KeyDownBit : 0;
    // The side-less modifier codes are down while either side is.
    g_Keys[VK_Shift] = g_Keys[VK_LeftShift] | g_Keys[VK_RightShift];
    g_Keys[VK_Control] = g_Keys[VK_LeftControl] | g_Keys[VK_RightControl];
    g_Keys[VK_Alt] = g_Keys[VK_LeftAlt] | g_Keys[VK_RightAlt];
}

// The reverse of ButtonVirtualKey, from virtual-key code to SDL button mask. Any other code gives
// 0.
Uint32 SdlButtonMask(int32_t virtualKey)
{
    switch (virtualKey)
    {
    case VK_LeftButton: return SDL_BUTTON_LMASK;
    case VK_RightButton: return SDL_BUTTON_RMASK;
    case VK_MiddleButton: return SDL_BUTTON_MMASK;
    case VK_XButton1: return SDL_BUTTON_X1MASK;
    case VK_XButton2: return SDL_BUTTON_X2MASK;
    default: return 0;
    }
}

// Keyboard reads come from the array the pump keeps; everything else is queried from SDL when
// asked.
class PlatformInputSource : public InputSource
{
public:
    // The caller's array must hold 256 bytes, since the whole array is copied.
    void GetKeyboardState(uint8_t keys[256]) override { std::memcpy(keys, g_Keys, sizeof(g_Keys)); }
    bool IsCapsLockOn() override { return (SDL_GetModState() & KMOD_CAPS) != 0; }
    bool IsNumLockOn() override { return (SDL_GetModState() & KMOD_NUM) != 0; }

    bool IsMouseButtonDown(int32_t virtualKey) override
    {
        // Returning early on a zero mask also means g_Keys is only ever indexed by the five button
        // codes here, whatever int32_t the caller passes.
        Uint32 mask = SdlButtonMask(virtualKey);
        if (!mask)
            return false;
        // A press the pump has seen and not yet seen released counts, and so
        // does a button the window system reports down outside the window.
        if (g_Keys[virtualKey] & KeyDownBit)
            return true;
        // Without video only the pump's record counts, because the global mouse state is not read.
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return false;
        return (SDL_GetGlobalMouseState(nullptr, nullptr) & mask) != 0;
    }

    void GetCursorPosition(int32_t& x, int32_t& y) override
    {
        // Zeroed first, so the caller gets 0, 0 when video is not initialised.
        x = 0;
        y = 0;
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return;
        int screenX = 0;
        int screenY = 0;
        SDL_GetGlobalMouseState(&screenX, &screenY);
        x = screenX;
        y = screenY;
    }

    void SetCursorPosition(int32_t x, int32_t y) override
    {
        // Does nothing before the video subsystem is up.
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_WarpMouseGlobal(x, y);
    }

    void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    // SDL_QUERY only reads the current state and does not change it.
    bool IsCursorVisible() override { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

    bool GetClientArea(WindowHandle window, int32_t& left, int32_t& top, int32_t& width, int32_t& height) override
    {
        // The handle is checked before any SDL call, so the outputs stay untouched when it is no
        // live window.
        if (!Window::FromHandle(window))
            return false;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        left = x;
        top = y;
        width = w;
        height = h;
        return true;
    }
};

PlatformInputSource g_PlatformSource;
// Null selects g_PlatformSource. The pointer is only held, never deleted.
InputSource* g_Source = nullptr;
} // namespace

InputSource& GetInputSource()
{
    return g_Source ? *g_Source : g_PlatformSource;
}

InputSource* SetInputSource(InputSource* source)
{
    // The previous source is returned to the caller, who keeps its ownership.
    InputSource* previous = g_Source;
    g_Source = source;
    return previous;
}

const uint8_t* GetVirtualKeyArray()
{
    // Always the pump's own array, even while a replacement source is set.
    return g_Keys;
}

namespace Internal
{
// The pump calls this for every event it dequeues. Only key and mouse-button events change the
// array, and a held key's repeated SDL_KEYDOWN just sets the same byte again.
void FeedInputEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (uint8_t virtualKey = ToVirtualKey(event.key.keysym.scancode))
            SetKey(virtualKey, event.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (uint8_t virtualKey = ButtonVirtualKey(event.button.button))
            SetKey(virtualKey, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    default:
        break;
    }
}
} // namespace Internal
} // namespace PAL

/*
 * Tracks three mouse buttons and a cursor position stored in screen pixels, either polled from the
 * platform (local mode) or taken from a 28-byte MouseState a remote player sends (network mode).
 * Queries of a local mouse convert the position into bottom-left client pixels of its window
 * through the platform's client area, while a network mouse answers from the snapshot SetState
 * stored. Update records the move since the previous sample and lists button records that changed,
 * for GetChanges and ApplyChanges in replays. After construction or Reset, polling is held off
 * until the mouse is idle, tested through a remembered position shared by every mouse.
 */
#include "Input_MouseImp.h"

#include "PAL_InputState.h"

#include <algorithm>
#include <cstring>

namespace Input
{
namespace
{
// A plain pointer set by CreateMouse and cleared by the destructor; a second local mouse replaces
// the first one here.
Mouse* g_Mouse = nullptr;

// The idle test's remembered cursor position, shared by every mouse.
bool g_IdleHasPosition = false;
// Because this is shared, two mice waiting at once each compare against the position that
// whichever of them tested last stored.
int32_t g_IdleX = 0;
int32_t g_IdleY = 0;

// Virtual-key codes of buttons 0 (left), 1 (middle), 2 (right).
const int32_t ButtonVirtualKeys[MouseButtonCount] = {PAL::VK_LeftButton, PAL::VK_MiddleButton,
                                                     PAL::VK_RightButton};

// Little-endian on any host: -2 gives 254, 255, 255, 255, and ReadInt32 turns those back into -2.
void WriteInt32(uint8_t* bytes, int32_t value)
{
    uint32_t bits = static_cast<uint32_t>(value);
    bytes[0] = static_cast<uint8_t>(bits);
    bytes[1] = static_cast<uint8_t>(bits >> 8);
    bytes[2] = static_cast<uint8_t>(bits >> 16);
    bytes[3] = static_cast<uint8_t>(bits >> 24);
}

int32_t ReadInt32(const uint8_t* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}
} // namespace

void MouseState::Write(uint8_t* bytes) const
{
    // Zeroing first keeps the unused bytes 15 and 27 at zero; button i starts at i times the size
    // of KeyRecord.
    std::memset(bytes, 0, Size);
    for (int32_t i = 0; i < MouseButtonCount; ++i)
        std::memcpy(bytes + i * sizeof(KeyRecord), &buttons[i], sizeof(KeyRecord));
    WriteInt32(bytes + 16, x);
    WriteInt32(bytes + 20, y);
    bytes[24] = inWindow;
    bytes[25] = moved;
    bytes[26] = cursorVisible;
}

MouseState MouseState::Read(const uint8_t* bytes)
{
    MouseState state;
    for (int32_t i = 0; i < MouseButtonCount; ++i)
        std::memcpy(&state.buttons[i], bytes + i * sizeof(KeyRecord), sizeof(KeyRecord));
    state.x = ReadInt32(bytes + 16);
    state.y = ReadInt32(bytes + 20);
    state.inWindow = bytes[24];
    state.moved = bytes[25];
    state.cursorVisible = bytes[26];
    return state;
}

MouseImp::MouseImp(int32_t mode)
    : m_Mode(mode), m_PreviousX(0), m_PreviousY(0), m_Window(nullptr), m_WaitForRelease(1), m_Moved(0), m_X(0),
      m_Y(0)
{
    std::memset(&m_Snapshot, 0, sizeof(m_Snapshot));
    std::memset(m_Buttons, 0, sizeof(m_Buttons));
    std::memset(m_StateBytes, 0, sizeof(m_StateBytes));
    // Sampling the cursor now, and copying it into the previous position, keeps the first Update
    // from reporting a move from (0, 0).
    PAL::GetInputSource().GetCursorPosition(m_X, m_Y);
    m_PreviousX = m_X;
    m_PreviousY = m_Y;
}

MouseImp::~MouseImp()
{
    // The global slot holds no reference; do not leave it dangling.
    if (g_Mouse == this)
        g_Mouse = nullptr;
}

void MouseImp::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "MouseImp");
}

bool MouseImp::IsActive() const
{
    // The position is not resampled while waiting: only SetPosition moves it.
    bool moved = g_IdleHasPosition && (g_IdleX != m_X || g_IdleY != m_Y);
    // The very first test only stores the position and reports no move; the position is stored
    // even when a move is reported.
    g_IdleHasPosition = true;
    g_IdleX = m_X;
    g_IdleY = m_Y;
    if (moved)
        return true;
    PAL::InputSource& source = PAL::GetInputSource();
    // Buttons are read from the platform directly, because m_Buttons stays frozen while waiting.
    for (int32_t button = 0; button < MouseButtonCount; ++button)
        if (source.IsMouseButtonDown(ButtonVirtualKeys[button]))
            return true;
    return false;
}

void MouseImp::Update()
{
    if (m_Mode != LocalMode)
        return;
    // While waiting, each update that sees a move or a held button returns before resampling,
    // leaving position, records and lists as they were.
    if (m_WaitForRelease)
    {
        if (IsActive())
            return;
        m_WaitForRelease = 0;
    }

    m_ChangedButtons.clear();
    m_ChangedRecords.clear();

    PAL::InputSource& source = PAL::GetInputSource();
    source.GetCursorPosition(m_X, m_Y);
    // Compares with the previous update's sample: (100, 200) then (103, 200) gives 1, and the new
    // sample then becomes the previous one.
    m_Moved = (m_X != m_PreviousX || m_Y != m_PreviousY) ? 1 : 0;
    m_PreviousX = m_X;
    m_PreviousY = m_Y;

    bool down[MouseButtonCount];
    for (int32_t button = 0; button < MouseButtonCount; ++button)
        down[button] = source.IsMouseButtonDown(ButtonVirtualKeys[button]);
    for (int32_t button = 0; button < MouseButtonCount; ++button)
    {
        if (UpdateKeyRecord(m_Buttons[button], down[button]))
        {
            m_ChangedButtons.push_back(static_cast<uint8_t>(button));
            m_ChangedRecords.push_back(m_Buttons[button]);
        }
    }
}

bool MouseImp::ToClient(int64_t& x, int64_t& y, int32_t& width, int32_t& height) const
{
    if (!m_Window)
        return false;
    int32_t left = 0;
    int32_t top = 0;
    if (!PAL::GetInputSource().GetClientArea(m_Window, left, top, width, height))
        return false;
    // Offsets from the client area's top-left corner, with y growing downward; 64 bits keep the
    // subtraction in range for any stored position.
    x = int64_t(m_X) - left;
    y = int64_t(m_Y) - top;
    return true;
}

void MouseImp::SetPosition(int32_t x, int32_t y)
{
    // Network mice never get a window, because SetWindow ignores them, so this returns at once for
    // them.
    if (!m_Window)
        return;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    PAL::InputSource& source = PAL::GetInputSource();
    if (!source.GetClientArea(m_Window, left, top, width, height))
        return;
    const int32_t screenX = left + x;
    // Flips y to top-down: with top 100 and height 480, y 0 (the bottom row) goes to screen y 579.
    // m_X and m_Y take the new point at once, but the previous position stays, so the next Update
    // compares against the old sample.
    const int32_t screenY = top + (height - y - 1);
    source.SetCursorPosition(screenX, screenY);
    m_X = screenX;
    m_Y = screenY;
}

void MouseImp::GetPositionXY(int32_t& x, int32_t& y) const
{
    if (m_Mode != LocalMode)
    {
        // A network mouse reports the snapshot's position as it was sent, with no clamping.
        x = m_Snapshot.x;
        y = m_Snapshot.y;
        return;
    }
    int64_t clientX = 0;
    int64_t clientY = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (!ToClient(clientX, clientY, width, height))
    {
        x = 0;
        y = 0;
        return;
    }
    // Lower bounds last, so that an empty client area gives 0.
    const int64_t right = int64_t(width) - 1;
    const int64_t bottom = int64_t(height) - 1;
    x = int32_t(std::max<int64_t>(0, std::min(clientX, right)));
    // Flips and clamps: with height 480, client y 0 (the top row) gives 479, client y 500 (below
    // the window) gives -21 and so 0, and client y -10 gives 489, which is cut to 479.
    y = int32_t(std::max<int64_t>(0, std::min(bottom - clientY, bottom)));
}

Math::Vector2D MouseImp::GetPosition() const
{
    int32_t x = 0;
    int32_t y = 0;
    GetPositionXY(x, y);
    // Each of these accessors runs the whole conversion again, including a new client-area query.
    return Math::Vector2D(static_cast<float>(x), static_cast<float>(y));
}

int32_t MouseImp::GetPositionX() const
{
    int32_t x = 0;
    int32_t y = 0;
    GetPositionXY(x, y);
    return x;
}

int32_t MouseImp::GetPositionY() const
{
    int32_t x = 0;
    int32_t y = 0;
    GetPositionXY(x, y);
    return y;
}

bool MouseImp::IsInWindow() const
{
    if (m_Mode != LocalMode)
        return m_Snapshot.inWindow != 0;
    int64_t clientX = 0;
    int64_t clientY = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (!ToClient(clientX, clientY, width, height))
        return false;
    // Tests the unclamped top-down offsets, so a point with x equal to width, one pixel past the
    // right edge, is outside.
    return clientX >= 0 && clientX < width && clientY >= 0 && clientY < height;
}

const KeyRecord* MouseImp::FindButton(int32_t button) const
{
    return (button >= 0 && button < MouseButtonCount) ? &m_Buttons[button] : nullptr;
}

bool MouseImp::IsPressed(int32_t button) const
{
    const KeyRecord* record = FindButton(button);
    return record && record->held;
}

bool MouseImp::IsTriggered(int32_t button) const
{
    const KeyRecord* record = FindButton(button);
    return record && record->triggered;
}

bool MouseImp::IsDown(int32_t button) const
{
    const KeyRecord* record = FindButton(button);
    return record && record->downEvent;
}

bool MouseImp::IsUp(int32_t button) const
{
    const KeyRecord* record = FindButton(button);
    return record && record->released;
}

void MouseImp::SetCursorVisible(bool visible)
{
    if (m_Mode != LocalMode)
        return;
    PAL::GetInputSource().SetCursorVisible(visible);
}

bool MouseImp::IsCursorVisible() const
{
    if (m_Mode != LocalMode)
        return m_Snapshot.cursorVisible != 0;
    return PAL::GetInputSource().IsCursorVisible();
}

void MouseImp::SetWindow(PAL::WindowHandle window)
{
    if (m_Mode == LocalMode)
        m_Window = window;
}

PAL::WindowHandle MouseImp::GetWindow() const
{
    return m_Mode == LocalMode ? m_Window : nullptr;
}

void MouseImp::Reset()
{
    // A network mouse keeps its buttons and snapshot until the next SetState.
    if (m_Mode != LocalMode)
        return;
    m_Moved = 0;
    // Resampling here makes the idle test and the first Update after the wait start from the
    // position at reset.
    PAL::GetInputSource().GetCursorPosition(m_X, m_Y);
    m_PreviousX = m_X;
    m_PreviousY = m_Y;
    std::memset(m_Buttons, 0, sizeof(m_Buttons));
    // Updates list nothing while waiting, so the last lists must not outlive
    // the reset (a replay would record buttons the device no longer holds).
    m_ChangedButtons.clear();
    m_ChangedRecords.clear();
    m_WaitForRelease = 1;
}

void MouseImp::SetState(const void* data, uint32_t size)
{
    // Any payload other than exactly 28 bytes is dropped whole, keeping the previous snapshot.
    if (m_Mode != NetworkMode || !data || size != MouseState::Size)
        return;
    m_Snapshot = MouseState::Read(static_cast<const uint8_t*>(data));
    // Position, in-window and cursor visibility stay in m_Snapshot, where a network mouse's
    // queries read them; m_X and m_Y are left as they were.
    m_Moved = m_Snapshot.moved;
    std::memcpy(m_Buttons, m_Snapshot.buttons, sizeof(m_Buttons));
}

void MouseImp::GetState(const void*& data, uint32_t& size)
{
    data = nullptr;
    size = 0;
    if (m_Mode != LocalMode)
        return;
    // Every field is refreshed before packing. The position written is the clamped bottom-left
    // client position, not the screen position in m_X and m_Y, and the bytes live in this mouse,
    // so each mouse has its own buffer.
    std::memcpy(m_Snapshot.buttons, m_Buttons, sizeof(m_Buttons));
    m_Snapshot.cursorVisible = IsCursorVisible() ? 1 : 0;
    m_Snapshot.inWindow = IsInWindow() ? 1 : 0;
    m_Snapshot.moved = m_Moved;
    GetPositionXY(m_Snapshot.x, m_Snapshot.y);
    m_Snapshot.Write(m_StateBytes);
    data = m_StateBytes;
    size = MouseState::Size;
}

bool MouseImp::GetChanges(MouseChangeHeader& header, KeyCodeVector& buttons, KeyRecordVector& records) const
{
    // The header and both lists are written on every call, even when the result is false; x and y
    // here are screen pixels.
    header.previousX = m_PreviousX;
    header.previousY = m_PreviousY;
    header.moved = m_Moved;
    header.x = m_X;
    header.y = m_Y;
    buttons = m_ChangedButtons;
    records = m_ChangedRecords;
    if (m_ChangedButtons.empty())
        return m_Moved != 0;
    return true;
}

void MouseImp::ApplyChanges(const MouseChangeHeader& header, const KeyCodeVector& buttons,
                            const KeyRecordVector& records)
{
    m_X = header.x;
    m_Y = header.y;
    // Moved comes from this mouse's own previous position, not from the header: previous (10, 10)
    // and header (10, 12) give 1. The header's previous fields are not read.
    m_Moved = (m_X != m_PreviousX || m_Y != m_PreviousY) ? 1 : 0;
    m_PreviousX = m_X;
    m_PreviousY = m_Y;
    std::memset(m_Buttons, 0, sizeof(m_Buttons));
    // Lists from a replay file may disagree in length or name buttons the
    // mouse does not have: use the pairs both hold, for buttons 0 to 2.
    const std::size_t count = std::min(buttons.size(), records.size());
    for (std::size_t i = 0; i < count; ++i)
        if (buttons[i] < MouseButtonCount)
            m_Buttons[buttons[i]] = records[i];
}

Core::SmartPointer<Mouse> CreateMouse()
{
    MouseImp* mouse = LUMORA_NEW MouseImp(MouseImp::LocalMode);
    g_Mouse = mouse;
    return Core::SmartPointer<Mouse>(mouse);
}

Core::SmartPointer<Mouse> CreateNetworkMouse()
{
    return Core::SmartPointer<Mouse>(LUMORA_NEW MouseImp(MouseImp::NetworkMode));
}

Mouse* GetMouse()
{
    return g_Mouse;
}
} // namespace Input

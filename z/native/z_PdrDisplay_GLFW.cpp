/*
 * Implements a GLFW display: window operations, cursor shapes, and the translation of GLFW input
 * callbacks into the display's pointer, scroll, key, text and drop events. The window comes from
 * the render device's context through its "window" property, and each static callback finds its
 * display through the window's user pointer set in InstallCallbacks. Some window calls go through
 * the calls pointer, which SetWindowCalls can replace. Double-click state lives in file-wide
 * ClickMemory objects shared by every display, and only the display numbered 1 gets a swap
 * interval of 1.
 */
#include "z_PdrDisplay.h"

#include "z_File.h"
#include "z_GUI.h"
#include "z_PdrWindowCalls.h"
#include "z_RenderContext.h"
#include "z_RenderDevice.h"

#include <GLFW/glfw3.h>
#include <Poco/Exception.h>
#include <Poco/Types.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

namespace z
{

// ---- The real calls ----

void PdrWindowCalls::SwapInterval(int interval)
{
    glfwSwapInterval(interval);
}

void PdrWindowCalls::SetWindowTitle(GLFWwindow* window, const std::string& title)
{
    glfwSetWindowTitle(window, title.c_str());
}

void PdrWindowCalls::SetWindowSizeLimits(GLFWwindow* window, int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    glfwSetWindowSizeLimits(window, minWidth, minHeight, maxWidth, maxHeight);
}

void PdrWindowCalls::SetCursor(GLFWwindow* window, GLFWcursor* cursor)
{
    glfwSetCursor(window, cursor);
}

int PdrWindowCalls::GetKey(GLFWwindow* window, int key)
{
    return glfwGetKey(window, key);
}

void PdrWindowCalls::GetCursorPos(GLFWwindow* window, double& x, double& y)
{
    glfwGetCursorPos(window, &x, &y);
}

double PdrWindowCalls::GetTime()
{
    // Seconds since GLFW started; ClickMemory's thresholds are in these seconds.
    return glfwGetTime();
}

namespace
{

PdrWindowCalls realCalls;
// Every PdrWindowCalls use goes through this pointer; SetWindowCalls with null restores realCalls.
PdrWindowCalls* calls = &realCalls;

// Where the last press, release or touch end was, for double-click recognition. Shared by all
// buttons and all displays; taken at its first use, so the first click compares against itself.
struct ClickMemory
{
    bool used = false;
    double time = 0.0;
    float x = 0.0f;
    float y = 0.0f;

    // True when this click is the second of a pair; remembers it either way.
    bool IsSecond(double now, float px, float py, float maxDistance)
    {
        if (!used)
        {
            used = true;
            time = now;
            x = px;
            y = py;
        }
        const double dt = now - time;
        const float d = std::hypot(px - x, py - y);
        time = now;
        x = px;
        y = py;
        // Example: presses at 1.000 s and 1.300 s, 2 px apart, give dt 0.3 and d 2, so the second
        // counts at maxDistance 3; a third at 1.500 s compares with 1.300 s. The 0.001 s lower
        // bound rejects the first use, where dt is 0.
        return dt > 0.001 && dt < 0.5 && d < maxDistance;
    }
};

ClickMemory pressMemory;
ClickMemory releaseMemory;
ClickMemory touchEndMemory;

PdrDisplay* DisplayOf(GLFWwindow* window)
{
    return static_cast<PdrDisplay*>(glfwGetWindowUserPointer(window));
}

// Bit of pressedButtons and the record's button, by GLFW button (0 left, 1 right, 2 middle).
struct ButtonMapping
{
    std::uint64_t mask;
    std::int32_t button;
};
// Indexed by GLFW button number; the masks put left in bit 0, middle in bit 1 and right in bit 2,
// so GLFW's right button (1) sets bit 2.
constexpr ButtonMapping kButtons[] = {
    {1, PointerButton::LEFT},
    {4, PointerButton::RIGHT},
    {2, PointerButton::MIDDLE},
};
// The count must match the 0 to 2 range check in MouseButtonCallback, which indexes this table.
static_assert(sizeof(kButtons) / sizeof(kButtons[0]) == 3);

// Without Num Lock the keypad navigates.
int MapKeypadKey(int key)
{
    // Used only when Num Lock is off; keypad 5, 0 and the operator keys pass through unchanged.
    switch (key)
    {
    case GLFW_KEY_KP_1:
        return GLFW_KEY_END;
    case GLFW_KEY_KP_2:
        return GLFW_KEY_DOWN;
    case GLFW_KEY_KP_3:
        return GLFW_KEY_PAGE_DOWN;
    case GLFW_KEY_KP_4:
        return GLFW_KEY_LEFT;
    case GLFW_KEY_KP_6:
        return GLFW_KEY_RIGHT;
    case GLFW_KEY_KP_7:
        return GLFW_KEY_HOME;
    case GLFW_KEY_KP_8:
        return GLFW_KEY_UP;
    case GLFW_KEY_KP_9:
        return GLFW_KEY_PAGE_UP;
    case GLFW_KEY_KP_DECIMAL:
        return GLFW_KEY_DELETE;
    default:
        return key;
    }
}

// Empty for values that are no Unicode scalar (surrogates, above U+10FFFF).
std::string EncodeUTF8(unsigned int c)
{
    std::string out;
    // Example: U+00E9 gives 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9, two bytes.
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // Surrogates return the still empty string, so CharModsCallback sends no text.
        if (c >= 0xD800 && c <= 0xDFFF)
            return out;
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c <= 0x10FFFF)
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// GLFW 3.3 has no diagonal resize cursors: 16 x 16 double arrows, black on a white rim.
GLFWcursor* CreateDiagonalCursor(bool nwse)
{
    constexpr int kSize = 16;
    auto inShape = [](int x, int y) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize)
            return false;
        // The shaft is the diagonal x == y widened to three pixels between x 2 and 13; the heads
        // are the corner triangles with x + y at most 8 and at least 22.
        const bool shaft = std::abs(x - y) <= 1 && x >= 2 && x <= 13;
        const bool headTopLeft = x >= 1 && y >= 1 && x + y <= 8;
        const bool headBottomRight = x <= 14 && y <= 14 && x + y >= 22;
        return shaft || headTopLeft || headBottomRight;
    };
    unsigned char pixels[kSize * kSize * 4] = {};
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            // For the NESW cursor the shape is mirrored by reading it at kSize - 1 - x.
            const int sx = nwse ? x : kSize - 1 - x;
            unsigned char* p = pixels + (y * kSize + x) * 4;
            // The buffer starts all zero, transparent; shape pixels get only alpha, so they are
            // opaque black.
            if (inShape(sx, y))
            {
                p[3] = 255;
                continue;
            }
            bool rim = false;
            // A pixel outside the shape with any of its eight neighbours inside becomes opaque
            // white; out-of-range neighbours are rejected by inShape's bounds check.
            for (int dy = -1; dy <= 1 && !rim; ++dy)
                for (int dx = -1; dx <= 1 && !rim; ++dx)
                    rim = inShape(sx + dx, y + dy);
            if (rim)
                p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    GLFWimage image{kSize, kSize, pixels};
    // The hot spot is the centre pixel, (8, 8).
    return glfwCreateCursor(&image, kSize / 2, kSize / 2);
}

GLFWcursor* CreateCursor(int shape)
{
    // Unlisted shapes return null, which glfwSetCursor treats as the default arrow; all three hand
    // shapes share GLFW's hand cursor.
    switch (shape)
    {
    case CursorShape::CROSSHAIR:
        return glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR);
    case CursorShape::IBEAM:
        return glfwCreateStandardCursor(GLFW_IBEAM_CURSOR);
    case CursorShape::HAND:
    case CursorShape::HAND_GRAB:
    case CursorShape::HAND_POINT:
        return glfwCreateStandardCursor(GLFW_HAND_CURSOR);
    case CursorShape::RESIZE_H:
        return glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR);
    case CursorShape::RESIZE_V:
        return glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR);
    case CursorShape::DIAGONAL_NWSE:
        return CreateDiagonalCursor(true);
    case CursorShape::DIAGONAL_NESW:
        return CreateDiagonalCursor(false);
    default:
        return nullptr;
    }
}

bool HasContext(GLFWwindow* window)
{
    // A window made for a no-API back end has no OpenGL context to make current.
    return glfwGetWindowAttrib(window, GLFW_CLIENT_API) != GLFW_NO_API;
}

}

// InstallCallbacks applies it only once it has a size and pixels.
GLFWimage PdrDisplay::windowIcon{0, 0, nullptr};

void PdrDisplay::SetWindowCalls(PdrWindowCalls* replacement)
{
    calls = replacement != nullptr ? replacement : &realCalls;
}

// ---- Lifecycle ----

namespace
{

// Hints stay with GLFW between windows: one back end's profile must not reach the next back
// end's contexts after a renderer switch. A fullscreen window must stay up when it loses the focus.
void PrepareWindowHints()
{
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_AUTO_ICONIFY, GLFW_FALSE);
}

// The current device's context for a new window, asked for with fresh hints.
RenderContext* MakeRenderContext()
{
    PrepareWindowHints();
    RenderDevice* device = RenderDevice::GetInstance(true);
    if (device == nullptr)
        throw Poco::IllegalStateException("No render device for a display");
    RenderContext* context = device->CreateRenderContext({});
    if (context == nullptr)
        throw Poco::IllegalStateException("The render device made no render context");
    return context;
}

}

PdrDisplay::PdrDisplay(int width, int height) : Display(width, height)
{
    // The window comes out of the render context, so the context is made first; it is deleted by
    // hand if TakeWindow throws.
    renderContext = MakeRenderContext();
    redrawNeeded = true;
    try
    {
        TakeWindow();
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws.
        delete renderContext;
        renderContext = nullptr;
        throw;
    }
    // Installed before the moves and resizes below, so any events they cause already find this
    // display through the user pointer.
    InstallCallbacks();
    glfwSetWindowPos(window, windowedPosition.x, windowedPosition.y);
    glfwSetWindowSize(window, windowedSize.width, windowedSize.height);
    calls->SetWindowTitle(window, title);
    calls->SetWindowSizeLimits(window, minimumSize.width, minimumSize.height, maximumSize.width, maximumSize.height);
    SetCurrent(this);
    const int number = ++displayCount;
    // Stored in properties so ResetRenderContext can give the new context the same swap interval.
    properties["displayNumber"] = number;
    // Only the first display waits for the vertical blank; it paces the main loop.
    MakeContextCurrent();
    // The swap interval applies to the current context, hence MakeContextCurrent first.
    calls->SwapInterval(number == 1 ? 1 : 0);
}

PdrDisplay::~PdrDisplay()
{
    // The GUI's buffers are deleted through the context that drew them, then the context goes;
    // whatever was current before comes back unless it was this display's.
    GLFWwindow* previousWindow = glfwGetCurrentContext();
    RenderContext* previousContext = RenderContext::GetCurrent();
    // Kept because renderContext is cleared below and the comparison needs the old pointer.
    RenderContext* own = renderContext;
    MakeContextCurrent();
    DeleteGUI();
    delete renderContext;
    renderContext = nullptr;
    if (previousWindow != nullptr && previousWindow != window)
        glfwMakeContextCurrent(previousWindow);
    if (previousContext != own)
        RenderContext::SetCurrent(previousContext);
}

void PdrDisplay::TakeWindow()
{
    window = nullptr;
    // The handle may be stored as Int64 or any type Poco can convert; a missing or zero handle
    // throws and leaves window null.
    const auto it = renderContext->properties.find("window");
    if (it == renderContext->properties.end())
        throw Poco::IllegalStateException("The render context has no window");
    const Poco::Dynamic::Var& value = it->second;
    const Poco::Int64 handle =
        value.type() == typeid(Poco::Int64) ? value.extract<Poco::Int64>() : value.convert<Poco::Int64>();
    if (handle == 0)
        throw Poco::IllegalStateException("The render context has no window");
    // The handle is the GLFWwindow pointer stored as an integer.
    window = reinterpret_cast<GLFWwindow*>(static_cast<std::intptr_t>(handle));
}

void PdrDisplay::MakeContextCurrent()
{
    // A window without a context is skipped, but the RenderContext still becomes current.
    if (window != nullptr && HasContext(window))
        glfwMakeContextCurrent(window);
    if (renderContext != nullptr)
        RenderContext::SetCurrent(renderContext);
}

void PdrDisplay::InstallCallbacks()
{
    // Every static callback below reads this pointer back through DisplayOf, so it is set before
    // any of them is installed.
    glfwSetWindowUserPointer(window, this);
    if (windowIcon.width > 0 && windowIcon.height > 0 && windowIcon.pixels != nullptr)
        glfwSetWindowIcon(window, 1, &windowIcon);
    glfwSetWindowCloseCallback(window, CloseCallback);
    glfwSetWindowFocusCallback(window, FocusCallback);
    glfwSetWindowSizeCallback(window, SizeCallback);
    glfwSetWindowPosCallback(window, PositionCallback);
    glfwSetWindowIconifyCallback(window, IconifyCallback);
    glfwSetWindowRefreshCallback(window, RefreshCallback);
    glfwSetMouseButtonCallback(window, MouseButtonCallback);
    glfwSetCursorPosCallback(window, CursorPosCallback);
    glfwSetScrollCallback(window, ScrollCallback);
    glfwSetKeyCallback(window, KeyCallback);
    glfwSetCharModsCallback(window, CharModsCallback);
    glfwSetDropCallback(window, DropCallback);
    // Caps Lock and Num Lock in the key callbacks' mods.
    glfwSetInputMode(window, GLFW_LOCK_KEY_MODS, GLFW_TRUE);
}

// ---- Window ----

bool PdrDisplay::IsVisible() const
{
    // No window counts as not visible.
    return window != nullptr && glfwGetWindowAttrib(window, GLFW_VISIBLE) == GLFW_TRUE;
}

void PdrDisplay::Show()
{
    // This display becomes current even when it has no window.
    SetCurrent(this);
    if (window == nullptr)
        return;
    glfwShowWindow(window);
    glfwFocusWindow(window);
}

void PdrDisplay::Hide()
{
    if (window != nullptr)
        glfwHideWindow(window);
}

void PdrDisplay::SetSize(int width, int height)
{
    if (window != nullptr)
        glfwSetWindowSize(window, width, height);
}

void PdrDisplay::SetMinimumSize(int width, int height)
{
    // Stored even without a window, so a window made later by the constructor or
    // ResetRenderContext gets the limit.
    minimumSize = {width, height};
    if (window == nullptr)
        return;
    calls->SetWindowSizeLimits(window, width, height, maximumSize.width, maximumSize.height);
    // Example: size 300x200 and a new minimum of 400x150 resize the window to 400x200.
    SetSize(std::max(width, size.width), std::max(height, size.height));
}

void PdrDisplay::SetMaximumSize(int width, int height)
{
    maximumSize = {width, height};
    if (window == nullptr)
        return;
    calls->SetWindowSizeLimits(window, minimumSize.width, minimumSize.height, width, height);
    // Example: size 800x600 and a new maximum of 640x900 resize the window to 640x600.
    SetSize(std::min(width, size.width), std::min(height, size.height));
}

void PdrDisplay::SetPosition(int x, int y)
{
    if (window == nullptr)
        return;
    // Twice: window managers may place a window once more after its first move.
    glfwSetWindowPos(window, x, y);
    glfwSetWindowPos(window, x, y);
}

void PdrDisplay::SetTitle(const std::string& text)
{
    // An unchanged title makes no window call.
    if (text == title)
        return;
    title = text;
    if (window != nullptr)
        calls->SetWindowTitle(window, title);
}

void PdrDisplay::SetFullscreen(bool on)
{
    if (on == fullscreen)
        return;
    // The flag changes even without a window, though nothing is applied then.
    fullscreen = on;
    if (window == nullptr)
        return;
    if (!on)
    {
        // Back to the remembered windowed rectangle; the refresh rate is ignored when no monitor
        // is given.
        glfwSetWindowMonitor(window, nullptr, windowedPosition.x, windowedPosition.y, windowedSize.width,
                             windowedSize.height, 0);
        return;
    }
    // The monitor under the centre of the windowed rectangle, else the primary one.
    const int cx = windowedPosition.x + windowedSize.width / 2;
    const int cy = windowedPosition.y + windowedSize.height / 2;
    GLFWmonitor* target = nullptr;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count && target == nullptr; ++i)
    {
        int mx = 0;
        int my = 0;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        // Inclusive bounds: a monitor at x 0 and 1920 wide covers x 0 to 1919.
        if (mode != nullptr && mx <= cx && cx <= mx + mode->width - 1 && my <= cy && cy <= my + mode->height - 1)
            target = monitors[i];
    }
    if (target == nullptr)
        target = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = target != nullptr ? glfwGetVideoMode(target) : nullptr;
    if (mode == nullptr)
    {
        // No monitor to fill: stay windowed rather than hand GLFW a null mode.
        fullscreen = false;
        return;
    }
    // The monitor's own size and refresh rate, so the video mode stays as it is.
    glfwSetWindowMonitor(window, target, 0, 0, mode->width, mode->height, mode->refreshRate);
}

void PdrDisplay::ApplyCursor()
{
    if (window == nullptr)
        return;
    const int shape = cursorShape;
    // Cursors are made on first use and kept in cursors; shapes outside 0 to COUNT - 1 get the
    // default cursor.
    const bool known = shape >= 0 && shape < CursorShape::COUNT;
    if (known && shape >= CursorShape::CROSSHAIR && cursors[shape] == nullptr)
        cursors[shape] = CreateCursor(shape);
    calls->SetCursor(window, known ? cursors[shape] : nullptr);
    // HIDDEN hides the cursor through the input mode; every other shape shows it.
    glfwSetInputMode(window, GLFW_CURSOR, shape == CursorShape::HIDDEN ? GLFW_CURSOR_HIDDEN : GLFW_CURSOR_NORMAL);
}

void PdrDisplay::ResetRenderContext()
{
    delete renderContext;
    renderContext = nullptr;
    // Cleared before a new context is made, so no old handle remains if MakeRenderContext throws.
    window = nullptr;
    renderContext = MakeRenderContext();
    redrawNeeded = true;
    TakeWindow();
    calls->SetWindowTitle(window, title);
    calls->SetWindowSizeLimits(window, minimumSize.width, minimumSize.height, maximumSize.width, maximumSize.height);
    glfwSetWindowPos(window, windowedPosition.x, windowedPosition.y);
    glfwSetWindowSize(window, windowedSize.width, windowedSize.height);
    // The new window needs the user pointer and all callbacks set again.
    InstallCallbacks();
    SetCurrent(this);
    // Without the property, number stays 0 and the new context gets no vertical sync.
    int number = 0;
    const auto it = properties.find("displayNumber");
    if (it != properties.end())
        number = it->second.convert<int>();
    MakeContextCurrent();
    calls->SwapInterval(number == 1 ? 1 : 0);
    // The new window starts windowed, so the flag is cleared to match.
    fullscreen = false;
}

// ---- Input ----

int PdrDisplay::ComputeModifiers()
{
    // From the key states: GLFW's own mods miss a modifier pressed while another window had the focus.
    auto down = [this](int left, int right) {
        // Either the left or the right key of a pair counts as held.
        return calls->GetKey(window, left) == GLFW_PRESS || calls->GetKey(window, right) == GLFW_PRESS;
    };
    int bits = 0;
    if (down(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER))
        bits |= Modifier::SUPER;
    if (down(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL))
        bits |= Modifier::CONTROL;
    if (down(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT))
        bits |= Modifier::SHIFT;
    if (down(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT))
        bits |= Modifier::ALT;
    // Cached for CursorPosCallback, which does not query the keys itself.
    modifiers = bits;
    return bits;
}

void PdrDisplay::CloseCallback(GLFWwindow* window)
{
    DisplayOf(window)->OnClose();
}

void PdrDisplay::FocusCallback(GLFWwindow* window, int focused)
{
    // Focus, size and iconify changes all mark the frame for redraw before the display handles
    // them.
    DisplayOf(window)->redrawNeeded = true;
    DisplayOf(window)->OnFocus(focused == GLFW_TRUE);
}

void PdrDisplay::SizeCallback(GLFWwindow* window, int width, int height)
{
    DisplayOf(window)->redrawNeeded = true;
    DisplayOf(window)->OnSize(width, height);
}

void PdrDisplay::PositionCallback(GLFWwindow* window, int x, int y)
{
    DisplayOf(window)->OnPosition(x, y);
}

void PdrDisplay::IconifyCallback(GLFWwindow* window, int iconified)
{
    DisplayOf(window)->redrawNeeded = true;
    DisplayOf(window)->SetIconified(iconified == GLFW_TRUE);
}

void PdrDisplay::RefreshCallback(GLFWwindow* window)
{
    // Exposed: what was there is gone, and an unchanged frame would not draw it again.
    DisplayOf(window)->redrawNeeded = true;
}

void PdrDisplay::MouseButtonCallback(GLFWwindow* window, int button, int action, int)
{
    // Only GLFW buttons 0 to 2 have entries in kButtons; other buttons are ignored.
    if (button < 0 || button > 2)
        return;
    PdrDisplay* display = DisplayOf(window);
    double cx = 0.0;
    double cy = 0.0;
    // The position is queried here rather than taken from cursorPosition.
    calls->GetCursorPos(window, cx, cy);
    Pointer pointer;
    pointer.x = static_cast<float>(cx);
    pointer.y = static_cast<float>(cy);
    pointer.modifiers = display->ComputeModifiers();
    pointer.time = GetMilliseconds();
    pointer.button = kButtons[button].button;
    const bool press = action == GLFW_PRESS;
    if (press)
    {
        display->pressedButtons |= kButtons[button].mask;
        // Only a press makes this display the current one.
        SetCurrent(display);
        pointer.state = PointerState::DOWN;
    }
    else
    {
        display->pressedButtons &= ~kButtons[button].mask;
        pointer.state = PointerState::UP;
    }
    // Presses and releases are compared in separate memories, so in press, release, press the
    // second press is measured against the first press.
    ClickMemory& memory = press ? pressMemory : releaseMemory;
    if (memory.IsSecond(calls->GetTime(), pointer.x, pointer.y, 3.0f))
        pointer.clickCount = 2;
    display->pointerEvent.Notify(display, {pointer});
}

void PdrDisplay::CursorPosCallback(GLFWwindow* window, double x, double y)
{
    PdrDisplay* display = DisplayOf(window);
    display->cursorPosition[0] = static_cast<float>(x);
    display->cursorPosition[1] = static_cast<float>(y);
    // Moves with no button held only update cursorPosition; no event is sent.
    if (display->pressedButtons == 0)
        return;
    std::vector<Pointer> pointers;
    // Left, middle, right: the order of the mask bits.
    for (int bit = 0; bit < 3; ++bit)
    {
        if ((display->pressedButtons & (std::uint64_t(1) << bit)) == 0)
            continue;
        Pointer pointer;
        pointer.x = display->cursorPosition[0];
        pointer.y = display->cursorPosition[1];
        pointer.time = GetMilliseconds();
        // button is the mask bit index, 0 to 2, one pointer per held button in a single
        // notification.
        pointer.button = bit;
        pointer.state = PointerState::MOVE;
        pointer.modifiers = display->modifiers;
        pointers.push_back(pointer);
    }
    display->pointerEvent.Notify(display, pointers);
}

void PdrDisplay::ScrollCallback(GLFWwindow* window, double dx, double dy)
{
    PdrDisplay* display = DisplayOf(window);
    double cx = 0.0;
    double cy = 0.0;
    calls->GetCursorPos(window, cx, cy);
    // Offsets are scaled by 0.1: one wheel step of 1.0 becomes 0.1.
    display->scrollEvent.Notify(display, {static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(dx * 0.1),
                                          static_cast<float>(dy * 0.1)});
}

void PdrDisplay::TouchCallback(GLFWwindow* window, int touch, int action, double x, double y)
{
    PdrDisplay* display = DisplayOf(window);
    Pointer pointer;
    // Each touch is a left-button pointer whose id is the touch number.
    pointer.id = touch;
    pointer.x = static_cast<float>(x);
    pointer.y = static_cast<float>(y);
    pointer.modifiers = display->ComputeModifiers();
    pointer.time = GetMilliseconds();
    pointer.button = PointerButton::LEFT;
    switch (action)
    {
    case 1:
        pointer.state = PointerState::DOWN;
        break;
    case 3:
        pointer.state = PointerState::MOVE;
        break;
    case 0:
        pointer.state = PointerState::UP;
        // A finger lands less exactly than a mouse: a wider bound for the double tap.
        if (touchEndMemory.IsSecond(calls->GetTime(), pointer.x, pointer.y, 15.0f))
            pointer.clickCount = 2;
        break;
    default:
        return; // no state for other actions: nothing to report
    }
    display->pointerEvent.Notify(display, {pointer});
}

void PdrDisplay::KeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    PdrDisplay* display = DisplayOf(window);
    // Computed before the early return, so the modifier cache is refreshed even for dropped keys.
    const int held = display->ComputeModifiers();
    if (key == 0 || scancode == 0)
        return;
    // Example: keypad 8 with Num Lock off reaches OnKeyDown as GLFW_KEY_UP, with it on as
    // GLFW_KEY_KP_8; the lock bit is in mods because InstallCallbacks sets GLFW_LOCK_KEY_MODS.
    if ((mods & GLFW_MOD_NUM_LOCK) == 0)
        key = MapKeypadKey(key);
    // Repeats count as presses; OnKeyUp gets no modifiers.
    if (action == GLFW_PRESS || action == GLFW_REPEAT)
        display->OnKeyDown(key, held);
    else if (action == GLFW_RELEASE)
        display->OnKeyUp(key);
}

void PdrDisplay::CharModsCallback(GLFWwindow* window, unsigned int codepoint, int mods)
{
    PdrDisplay* display = DisplayOf(window);
    // Only refreshes the cached modifiers; the result is not used here.
    display->ComputeModifiers();
    // Characters typed with Control are commands, not text.
    if ((mods & GLFW_MOD_CONTROL) != 0)
        return;
    const std::string text = EncodeUTF8(codepoint);
    // Code points EncodeUTF8 rejects send no text event.
    if (!text.empty())
        display->textEvent.Notify(display, text);
}

void PdrDisplay::DropCallback(GLFWwindow* window, int count, const char** paths)
{
    PdrDisplay* display = DisplayOf(window);
    std::vector<std::string> dropped;
    for (int i = 0; i < count; ++i)
        dropped.emplace_back(paths[i] != nullptr ? paths[i] : "");
    display->dropEvent.Notify(display, dropped);
}

}

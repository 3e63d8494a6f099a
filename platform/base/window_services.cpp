// The process-wide window services: registered messages and classes, focus and capture by
// handle, posted messages, the pointer and cursors, and the backend's hooks.
#include "platform/base/window.h"

#include "platform/base/dc.h"
#include "platform/base/gdi_objects.h"
#include "platform/base/window_shared.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <string>
#include <utility>

namespace platform::window_shared {

// Shared non-owning state for all windows; callers check a pointer with IsWindow before sending it
// messages.
CWnd* focus_window = nullptr;
CWnd* capture_window = nullptr;
CWnd* active_window = nullptr;
// Last screen point reported through set_cursor_position.
POINT cursor_position{};
HCURSOR current_cursor = nullptr;
// Window whose peer is given each SetCursor change.
CWnd* cursor_target = nullptr;

// Holds every window between window_born and window_gone; IsWindow answers from this set. It is
// built on first use.
std::unordered_set<const CWnd*>& live_windows()
{
    static std::unordered_set<const CWnd*> windows;
    return windows;
}

namespace {

// Guards the serial map and counter. post reads serials with this lock held.
std::mutex serial_mutex;
// Starts at 1 so that 0 can mean no known window.
std::uint64_t next_serial = 1;

std::unordered_map<const CWnd*, std::uint64_t>& serials()
{
    static std::unordered_map<const CWnd*, std::uint64_t> numbers;
    return numbers;
}

}  // namespace

// Each birth takes a fresh serial, so a new window at a destroyed one's address gets a different
// number. Example: address X first gets 5 and later 9, so a message queued with 5 is dropped.
void window_born(const CWnd* window)
{
    live_windows().insert(window);
    std::lock_guard<std::mutex> lock(serial_mutex);
    serials()[window] = next_serial++;
}

// Most recently activated window first.
std::vector<const CWnd*>& windows_by_activation()
{
    static std::vector<const CWnd*> order;
    return order;
}

// Removes the window from the live set, the activation order and the serial map.
void window_gone(const CWnd* window)
{
    live_windows().erase(window);
    auto& order = windows_by_activation();
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    std::lock_guard<std::mutex> lock(serial_mutex);
    serials().erase(window);
}

// Returns 0 for a window that is not known.
std::uint64_t window_serial(const CWnd* window)
{
    std::lock_guard<std::mutex> lock(serial_mutex);
    const auto found = serials().find(window);
    return found == serials().end() ? 0 : found->second;
}

std::function<void()>& tip_canceller()
{
    static std::function<void()> canceller;
    return canceller;
}

// The global is updated first, and the new focus's top-level ancestor, found by climbing while
// WS_CHILD and a parent exist, becomes active. The old window gets WM_KILLFOCUS if still live.
// WM_SETFOCUS follows only if focus is still new_focus, so a WM_KILLFOCUS handler that moves focus
// cancels it. move_toolkit_focus is false when the toolkit already moved it.
void tell_focus(CWnd* old_focus, CWnd* new_focus, bool move_toolkit_focus)
{
    focus_window = new_focus;
    // The window holding the keys is in the active window: the one a question is asked over.
    if (new_focus) {
        CWnd* top = new_focus;
        while ((top->GetStyle() & WS_CHILD) && top->GetParent())
            top = top->GetParent();
        make_active(top);
    }
    if (old_focus && ::IsWindow(old_focus))
        old_focus->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(new_focus));
    if (new_focus && focus_window == new_focus && ::IsWindow(new_focus)) {
        if (move_toolkit_focus && new_focus->peer())
            new_focus->peer()->set_focus();
        new_focus->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old_focus));
    }
}

// Null clears the active window and leaves the order alone. Otherwise the window moves to the
// front without duplicates.
void make_active(CWnd* window)
{
    active_window = window;
    if (!window)
        return;
    auto& order = windows_by_activation();
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    order.insert(order.begin(), window);
}

const std::vector<const CWnd*>& activation_order()
{
    return windows_by_activation();
}

// Acts only if window was active, and then clears it. The first ancestor without WS_CHILD becomes
// active if it is still live; if there is none, nothing is active. Example: hiding dialog D under
// top-level frame F activates F.
void pass_activation_from(const CWnd* window)
{
    if (active_window != window)
        return;
    // A modal run shows its window without the window's own visible flag: the owner is taken
    // as it is.
    active_window = nullptr;
    for (CWnd* owner = window->GetParent(); owner; owner = owner->GetParent())
        if (!(owner->GetStyle() & WS_CHILD)) {
            // An owner destroyed first (its owned windows going after it) would be left active
            // once its memory is gone.
            if (live_windows().count(owner) != 0)
                make_active(owner);
            break;
        }
}

}  // namespace platform::window_shared

using namespace platform::window_shared;

namespace {

// Creates each window's peer; while it is empty, windows get none.
platform::peer_factory& factory()
{
    static platform::peer_factory made;
    return made;
}

// The serial is captured at post time so that delivery can tell the same window from a new one at
// that address.
struct posted_message {
    HWND window = nullptr;
    std::uint64_t serial = 0;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    // Posted work instead of a message.
    std::function<void()> work;
};

// Guards the queue and the notifier.
std::mutex posted_mutex;
std::deque<posted_message>& posted_queue()
{
    static std::deque<posted_message> queue;
    return queue;
}

}  // namespace

// Ids are handed out from 0xC000 in order of first registration, and a name registered again keeps
// its id. Example: "A" gets 0xC000, "B" 0xC001, and "A" again 0xC000. A null or empty name gives
// 0.
UINT RegisterWindowMessageA(const char* name)
{
    static std::map<std::string, UINT> registered;
    if (!name || !*name)
        return 0;
    auto found = registered.find(name);
    if (found != registered.end())
        return found->second;
    const UINT id = 0xC000 + static_cast<UINT>(registered.size());
    registered.emplace(name, id);
    return id;
}

namespace {

// name owns the class name string, and description.lpszClassName is pointed at it on each lookup.
struct registered_class {
    std::string name;
    WNDCLASSA description;
};

std::vector<registered_class>& window_classes()
{
    static std::vector<registered_class> classes;
    return classes;
}

}  // namespace

// Rejects null or empty names and duplicates. The copied lpszClassName is cleared because the
// caller's string can be gone afterwards, as AfxRegisterWndClass's temporary name is.
BOOL RegisterClassA(const WNDCLASSA* window_class)
{
    if (!window_class || !window_class->lpszClassName || !*window_class->lpszClassName)
        return FALSE;
    if (find_window_class(window_class->lpszClassName))
        return FALSE;
    registered_class entry{window_class->lpszClassName, *window_class};
    window_classes().push_back(entry);
    window_classes().back().description.lpszClassName = nullptr;
    return TRUE;
}

// The returned pointer points into the vector, so a later RegisterClassA may move it.
const WNDCLASSA* find_window_class(const char* name)
{
    if (!name || !*name)
        return nullptr;
    for (registered_class& entry : window_classes()) {
        if (entry.name == name) {
            entry.description.lpszClassName = entry.name.c_str();
            return &entry.description;
        }
    }
    return nullptr;
}

// Builds the name from the style, cursor and brush, so the same three give the same class; the
// icon is ignored. The returned string is owned by the registry.
const char* AfxRegisterWndClass(UINT class_style, HCURSOR cursor, HBRUSH background, HICON /*icon*/)
{
    CString name;
    name.Format("Afx:%x:%p:%p", class_style, cursor, static_cast<void*>(background));
    if (const WNDCLASSA* existing = find_window_class(name))
        return existing->lpszClassName;
    WNDCLASSA window_class;
    window_class.style = class_style;
    window_class.hCursor = cursor;
    window_class.hbrBackground = background;
    window_class.lpszClassName = name;
    RegisterClassA(&window_class);
    return find_window_class(name)->lpszClassName;
}

// Capture is cleared before the holder is told, and WM_CAPTURECHANGED carries lparam 0. Always
// returns TRUE.
BOOL ReleaseCapture()
{
    CWnd* captured = capture_window;
    if (!captured)
        return TRUE;
    capture_window = nullptr;
    if (::IsWindow(captured)) {
        if (captured->peer())
            captured->peer()->set_capture(false);
        captured->SendMessage(WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetFocus() { return focus_window; }

// A null window drops focus without giving it to anyone.
HWND SetFocus(HWND window)
{
    if (window)
        return window->SetFocus();
    CWnd* old_focus = focus_window;
    tell_focus(old_focus, nullptr, false);
    return old_focus;
}

HWND GetCapture() { return capture_window; }

// A null window changes nothing and returns the current capture.
HWND SetCapture(HWND window)
{
    return window ? window->SetCapture() : capture_window;
}

// Null or unlisted windows give FALSE.
BOOL IsWindow(HWND window)
{
    return window && live_windows().count(window) != 0;
}

// A window that is not live gets nothing, and the call returns 0.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ::IsWindow(window) ? window->SendMessage(message, wparam, lparam) : 0;
}

namespace {

// Called after each successful post.
std::function<void()>& post_notifier()
{
    static std::function<void()> notifier;
    return notifier;
}

}  // namespace

namespace {

// A serial of 0 means the window is not known. The notifier is copied under the lock and called
// after it is released.
BOOL post(posted_message posted)
{
    posted.serial = window_serial(posted.window);
    // A window that is already gone gets nothing, as the platform refuses the post.
    if (posted.serial == 0)
        return FALSE;
    std::function<void()> notifier;
    {
        std::lock_guard<std::mutex> lock(posted_mutex);
        posted_queue().push_back(std::move(posted));
        // Read under the lock the setter writes under; called outside it, so a notifier that
        // posts again cannot deadlock.
        notifier = post_notifier();
    }
    if (notifier)
        notifier();
    return TRUE;
}

}  // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    posted_message posted;
    posted.window = window;
    posted.message = message;
    posted.wparam = wparam;
    posted.lparam = lparam;
    return post(std::move(posted));
}

// These handle wrappers return 0 or FALSE for any window that is not live.
LONG GetWindowLongA(HWND window, int index)
{
    return ::IsWindow(window) ? window->GetWindowLong(index) : 0;
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    return ::IsWindow(window) ? window->SetWindowLong(index, value) : 0;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    if (!::IsWindow(window))
        return FALSE;
    window->InvalidateRect(rect, erase);
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    if (!::IsWindow(window))
        return FALSE;
    window->UpdateWindow();
    return TRUE;
}

HWND GetDesktopWindow() { return CWnd::GetDesktopWindow(); }
HWND GetActiveWindow() { return CWnd::GetActiveWindow(); }

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = cursor_position;
    return TRUE;
}

// Uses the current message's point, or the cursor when no message is being handled. The
// coordinates are packed as two 16-bit words, so (-1,5) becomes 0x0005FFFF.
DWORD GetMessagePos()
{
    const MSG* current = CWnd::GetCurrentMessage();
    const POINT point = current ? current->pt : cursor_position;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

// Only integer ids from 1 to 0xFFFF are accepted, and the id itself serves as the handle, which
// cursor_id turns back. String names give null, and the instance is ignored.
HCURSOR LoadCursorA(HINSTANCE /*instance*/, const char* name)
{
    const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(name);
    if (id == 0 || id > 0xFFFF)
        return nullptr;
    return reinterpret_cast<HCURSOR>(id);
}

// The cursor is always stored, but it is applied only to a live target that has a peer.
HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = current_cursor;
    current_cursor = cursor;
    if (cursor_target && ::IsWindow(cursor_target) && cursor_target->peer())
        cursor_target->peer()->set_cursor(cursor);
    return previous;
}

HCURSOR GetCursor() { return current_cursor; }

int cursor_id(HCURSOR cursor)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor));
}

namespace platform {

// Returns the previous factory so a caller can put it back.
peer_factory set_peer_factory(peer_factory made)
{
    return std::exchange(factory(), std::move(made));
}

std::unique_ptr<window_peer> make_peer(CWnd& window)
{
    return factory() ? factory()(window) : nullptr;
}

void set_cursor_position(POINT screen_point) { cursor_position = screen_point; }
void set_cursor_target(CWnd* window) { cursor_target = window; }

// Messages are taken one at a time under the lock, so work runs unlocked and can post again.
// Messages for dead windows or mismatched serials are dropped and not counted. Example: with 3
// queued and 2 posted during delivery, this pass runs 3 and returns 3.
int deliver_posted_messages()
{
    // One pass delivers what was queued when it began: what workers (or the delivered work
    // itself) post meanwhile waits for the next pass, so a steady stream can't hold the UI thread.
    std::size_t queued = 0;
    {
        std::lock_guard<std::mutex> lock(posted_mutex);
        queued = posted_queue().size();
    }
    int delivered = 0;
    for (; queued > 0; --queued) {
        posted_message next;
        {
            std::lock_guard<std::mutex> lock(posted_mutex);
            if (posted_queue().empty())
                break;
            next = posted_queue().front();
            posted_queue().pop_front();
        }
        if (!::IsWindow(next.window) || window_serial(next.window) != next.serial)
            continue;
        if (next.work)
            next.work();
        else
            next.window->SendMessage(next.message, next.wparam, next.lparam);
        ++delivered;
    }
    return delivered;
}

// Empty work is refused. Otherwise the work is queued like a message for the window and runs only
// while that same window is live.
BOOL post_to_window(HWND window, std::function<void()> work)
{
    if (!work)
        return FALSE;
    posted_message posted;
    posted.window = window;
    posted.work = std::move(work);
    return post(std::move(posted));
}

// Asks the parent with WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT for an editable enabled EDIT, or
// WM_CTLCOLORLISTBOX. The DC's text colour starts invalid, so an untouched colour means no choice.
// Only a solid brush gives a background. Returns whether either colour was chosen, and false with
// both invalid for controls without a parent or without WS_CHILD.
bool control_colours(CWnd& control, COLORREF& text, COLORREF& back)
{
    text = CLR_INVALID;
    back = CLR_INVALID;
    CWnd* parent = control.GetParent();
    if (!::IsWindow(&control) || !parent || !(control.GetStyle() & WS_CHILD))
        return false;
    UINT message = WM_CTLCOLORSTATIC;
    const CString& kind = control.class_name();
    if (kind.CompareNoCase("EDIT") == 0 && !(control.GetStyle() & (ES_READONLY | WS_DISABLED)))
        message = WM_CTLCOLOREDIT;
    else if (kind.CompareNoCase("LISTBOX") == 0)
        message = WM_CTLCOLORLISTBOX;
    CDC dc;
    dc.SetTextColor(CLR_INVALID);
    const auto* brush = reinterpret_cast<CBrush*>(
        parent->SendMessage(message, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(&control)));
    text = dc.GetTextColor();
    LOGBRUSH description{};
    if (brush && brush->GetLogBrush(&description) && description.lbStyle == BS_SOLID)
        back = description.lbColor;
    return text != CLR_INVALID || back != CLR_INVALID;
}

// Offers the message to the target and then its ancestors, up to and including the first window
// without WS_CHILD, and stops at the first that handles it.
bool pre_translate(CWnd& target, UINT message, WPARAM wparam, LPARAM lparam)
{
    MSG translated;
    translated.hwnd = &target;
    translated.message = message;
    translated.wParam = wparam;
    translated.lParam = lparam;
    translated.pt = cursor_position;
    for (CWnd* window = &target; window && ::IsWindow(window); window = window->GetParent()) {
        if (window->PreTranslateMessage(&translated))
            return true;
        if (!(window->GetStyle() & WS_CHILD))
            break;
    }
    return false;
}

void set_post_notifier(std::function<void()> notifier)
{
    std::lock_guard<std::mutex> lock(posted_mutex);
    post_notifier() = std::move(notifier);
}

// The toolkit already moved its focus, so only the window state and messages follow. A dead new
// window is ignored, and null clears focus.
void focus_moved_by_toolkit(CWnd* new_focus)
{
    if (new_focus != focus_window && (!new_focus || ::IsWindow(new_focus)))
        tell_focus(focus_window, new_focus, false);
}

// Keeps the serial so that restore_focus can tell the same window from a new one.
saved_focus save_focus()
{
    return saved_focus{focus_window, focus_window ? window_serial(focus_window) : 0};
}

// Restores only the same live, enabled window. Each WS_CHILD window on the way up must be visible
// and have a parent, while the top-level window's own WS_VISIBLE is not checked, and that
// top-level window must be enabled. If focus is already there, only the peer is told.
void restore_focus(const saved_focus& saved, const CWnd* run_owner)
{
    CWnd* window = saved.window;
    if (!window || window_serial(window) != saved.serial || !::IsWindow(window) || !window->IsWindowEnabled())
        return;
    // Shown within its top-level window, which takes input again (a modal run shows its
    // window without the style saying so).
    CWnd* top = window;
    for (; top->GetStyle() & WS_CHILD; top = top->GetParent())
        if (!(top->GetStyle() & WS_VISIBLE) || !top->GetParent())
            return;
    if (!top->IsWindowEnabled())
        return;
    // The toolkit gives the keys back to the window that owned the run.
    if (run_owner && run_owner != top && top->peer())
        top->peer()->raise();
    if (focus_window != window)
        window->SetFocus();
    else if (window->peer())
        window->peer()->set_focus();
}

// Starts from opener, or the active window, and climbs to its top-level window, falling back to
// opener if none is live. It then repeatedly steps to the most recently activated visible, enabled
// "#32770" window owned by the current one, and windows never activated rank last. Example: frame
// F owns dialog D, which owns dialog E, so the result is E.
CWnd* dialog_owner(CWnd* opener)
{
    CWnd* owner = opener ? opener : active_window;
    while (owner && (owner->GetStyle() & WS_CHILD) && owner->GetParent())
        owner = owner->GetParent();
    if (!owner || !::IsWindow(owner))
        return opener;
    const std::vector<const CWnd*>& order = activation_order();
    const auto rank = [&order](const CWnd* window) {
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), window) - order.begin());
    };
    // Each step goes to a window owned by the one before: no owner is visited twice.
    for (std::size_t step = 0; step < live_windows().size(); ++step) {
        CWnd* above = nullptr;
        for (const CWnd* alive : live_windows()) {
            auto* window = const_cast<CWnd*>(alive);
            if (window == owner || window->GetOwner() != owner || (window->GetStyle() & WS_CHILD) ||
                window->class_name() != "#32770" || !window->IsWindowVisible() || !window->IsWindowEnabled())
                continue;
            if (!above || rank(window) < rank(above))
                above = window;
        }
        if (!above)
            break;
        owner = above;
    }
    return owner;
}

// Like ReleaseCapture, but the peer is not told, since the toolkit already let go.
void capture_lost_by_toolkit()
{
    CWnd* captured = capture_window;
    if (!captured)
        return;
    capture_window = nullptr;
    if (::IsWindow(captured))
        captured->SendMessage(WM_CAPTURECHANGED, 0, 0);
}

void set_tip_canceller(std::function<void()> canceller) { tip_canceller() = std::move(canceller); }

}  // namespace platform


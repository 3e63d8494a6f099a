// Windows: the tree, styles, geometry, visibility, text, painting, focus, capture and tips.
#include "platform/base/window.h"

#include "platform/base/dc.h"
#include "platform/base/modal.h"
#include "platform/base/window_shared.h"

#include <algorithm>
#include <vector>

using namespace platform::window_shared;

// Returns the previous parent in every case, and asking for the current parent or for the window
// itself changes nothing. Otherwise the window first leaves its old parent's child list and is
// then appended to the end of the new parent's list, so it becomes the last sibling (GW_HWNDLAST).
// With a null new parent it joins no list. The peer is told either way.
CWnd* CWnd::SetParent(CWnd* new_parent)
{
    CWnd* old_parent = parent_;
    if (new_parent == parent_ || new_parent == this)
        return old_parent;
    detach_from_parent();
    if (new_parent) {
        parent_ = new_parent;
        new_parent->children_.push_back(this);
    }
    if (peer_)
        peer_->reparent(new_parent);
    return old_parent;
}

// Follows parent_ links up to the window that has none. A window without a parent returns itself.
// The const_cast lets callers act on the result.
CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* window = this;
    while (window->parent_)
        window = window->parent_;
    return const_cast<CWnd*>(window);
}

// Walks every ancestor of window, not only its direct parent, so descendants at any depth count.
// Passing this itself gives FALSE, since the walk starts at window's parent.
BOOL CWnd::IsChild(const CWnd* window) const
{
    if (!window)
        return FALSE;
    for (const CWnd* ancestor = window->parent_; ancestor; ancestor = ancestor->parent_)
        if (ancestor == this)
            return TRUE;
    return FALSE;
}

// Searches direct children only, in sibling order, so grandchildren are never found and the first
// child wins when ids repeat. The id is compared as int, so a negative id survives its round trip
// through the UINT field.
CWnd* CWnd::GetDlgItem(int id) const
{
    for (CWnd* child : children_)
        if (static_cast<int>(child->id_) == id)
            return child;
    return nullptr;
}

// Returns the previous id, and no check is made against siblings that already use the new one.
int CWnd::SetDlgCtrlID(int id)
{
    const int old_id = static_cast<int>(id_);
    id_ = static_cast<UINT>(id);
    return old_id;
}

// GW_CHILD gives the front of children_, the top of the z-order, and GW_OWNER gives owner_ even
// for a top-level window. The sibling relations need a parent, so a window without one gets null
// for them. Example: with siblings [A,B,C], B gets A for HWNDFIRST and HWNDPREV and C for HWNDLAST
// and HWNDNEXT, while C gets null for HWNDNEXT.
CWnd* CWnd::GetWindow(UINT relation) const
{
    if (relation == GW_CHILD)
        return children_.empty() ? nullptr : children_.front();
    if (relation == GW_OWNER)
        return owner_;
    if (!parent_)
        return nullptr;
    const auto& siblings = parent_->children_;
    const auto position = std::find(siblings.begin(), siblings.end(), this);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return position + 1 < siblings.end() ? *(position + 1) : nullptr;
    case GW_HWNDPREV:
        return position > siblings.begin() ? *(position - 1) : nullptr;
    default:
        return nullptr;
    }
}

// The change goes through SetWindowLong so that visible and disabled transitions reach the peer.
// The flags are ignored. Returns TRUE only when some bit actually changed. Example: removing
// WS_VISIBLE from a hidden window returns FALSE.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT /*flags*/)
{
    const DWORD old_style = style_;
    // remove is applied before add, so a bit named in both ends up set.
    SetWindowLong(GWL_STYLE, static_cast<LONG>((style_ & ~remove) | add));
    return old_style != style_;
}

// The extended style is only stored by SetWindowLong and never sent to the peer, so WS_EX_TOPMOST
// set here has no toolkit effect.
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT /*flags*/)
{
    const DWORD old_style = ex_style_;
    SetWindowLong(GWL_EXSTYLE, static_cast<LONG>((ex_style_ & ~remove) | add));
    return old_style != ex_style_;
}

// Only the style, extended style and id are known; any other index reads as 0 and, in
// SetWindowLong, stores nothing.
LONG CWnd::GetWindowLong(int index) const
{
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG>(style_);
    case GWL_EXSTYLE:
        return static_cast<LONG>(ex_style_);
    case GWL_ID:
        return static_cast<LONG>(id_);
    default:
        return 0;
    }
}

// The old value is read before anything changes and is what the call returns.
LONG CWnd::SetWindowLong(int index, LONG value)
{
    const LONG old_value = GetWindowLong(index);
    switch (index) {
    case GWL_STYLE: {
        // The XOR keeps only the bits that differ, so the peer hears only real WS_VISIBLE or
        // WS_DISABLED transitions. Unlike ShowWindow, this path sends no WM_SHOWWINDOW and moves
        // no focus.
        const DWORD changed = style_ ^ static_cast<DWORD>(value);
        style_ = static_cast<DWORD>(value);
        if (peer_ && (changed & WS_VISIBLE))
            peer_->show((style_ & WS_VISIBLE) != 0);
        if (peer_ && (changed & WS_DISABLED))
            peer_->enable((style_ & WS_DISABLED) == 0);
        break;
    }
    case GWL_EXSTYLE:
        ex_style_ = static_cast<DWORD>(value);
        break;
    case GWL_ID:
        id_ = static_cast<UINT>(value);
        break;
    default:
        break;
    }
    return old_value;
}

// Gives the frame thickness on each side: 1 for WS_BORDER plus 2 for WS_EX_CLIENTEDGE, so both
// together give 3.
int CWnd::frame_width() const
{
    int width = 0;
    if (style_ & WS_BORDER)
        width += 1;
    if (ex_style_ & WS_EX_CLIENTEDGE)
        width += 2;
    return width;
}

// rect_ is kept in the parent's client coordinates, and a top-level window's rect_ is taken as
// screen coordinates. The recursion adds each ancestor's client origin. Example: a parent at
// (100,50) with WS_BORDER has its client origin at (101,51), so a frameless child at (10,20) has
// its client origin at (111,71).
CPoint CWnd::client_origin_on_screen() const
{
    CPoint origin(rect_.left + frame_width(), rect_.top + frame_width());
    if (parent_)
        origin += CSize(parent_->client_origin_on_screen().x, parent_->client_origin_on_screen().y);
    return origin;
}

// Offsets the top-left of rect_ by the parent's client origin on screen and keeps the size
// unchanged.
void CWnd::GetWindowRect(RECT* rect) const
{
    if (!rect)
        return;
    CPoint origin = rect_.TopLeft();
    if (parent_) {
        const CPoint parent_origin = parent_->client_origin_on_screen();
        origin.Offset(parent_origin.x, parent_origin.y);
    }
    *rect = CRect(origin, rect_.Size());
}

// The client rect always starts at (0,0) and loses the frame on both sides, clamped at zero.
// Example: a 100x40 window with a client edge gives 96x36, and a 3x3 window with a frame of 2
// gives 0x0.
void CWnd::GetClientRect(RECT* rect) const
{
    if (!rect)
        return;
    const int frame = frame_width();
    *rect = CRect(0, 0, std::max(0, rect_.Width() - 2 * frame), std::max(0, rect_.Height() - 2 * frame));
}

// Common path for every move and resize. An inverted rect is clamped to empty: a right edge left
// of the left edge becomes equal to it, so widths are never negative.
void CWnd::apply_rect(const CRect& rect, bool repaint, bool notify)
{
    const CRect old_rect = rect_;
    rect_ = rect;
    rect_.right = std::max(rect_.left, rect_.right);
    rect_.bottom = std::max(rect_.top, rect_.bottom);
    // The peer is moved before any WM_SIZE or WM_MOVE goes out.
    if (peer_)
        peer_->move(rect_);
    // WM_SIZE goes out only when the size really changed, and it carries the client size rather
    // than the window size, as 16-bit halves. When both size and position change, WM_SIZE is sent
    // before WM_MOVE.
    if (notify && old_rect.Size() != rect_.Size()) {
        CRect client;
        GetClientRect(&client);
        SendMessage(WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
    }
    // WM_MOVE carries rect_'s top-left, which is in parent coordinates, and not the client origin.
    if (notify && old_rect.TopLeft() != rect_.TopLeft())
        SendMessage(WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(rect_.left), static_cast<WORD>(rect_.top)));
    if (repaint && m_hWnd)
        Invalidate(TRUE);
}

// Width and height become right and bottom edges. Notifications are sent only once a handle
// exists, so moves before creation are silent.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    apply_rect(CRect(x, y, x + width, y + height), repaint != 0, m_hWnd != nullptr);
}

// A null rect does nothing.
void CWnd::MoveWindow(const RECT* rect, BOOL repaint)
{
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// Before creation the call does nothing at all and returns FALSE. children_ holds the z-order with
// its front on top. wndBottom goes to the back; null, wndTop, wndTopMost and wndNoTopMost go to
// the front; any other window places this right after it, or at the back if it is not a sibling.
// Example: moving A after B in [A,B,C] first erases A to give [B,C], then inserts it to give
// [B,A,C].
BOOL CWnd::SetWindowPos(const CWnd* insert_after, int x, int y, int width, int height, UINT flags)
{
    if (!m_hWnd)
        return FALSE;
    if (!(flags & SWP_NOZORDER) && parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        if (insert_after == &wndBottom)
            siblings.push_back(this);
        else if (!insert_after || insert_after == &wndTop || insert_after == &wndTopMost ||
                 insert_after == &wndNoTopMost)
            siblings.insert(siblings.begin(), this);
        else {
            auto position = std::find(siblings.begin(), siblings.end(), insert_after);
            siblings.insert(position == siblings.end() ? siblings.end() : position + 1, this);
        }
    }
    // Topmost is tracked only as an extended-style bit. The peer is raised for any z-order change,
    // including wndBottom, and also for windows that have no parent.
    if (!(flags & SWP_NOZORDER)) {
        if (insert_after == &wndTopMost)
            ex_style_ |= WS_EX_TOPMOST;
        else if (insert_after == &wndNoTopMost)
            ex_style_ &= ~WS_EX_TOPMOST;
        if (peer_)
            peer_->raise();
    }
    // NOMOVE keeps the position and NOSIZE keeps the size, and MoveToXY keeps the size while
    // moving. Example: rect (10,10,110,60) with x=0, y=0 and SWP_NOSIZE becomes (0,0,100,50).
    CRect target = rect_;
    if (!(flags & SWP_NOMOVE))
        target.MoveToXY(x, y);
    if (!(flags & SWP_NOSIZE)) {
        target.right = target.left + width;
        target.bottom = target.top + height;
    }
    // apply_rect runs only on a real change, so unchanged geometry sends no WM_SIZE or WM_MOVE.
    // SWP_NOREDRAW skips the invalidation.
    if (target != rect_)
        apply_rect(target, !(flags & SWP_NOREDRAW), true);
    // SW_SHOWNA shows without activating. If both show and hide flags are given, the window ends
    // up hidden.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

// Adds the client origin on screen. The RECT overloads shift both corners the same way,
// ScreenToClient subtracts the origin instead, and a null argument is ignored.
void CWnd::ClientToScreen(POINT* point) const
{
    if (!point)
        return;
    const CPoint origin = client_origin_on_screen();
    point->x += origin.x;
    point->y += origin.y;
}

void CWnd::ClientToScreen(RECT* rect) const
{
    if (!rect)
        return;
    const CPoint origin = client_origin_on_screen();
    OffsetRect(rect, origin.x, origin.y);
}

void CWnd::ScreenToClient(POINT* point) const
{
    if (!point)
        return;
    const CPoint origin = client_origin_on_screen();
    point->x -= origin.x;
    point->y -= origin.y;
}

void CWnd::ScreenToClient(RECT* rect) const
{
    if (!rect)
        return;
    const CPoint origin = client_origin_on_screen();
    OffsetRect(rect, -origin.x, -origin.y);
}

// Returns the previous visibility. Only a created top-level window changes its size state here,
// and 0xFFFF marks no state change. SW_SHOWNORMAL counts as a restore only when the window is
// currently maximized or minimized. A peer that implements window_state_peer receives the request;
// otherwise change_state applies it directly.
BOOL CWnd::ShowWindow(int command)
{
    const BOOL was_visible = (style_ & WS_VISIBLE) != 0;
    if (!(style_ & WS_CHILD) && m_hWnd) {
        UINT wanted = 0xFFFF;
        if (command == SW_MAXIMIZE)
            wanted = SIZE_MAXIMIZED;
        else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE)
            wanted = SIZE_MINIMIZED;
        else if (command == SW_RESTORE || (command == SW_SHOWNORMAL && (IsZoomed() || IsIconic())))
            wanted = SIZE_RESTORED;
        if (wanted != 0xFFFF) {
            if (auto* state = dynamic_cast<window_state_peer*>(peer_.get()))
                state->request_state(wanted);
            else
                change_state(wanted);
        }
    }
    // Every command except SW_HIDE counts as showing, including SW_MINIMIZE. When the visible flag
    // already matches, the call returns here, so SW_MAXIMIZE on a visible window still maximizes
    // but sends no WM_SHOWWINDOW.
    const bool show = command != SW_HIDE;
    if (show == (was_visible != 0))
        return was_visible;
    // The style is updated before WM_SHOWWINDOW, so the handler already sees the new state.
    if (show)
        style_ |= WS_VISIBLE;
    else
        style_ &= ~WS_VISIBLE;
    SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (peer_)
        peer_->show(show);
    // Showing invalidates the whole client and activates a top-level window unless the command is
    // SW_SHOWNA or SW_SHOWNOACTIVATE.
    if (show) {
        Invalidate(TRUE);
        if (command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && !(style_ & WS_CHILD))
            make_active(this);
    } else {
        if (focus_window && (focus_window == this || IsChild(focus_window)))
            tell_focus(focus_window, nullptr, false);
        pass_activation_from(this);
    }
    return was_visible;
}

// A window counts as visible only when it is created and it and every ancestor carry WS_VISIBLE.
BOOL CWnd::IsWindowVisible() const
{
    if (!m_hWnd)
        return FALSE;
    for (const CWnd* window = this; window; window = window->parent_)
        if (!(window->style_ & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

// Returns whether the window was disabled before the call, not whether it was enabled. A request
// matching the current state returns early and sends no WM_ENABLE. Disabling drops focus only when
// this window itself holds it, not a descendant.
BOOL CWnd::EnableWindow(BOOL enable)
{
    const BOOL was_disabled = (style_ & WS_DISABLED) != 0;
    if ((enable != 0) == !was_disabled)
        return was_disabled;
    if (enable)
        style_ &= ~WS_DISABLED;
    else
        style_ |= WS_DISABLED;
    if (peer_)
        peer_->enable(enable != 0);
    if (!enable && focus_window == this)
        tell_focus(this, nullptr, false);
    SendMessage(WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

// Before creation the text is stored directly. After creation WM_SETTEXT goes through the message
// handlers.
void CWnd::SetWindowText(const char* text)
{
    if (m_hWnd)
        SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    else
        store_text(text);
}

// Keeps the text and mirrors it to the peer.
void CWnd::store_text(const char* text)
{
    text_ = text;
    if (peer_)
        peer_->set_text(text_);
}

// lstrcpynA copies at most size-1 characters plus a terminator, and the length of what was
// actually copied is returned. Example: "Hello" with size 3 returns 2. A null buffer or a size of
// 0 or less returns 0.
int CWnd::GetWindowText(char* buffer, int size) const
{
    CString text;
    GetWindowText(text);
    lstrcpynA(buffer, text, size);
    return buffer && size > 0 ? lstrlenA(buffer) : 0;
}

// A native control's text is preferred whenever the peer answers WM_GETTEXTLENGTH. That answer
// sizes the buffer with one extra character for the terminator, and ignored holds first the length
// and then the copy's result. Otherwise text_ is used.
void CWnd::GetWindowText(CString& text) const
{
    LRESULT ignored = 0;
    if (peer_ && peer_->control_message(WM_GETTEXTLENGTH, 0, 0, ignored)) {
        CString native;
        char* buffer = native.GetBuffer(static_cast<int>(ignored) + 1);
        peer_->control_message(WM_GETTEXT, static_cast<WPARAM>(ignored + 1), reinterpret_cast<LPARAM>(buffer), ignored);
        native.ReleaseBuffer();
        text = native;
        return;
    }
    text = text_;
}

// Measures a full copy of the text, so native control text is counted too.
int CWnd::GetWindowTextLength() const
{
    CString text;
    GetWindowText(text);
    return text.GetLength();
}

// The message is always sent, and before creation the font is also stored directly, since GetFont
// answers from font_ until a handle exists.
void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    if (!m_hWnd)
        font_ = font;
}

// After creation the font is asked for through WM_GETFONT.
CFont* CWnd::GetFont() const
{
    return m_hWnd ? reinterpret_cast<CFont*>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT)) : font_;
}

// The rect is clipped to the client area, and parts outside it are dropped. Example: client
// (0,0,100,100) and rect (90,90,150,150) add (90,90,100,100). The erase request stays pending
// until painting or validation clears it. The peer is invalidated only when the region goes from
// empty to non-empty, so repeated invalidations make a single peer request.
void CWnd::add_to_update(const RECT& rect, bool erase)
{
    CRect client;
    GetClientRect(&client);
    CRect area;
    if (!area.IntersectRect(&rect, &client))
        return;
    const bool was_empty = update_region_.empty();
    update_region_.add(area);
    erase_pending_ = erase_pending_ || erase;
    if (was_empty && peer_)
        peer_->invalidate();
}

void CWnd::Invalidate(BOOL erase)
{
    InvalidateRect(nullptr, erase);
}

// Ignored before creation. A null rect means the whole client.
void CWnd::InvalidateRect(const RECT* rect, BOOL erase)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    add_to_update(rect ? *rect : client, erase != 0);
}

// A null region means the whole client. Each rectangle of the region is clipped on its own.
void CWnd::InvalidateRgn(CRgn* region, BOOL erase)
{
    if (!region) {
        Invalidate(erase);
        return;
    }
    for (const RECT& rect : region->area().rectangles())
        add_to_update(rect, erase != 0);
}

// A null rect validates everything and cancels the pending erase. A given rect is subtracted, and
// the erase is cancelled only when nothing is left.
void CWnd::ValidateRect(const RECT* rect)
{
    if (!rect) {
        update_region_ = rectangle_set();
        erase_pending_ = false;
        return;
    }
    update_region_.subtract(*rect);
    if (update_region_.empty())
        erase_pending_ = false;
}

// Subtracts each rectangle of the region in turn; a null region validates everything.
void CWnd::ValidateRgn(CRgn* region)
{
    if (!region) {
        ValidateRect(nullptr);
        return;
    }
    for (const RECT& rect : region->area().rectangles())
        ValidateRect(&rect);
}

// The bounding box can cover clean areas between separate dirty pieces. With erase set and an
// erase pending, WM_ERASEBKGND goes out once on a temporary DC and the pending flag is cleared,
// but the region itself stays. The const_casts exist because erasing changes state. Returns
// whether anything is still pending.
BOOL CWnd::GetUpdateRect(RECT* rect, BOOL erase) const
{
    const RECT box = update_region_.bounding_box();
    if (rect)
        *rect = box;
    if (erase && erase_pending_ && !update_region_.empty()) {
        CWnd* self = const_cast<CWnd*>(this);
        CDC* dc = self->GetDC();
        self->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
        self->ReleaseDC(dc);
        self->erase_pending_ = false;
    }
    return !update_region_.empty();
}

// A null region returns ERROR. Otherwise the region receives a copy of the pending area, and the
// erase argument is ignored.
int CWnd::GetUpdateRgn(CRgn* region, BOOL /*erase*/) const
{
    if (!region)
        return ERROR;
    region->set_area(update_region_);
    return update_region_.kind();
}

// WM_PAINT is sent directly, and only when something is pending; the peer is then flushed.
void CWnd::UpdateWindow()
{
    if (m_hWnd && !update_region_.empty())
        SendMessage(WM_PAINT);
    if (m_hWnd && peer_)
        peer_->update_now();
}

// Steps run in order: invalidate, then validate, then children, then update. A region takes
// precedence over the rect. Children are invalidated over their whole client and never update on
// their own, so the one UpdateWindow here happens after them. The children are iterated over a
// copy so the list can change during the calls. RDW_ERASENOW also runs a full UpdateWindow. Always
// returns TRUE.
BOOL CWnd::RedrawWindow(const RECT* update, CRgn* region, UINT flags)
{
    if (flags & RDW_INVALIDATE) {
        if (region)
            InvalidateRgn(region, (flags & RDW_ERASE) != 0);
        else
            InvalidateRect(update, (flags & RDW_ERASE) != 0);
    }
    if (flags & RDW_VALIDATE)
        ValidateRect(update);
    if (flags & RDW_ALLCHILDREN)
        for (CWnd* child : std::vector<CWnd*>(children_))
            child->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

// Takes the pending region and erase flag and clears both, so invalidations made during painting
// start a fresh region and a new paint.
rectangle_set CWnd::begin_paint(bool& erase)
{
    rectangle_set painted = update_region_;
    erase = erase_pending_;
    update_region_ = rectangle_set();
    erase_pending_ = false;
    return painted;
}

// Does nothing before creation or with a zero offset. The area is the given rect or the client,
// cut to clip and to the client. After the peer moves the pixels, the pending update parts inside
// the area shift with them and are clipped to it, parts outside stay, and the uncovered strip is
// invalidated with erase. Example: area (0,0,100,100) with dy=10 uncovers (0,0,100,10), and a
// pending (0,50,100,60) becomes (0,60,100,70).
void CWnd::ScrollWindow(int dx, int dy, const RECT* rect, const RECT* clip)
{
    if (!m_hWnd || (dx == 0 && dy == 0))
        return;
    CRect client;
    GetClientRect(&client);
    CRect area = rect ? CRect(*rect) : client;
    if (clip)
        area &= *clip;
    area &= client;
    if (area.IsRectEmpty())
        return;
    if (peer_)
        peer_->scroll_pixels(area, dx, dy);
    // What was waiting to be painted moves with the pixels.
    rectangle_set moved;
    rectangle_set kept;
    for (const RECT& pending : update_region_.rectangles()) {
        CRect inside;
        if (inside.IntersectRect(&pending, &area)) {
            inside.OffsetRect(dx, dy);
            inside &= area;
            moved.add(inside);
        }
        rectangle_set outside(pending);
        outside.subtract(area);
        for (const RECT& piece : outside.rectangles())
            kept.add(piece);
    }
    update_region_ = rectangle_set::combine(kept, moved, RGN_OR);
    rectangle_set uncovered(area);
    CRect shifted = area;
    shifted.OffsetRect(dx, dy);
    uncovered.subtract(shifted);
    for (const RECT& piece : uncovered.rectangles())
        add_to_update(piece, true);
    // Only a whole-client scroll moves the children, with notifications but no repaint.
    if (!rect)
        for (CWnd* child : children_)
            child->apply_rect(CRect(child->rect_.left + dx, child->rect_.top + dy, child->rect_.right + dx,
                                    child->rect_.bottom + dy),
                              false, true);
    if (peer_)
        peer_->present();
}

// Null when the window has no peer.
std::unique_ptr<dc_surface> CWnd::client_surface()
{
    return peer_ ? peer_->client_surface() : nullptr;
}

void CWnd::present()
{
    if (peer_)
        peer_->present();
}

// Each call allocates a new CClientDC, which ReleaseDC deletes, so every GetDC must be paired.
// Before creation GetDC returns null, and ReleaseDC of null returns 0.
CDC* CWnd::GetDC()
{
    if (!m_hWnd)
        return nullptr;
    return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* dc)
{
    if (!dc)
        return 0;
    delete dc;
    return 1;
}

// Returns the previous focus. Nothing happens before creation or when this window already has
// focus; otherwise the toolkit focus moves too.
CWnd* CWnd::SetFocus()
{
    CWnd* old_focus = focus_window;
    if (!m_hWnd || old_focus == this)
        return old_focus;
    tell_focus(old_focus, this, true);
    return old_focus;
}

CWnd* CWnd::GetFocus()
{
    return focus_window;
}

// The global capture is set before the old holder is told, so its WM_CAPTURECHANGED handler
// already sees the new one, passed as lparam. Capturing again with the same window sends nothing
// and does not tell the peer again.
CWnd* CWnd::SetCapture()
{
    CWnd* old_capture = capture_window;
    if (!m_hWnd)
        return old_capture;
    capture_window = this;
    if (old_capture && old_capture != this && ::IsWindow(old_capture)) {
        if (old_capture->peer_)
            old_capture->peer_->set_capture(false);
        old_capture->SendMessage(WM_CAPTURECHANGED, 0, as_lparam(this));
    }
    if (peer_ && old_capture != this)
        peer_->set_capture(true);
    return old_capture;
}

CWnd* CWnd::GetCapture()
{
    return capture_window;
}

CWnd* CWnd::GetActiveWindow()
{
    return active_window;
}

// A single parentless window created on first use and kept until the program ends.
CWnd* CWnd::GetDesktopWindow()
{
    static CWnd desktop;
    return &desktop;
}

// Activates this window's top-level ancestor rather than the window itself, and returns the
// previously active window.
CWnd* CWnd::SetActiveWindow()
{
    CWnd* old_active = active_window;
    make_active(GetTopLevelParent());
    return old_active;
}

// Always null for every bar.
CScrollBar* CWnd::GetScrollBarCtrl(int /*bar*/) const
{
    return nullptr;
}

// Returns the previous setting. Disabling clears the peer's tip text.
BOOL CWnd::EnableToolTips(BOOL enable)
{
    const BOOL was_enabled = tips_enabled_;
    tips_enabled_ = enable != 0;
    if (!tips_enabled_ && peer_)
        peer_->set_tip("");
    return was_enabled;
}

// -1 means no tool here.
INT_PTR CWnd::OnToolHitTest(CPoint /*point*/, TOOLINFO* /*info*/) const
{
    return -1;
}

// Returns an empty string when tips are off, the window is not created, or the hit test finds no
// tool. Direct text is returned as it is. LPSTR_TEXTCALLBACK asks by TTN_NEEDTEXT through
// WM_NOTIFY, sent to info.hwnd when it is live and to this window otherwise, and a zero reply
// gives an empty string. The reply's lpszText is used unless it is null or the callback marker, in
// which case szText is used.
CString CWnd::tool_tip_text_at(CPoint point)
{
    if (!tips_enabled_ || !m_hWnd)
        return CString();
    TOOLINFO info;
    if (OnToolHitTest(point, &info) == -1)
        return CString();
    if (info.lpszText != LPSTR_TEXTCALLBACK)
        return CString(info.lpszText);
    TOOLTIPTEXTA request;
    request.hdr.hwndFrom = platform::shared_tool_tip();
    request.hdr.idFrom = info.uId;
    request.hdr.code = TTN_NEEDTEXT;
    request.uFlags = info.uFlags;
    CWnd* target = info.hwnd && ::IsWindow(info.hwnd) ? info.hwnd : this;
    if (!target->SendMessage(WM_NOTIFY, info.uId, as_lparam(&request)))
        return CString();
    return CString(request.lpszText && request.lpszText != LPSTR_TEXTCALLBACK ? request.lpszText : request.szText);
}

void CWnd::WinHelp(DWORD_PTR data, UINT command)
{
    platform::show_help(data, command);
}

// Runs the canceller installed through set_tip_canceller, if any; keys is ignored.
void CWnd::CancelToolTips(BOOL /*keys*/)
{
    if (tip_canceller())
        tip_canceller()();
}


/*
 * Implements the state and message handling of the dialog controls. Each control keeps its data in
 * members: check state, item list and selection, progress range and position, or pane texts. After
 * each change a control pushes that data to its toolkit peer, found by dynamic_cast on peer(), and
 * does nothing when there is no peer of that kind. DefWindowProc maps the platform's control
 * messages onto the same public methods, so SendMessage and direct calls take one path. User
 * actions enter through user_clicked and user_selected, which update the state first and only then
 * send WM_COMMAND to the parent.
 */
#include "platform/base/dialog_controls.h"

#include "platform/base/dc.h"
#include "platform/base/system_services.h"
#include "platform/base/virtual_keys.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs the control ID into the low word and the notification code into the high word of WPARAM,
// and passes the CWnd pointer itself as LPARAM. A control with no parent sends nothing.
void notify_parent(CWnd& control, UINT code)
{
    if (CWnd* parent = control.GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control.GetDlgCtrlID()), static_cast<WORD>(code)),
                            reinterpret_cast<LPARAM>(&control));
}

// Needs both a BUTTON class name, compared without case, and a radio type in the style, so a
// non-button with matching style bits is not treated as a radio.
bool is_radio(const CWnd& window)
{
    const DWORD kind = window.GetStyle() & BS_TYPEMASK;
    return window.class_name().CompareNoCase("BUTTON") == 0 &&
           (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
}

}  // namespace

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}

// Clamps the state to the button's type. Three-state types accept 0 to 2 and all others 0 to 1, so
// SetCheck(2) on a check box stores BST_CHECKED and SetCheck(-1) stores BST_UNCHECKED.
void CButton::SetCheck(int state)
{
    const DWORD kind = GetButtonStyle();
    const int highest = (kind == BS_3STATE || kind == BS_AUTO3STATE) ? BST_INDETERMINATE : BST_CHECKED;
    check_ = std::max(BST_UNCHECKED, std::min(state, highest));
    if (auto* native = dynamic_cast<button_peer*>(peer()))
        native->show_check(check_);
}

// An automatic radio button clears the others of its group: the siblings from the group's
// first (WS_GROUP) up to the next group.
void CButton::uncheck_radio_siblings()
{
    // Without a parent there are no siblings to find.
    CWnd* parent = GetParent();
    if (!parent)
        return;
    const std::vector<CWnd*>& siblings = parent->children();
    auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self == siblings.end())
        return;
    auto first = self;
    // Walks back to the nearest child with WS_GROUP, or to the first child if none has it.
    while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    for (auto it = first; it != siblings.end(); ++it) {
        // The group's first member may carry WS_GROUP itself, so only a later WS_GROUP ends the
        // scan.
        if (it != first && ((*it)->GetStyle() & WS_GROUP))
            break;
        // Goes through BM_SETCHECK rather than touching check_, so each sibling's own
        // DefWindowProc handles the change and mirrors it.
        if (*it != this && is_radio(**it))
            (*it)->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    }
}

void CButton::user_clicked()
{
    // A disabled button neither changes state nor notifies its parent.
    if (!IsWindowEnabled())
        return;
    switch (GetButtonStyle()) {
    case BS_AUTOCHECKBOX:
        // The toggle ignores BST_INDETERMINATE: a state of 2 goes to checked, like 0 does.
        SetCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Cycles 0 to 1 to 2 and back to 0.
        SetCheck((check_ + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        // The button is checked before its siblings are cleared. It is skipped during the sibling
        // pass, so it stays checked.
        SetCheck(BST_CHECKED);
        uncheck_radio_siblings();
        break;
    // Push buttons, group boxes and the manual check and radio types keep their state and only
    // notify.
    default:
        break;
    }
    notify_parent(*this, BN_CLICKED);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    // Returns the stored state, not one read from the toolkit.
    case BM_GETCHECK: return check_;
    case BM_SETCHECK: SetCheck(static_cast<int>(wparam)); return 0;
    case BM_CLICK: user_clicked(); return 0;
    case BCM_GETIDEALSIZE: {
        auto* size = reinterpret_cast<SIZE*>(lparam);
        // Fails with FALSE when there is no SIZE to fill or the window has not been created.
        if (!size || !GetSafeHwnd())
            return FALSE;
        LRESULT answered = FALSE;
        // A peer that handles the message gives the answer, and the measurement below is skipped.
        if (peer() && peer()->control_message(message, wparam, lparam, answered))
            return answered;
        // Without a toolkit: the label in the button's font, beside a box or inside a margin.
        CString text;
        GetWindowText(text);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // Without a font, the text is measured with the DC's default font.
        if (GetFont())
            dc.SelectObject(GetFont());
        const CSize extent = dc.GetTextExtent(text);
        const UINT type = GetButtonStyle();
        const bool boxed = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                           type == BS_AUTO3STATE || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
        const int box = 13;
        // For example, a 40 by 16 label gives a box type 40 + 13 + 6 = 59 wide and 16 high, since
        // the label is taller than the box. Any other type is 40 + 16 = 56 wide and 16 + 8 = 24
        // high.
        size->cx = extent.cx + (boxed ? box + 6 : 16);
        size->cy = std::max<LONG>(extent.cy, boxed ? box : extent.cy + 8);
        return TRUE;
    }
    default: return CWnd::DefWindowProc(message, wparam, lparam);
    }
}

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("STATIC", text, style, rect, parent, id);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("COMBOBOX", "", style, rect, parent, id);
}

void CComboBox::mirror_items() const
{
    // Sends both the whole item list and the selection, because an insert or delete can shift the
    // selected index.
    if (auto* native = dynamic_cast<combo_box_peer*>(peer())) {
        native->show_items(items_);
        native->show_selection(selection_);
    }
}

void CComboBox::show_current_text()
{
    // An empty selection (CB_ERR) shows empty text.
    SetWindowText(selection_ >= 0 ? items_[static_cast<size_t>(selection_)].GetString() : "");
}

int CComboBox::AddString(const char* text)
{
    // A null text is stored as an empty item.
    const CString item(text ? text : "");
    size_t index = items_.size();
    // Sorted boxes insert after any items that compare equal without case. For example, adding
    // "banana" to "apple", "Cherry" gives index 1.
    if (GetStyle() & CBS_SORT)
        index = static_cast<size_t>(std::upper_bound(items_.begin(), items_.end(), item,
                                                     [](const CString& a, const CString& b) {
                                                         return a.CompareNoCase(b) < 0;
                                                     }) - items_.begin());
    return InsertString(static_cast<int>(index), item);
}

int CComboBox::InsertString(int index, const char* text)
{
    // An index past the end fails. An index equal to the count appends.
    if (index > GetCount())
        return CB_ERR;
    // Any negative index appends.
    if (index < 0)
        index = GetCount();
    items_.insert(items_.begin() + index, CString(text ? text : ""));
    // Moves the selection along with its item: with selection 2 and an insert at 1, the selection
    // becomes 3. CB_ERR stays, since the index here is never negative.
    if (selection_ >= index)
        ++selection_;
    mirror_items();
    return index;
}

int CComboBox::DeleteString(UINT index)
{
    // The index is unsigned, so a negative value cast from WPARAM is out of range and fails.
    if (index >= items_.size())
        return CB_ERR;
    items_.erase(items_.begin() + index);
    const int removed = static_cast<int>(index);
    // Deleting the selected item clears the selection. Deleting an earlier item moves the
    // selection down by one.
    if (selection_ == removed)
        selection_ = CB_ERR;
    else if (selection_ > removed)
        --selection_;
    mirror_items();
    show_current_text();
    // Returns the number of items left, not the deleted index.
    return GetCount();
}

void CComboBox::ResetContent()
{
    items_.clear();
    selection_ = CB_ERR;
    mirror_items();
    show_current_text();
}

int CComboBox::SetCurSel(int index)
{
    // Any out-of-range index, including -1, clears the selection, blanks the text and returns
    // CB_ERR.
    if (index < 0 || index >= GetCount()) {
        selection_ = CB_ERR;
        mirror_items();
        show_current_text();
        return CB_ERR;
    }
    selection_ = index;
    if (auto* native = dynamic_cast<combo_box_peer*>(peer()))
        native->show_selection(selection_);
    show_current_text();
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const
{
    // An out-of-range index yields an empty string.
    text = (index >= 0 && index < GetCount()) ? items_[static_cast<size_t>(index)] : CString();
}

int CComboBox::GetLBTextLen(int index) const
{
    return (index >= 0 && index < GetCount()) ? items_[static_cast<size_t>(index)].GetLength() : CB_ERR;
}

int CComboBox::FindStringExact(int start_after, const char* text) const
{
    const int count = GetCount();
    for (int step = 1; step <= count; ++step) {
        // The search starts after start_after and wraps around, so every item is tried once. With
        // 4 items and start_after 2, it tries 3, 0, 1, 2. A negative start_after begins at 0. With
        // no items the loop does not run.
        const int index = ((start_after < 0 ? -1 : start_after) + step) % count;
        if (items_[static_cast<size_t>(index)].CompareNoCase(text ? text : "") == 0)
            return index;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int start_after, const char* text)
{
    const CString wanted(text ? text : "");
    const int count = GetCount();
    for (int step = 1; step <= count; ++step) {
        const int index = ((start_after < 0 ? -1 : start_after) + step) % count;
        const CString& item = items_[static_cast<size_t>(index)];
        // Matches items that begin with the wanted text, compared without case, and selects the
        // first such item with the same wrap order as FindStringExact.
        if (item.Left(wanted.GetLength()).CompareNoCase(wanted) == 0)
            return SetCurSel(index);
    }
    return CB_ERR;
}

void CComboBox::user_selected(int index)
{
    // -1 is allowed and clears the selection. The peer is not sent the selection back.
    if (index < -1 || index >= GetCount())
        return;
    selection_ = index;
    show_current_text();
    notify_parent(*this, CBN_SELCHANGE);
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case CB_ADDSTRING: return AddString(reinterpret_cast<const char*>(lparam));
    case CB_GETCOUNT: return GetCount();
    case CB_GETCURSEL: return GetCurSel();
    case CB_SETCURSEL: return SetCurSel(static_cast<int>(wparam));
    case CB_RESETCONTENT: ResetContent(); return 0;
    case CB_DELETESTRING: return DeleteString(static_cast<UINT>(wparam));
    case CB_INSERTSTRING: return InsertString(static_cast<int>(wparam), reinterpret_cast<const char*>(lparam));
    case CB_GETLBTEXTLEN: return GetLBTextLen(static_cast<int>(wparam));
    case CB_GETLBTEXT: {
        const int index = static_cast<int>(wparam);
        // Fails on a bad index or a null buffer before anything is copied.
        if (index < 0 || index >= GetCount() || !lparam)
            return CB_ERR;
        CString text;
        GetLBText(index, text);
        // The caller's buffer holds GetLBTextLen + 1 characters, as the platform asks.
        std::memcpy(reinterpret_cast<char*>(lparam), text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
        return text.GetLength();
    }
    case CB_FINDSTRINGEXACT: return FindStringExact(static_cast<int>(wparam), reinterpret_cast<const char*>(lparam));
    case CB_SELECTSTRING: return SelectString(static_cast<int>(wparam), reinterpret_cast<const char*>(lparam));
    default: return CWnd::DefWindowProc(message, wparam, lparam);
    }
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("msctls_progress32", "", style, rect, parent, id);
}

void CProgressCtrl::mirror() const
{
    if (auto* native = dynamic_cast<progress_peer*>(peer()))
        native->show_progress(lower_, upper_, position_);
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    lower_ = lower;
    // An upper bound below the lower one collapses the range to the lower bound. SetRange32(10, 5)
    // gives 10 to 10.
    upper_ = std::max(lower, upper);
    // Keeps the position inside the new range, so 50 becomes 10 after SetRange32(0, 10).
    position_ = std::max(lower_, std::min(position_, upper_));
    mirror();
}

int CProgressCtrl::SetPos(int position)
{
    const int previous = position_;
    // Clamps to the range and returns the old position. OffsetPos goes through here, so deltas are
    // clamped too.
    position_ = std::max(lower_, std::min(position, upper_));
    mirror();
    return previous;
}

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case PBM_SETRANGE: {
        // Returns the old range with each bound cut to its low 16 bits. The new bounds come from
        // LPARAM's two words, each in 0 to 65535.
        const int previous = MAKELONG(static_cast<WORD>(lower_), static_cast<WORD>(upper_));
        SetRange32(LOWORD(lparam), HIWORD(lparam));
        return previous;
    }
    case PBM_SETRANGE32: SetRange32(static_cast<int>(wparam), static_cast<int>(lparam)); return 0;
    case PBM_SETPOS: return SetPos(static_cast<int>(wparam));
    case PBM_DELTAPOS: return OffsetPos(static_cast<int>(wparam));
    case PBM_GETPOS: return position_;
    default: return CWnd::DefWindowProc(message, wparam, lparam);
    }
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // Needs a created parent, because the bar's rectangle comes from the parent's client area.
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    CRect client;
    parent->GetClientRect(&client);
    // With a client area 300 high, the bar spans y 280 to 300 at full width. WS_CHILD is added
    // whatever style is passed.
    const CRect rect(0, client.bottom - bar_height(), client.right, client.bottom);
    return CWnd::Create("msctls_statusbar32", "", style | WS_CHILD, rect, parent, id);
}

void CStatusBar::place_at_bottom()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect client;
    parent->GetClientRect(&client);
    MoveWindow(0, client.bottom - bar_height(), client.Width(), bar_height());
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    // Fails before creation, on a negative count, or on a positive count with null ids. A count of
    // 0 empties the bar.
    if (!GetSafeHwnd() || count < 0 || (count > 0 && !ids))
        return FALSE;
    // Replaces every pane and clears all texts. update_indicators then refills the indicator
    // panes.
    panes_.assign(static_cast<size_t>(count), pane{});
    for (int index = 0; index < count; ++index)
        panes_[static_cast<size_t>(index)].id = ids[index];
    update_indicators();
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const
{
    // Out-of-range indexes report ID_SEPARATOR.
    return (index >= 0 && index < GetCount()) ? panes_[static_cast<size_t>(index)].id : ID_SEPARATOR;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    // Returns the first pane with the ID, or -1 when none has it.
    for (int index = 0; index < GetCount(); ++index)
        if (panes_[static_cast<size_t>(index)].id == id)
            return index;
    return -1;
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL /*update*/)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    // A null text is stored as empty, and the peer is sent every pane's text at once.
    panes_[static_cast<size_t>(index)].text = text ? text : "";
    mirror();
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return (index >= 0 && index < GetCount()) ? panes_[static_cast<size_t>(index)].text : CString();
}

void CStatusBar::update_indicators()
{
    bool changed = false;
    for (pane& each : panes_) {
        int key = 0;
        const char* shown = "";
        if (each.id == ID_INDICATOR_CAPS) { key = VK_CAPITAL; shown = "CAP"; }
        else if (each.id == ID_INDICATOR_NUM) { key = VK_NUMLOCK; shown = "NUM"; }
        else if (each.id == ID_INDICATOR_SCRL) { key = VK_SCROLL; shown = "SCRL"; }
        // Panes that are not CAP, NUM or SCRL indicators keep whatever text SetPaneText gave them.
        if (key == 0)
            continue;
        // The low bit of GetKeyState is the key's toggle state, so the text shows only while that
        // lock is on.
        const CString text = (GetKeyState(key) & 1) ? shown : "";
        changed = changed || text != each.text;
        each.text = text;
    }
    // Asked often (whenever the toolkit is idle): the toolkit hears only of changes.
    if (changed)
        mirror();
}

void CStatusBar::mirror() const
{
    if (auto* native = dynamic_cast<status_bar_peer*>(peer())) {
        std::vector<CString> texts;
        // Texts go to the peer in pane order, one per pane.
        for (const pane& each : panes_)
            texts.push_back(each.text);
        native->show_panes(texts);
    }
}

void CMFCButton::SetTooltip(const char* text)
{
    // A null tip becomes empty. Without a peer the tip is dropped.
    if (peer())
        peer()->set_tip(text ? text : "");
}

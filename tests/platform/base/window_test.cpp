/*
 * Tests the window layer's CWnd emulation: the window tree and z-order, creation and destruction,
 * message unpacking and routing, focus and capture, the update region and painting, tool tips,
 * scroll bar, edit and list box controls, help routing, class backgrounds and device-context
 * mapping. recording_window overrides many handlers to log what arrives and keep the last
 * arguments, so a test drives a window through calls or SendMessage and then reads its log. Focus,
 * capture, the active window, the posted-message queue and registered message ids are
 * process-wide, so tests check them through the static getters such as CWnd::GetFocus.
 */
#include "platform/base/controls.h"
#include "platform/base/dc.h"
#include "platform/base/system_services.h"
#include "platform/base/virtual_keys.h"
#include "platform/base/window.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A window that writes down what reached its handlers.
class recording_window : public CWnd {
public:
    // Handler events in arrival order; tests clear it before a step to see only what that step
    // sent.
    std::vector<std::string> log;
    // Arguments of the most recent handler call; several handlers write last_flags and last_other,
    // so a test reads them right after the message that sets them.
    CPoint last_point;
    UINT last_flags = 0;
    UINT last_key = 0;
    UINT last_repeat = 0;
    short last_delta = 0;
    CWnd* last_other = nullptr;
    // Stays -1 until OnCreate runs.
    int created_width = -1;
    // Returned by OnGetDlgCode, set by the test before sending WM_GETDLGCODE.
    UINT dialog_code = 0;
    // When set, OnCreate returns -1, which makes creation fail.
    bool refuse_creation = false;

    BOOL PreCreateWindow(CREATESTRUCT& create) override
    {
        // The test checks GetStyle for this bit, which shows the adjusted CREATESTRUCT is what the
        // window is built from.
        create.style |= WS_CLIPCHILDREN;
        return TRUE;
    }
    int OnCreate(LPCREATESTRUCT create) override
    {
        log.push_back("create");
        // cx is the width of the creation rectangle: (100,50,500,350) gives 400.
        created_width = create->cx;
        return refuse_creation ? -1 : 0;
    }
    void OnDestroy() override { log.push_back("destroy"); }
    void OnSize(UINT, int width, int height) override
    {
        log.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    void OnPaint() override
    {
        // The logged rectangle is rcPaint from the CPaintDC, so each paint records the bounds of
        // the update region it painted.
        CPaintDC dc(this);
        log.push_back("paint " + std::to_string(dc.m_ps.rcPaint.left) + "," + std::to_string(dc.m_ps.rcPaint.top) +
                      "," + std::to_string(dc.m_ps.rcPaint.right) + "," + std::to_string(dc.m_ps.rcPaint.bottom));
    }
    BOOL OnEraseBkgnd(CDC*) override
    {
        log.push_back("erase");
        // TRUE reports the background as erased.
        return TRUE;
    }
    void OnLButtonDown(UINT flags, CPoint point) override
    {
        log.push_back("lbuttondown");
        last_flags = flags;
        last_point = point;
    }
    void OnMouseMove(UINT flags, CPoint point) override
    {
        log.push_back("mousemove");
        last_flags = flags;
        last_point = point;
    }
    // Records arguments only and logs nothing, so a wheel message leaves the log unchanged.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override
    {
        last_flags = flags;
        last_delta = delta;
        last_point = point;
        return TRUE;
    }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override
    {
        last_key = key;
        last_repeat = repeat;
        last_flags = flags;
        log.push_back("keydown");
    }
    void OnSetFocus(CWnd* old_focus) override
    {
        last_other = old_focus;
        log.push_back("setfocus");
    }
    void OnKillFocus(CWnd* new_focus) override
    {
        last_other = new_focus;
        log.push_back("killfocus");
    }
    void OnCaptureChanged(CWnd* new_capture) override
    {
        last_other = new_capture;
        log.push_back("capturechanged");
    }
    // WM_GETDLGCODE is answered from dialog_code.
    UINT OnGetDlgCode() override { return dialog_code; }
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override
    {
        log.push_back("hscroll " + std::to_string(code) + " " + std::to_string(position));
        last_other = bar;
    }
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override
    {
        log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(position));
        last_other = bar;
    }
    BOOL OnCommand(WPARAM wparam, LPARAM) override
    {
        log.push_back("command " + std::to_string(LOWORD(wparam)) + " " + std::to_string(HIWORD(wparam)));
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override
    {
        // The same name always yields the same id (checked in handlers_get_unpacked_arguments), so
        // this comparison matches the id the tests send; the reply is wparam + 1.
        if (message == RegisterWindowMessageA("tarvoline_test_message"))
            return static_cast<LRESULT>(wparam + 1);
        if (message == WM_NOTIFY) {
            auto* request = reinterpret_cast<TOOLTIPTEXTA*>(lparam);
            // TTN_NEEDTEXT asks for the text of the tool whose id OnToolHitTest gave; returning 1
            // marks the notification as handled.
            if (request->hdr.code == TTN_NEEDTEXT) {
                tip_text = "Cell " + std::to_string(request->hdr.idFrom);
                // lpszText points into the member tip_text, so the text stays valid after return
                // until the next request overwrites it.
                request->lpszText = const_cast<char*>(tip_text.c_str());
                return 1;
            }
        }
        // Every other message goes to CWnd::WindowProc, which unpacks it into the On handlers
        // above.
        return CWnd::WindowProc(message, wparam, lparam);
    }
    // Points left of x = 10 have no tool; otherwise the tool id is x / 10, so x = 35 gives 3, and
    // LPSTR_TEXTCALLBACK makes the text come from the TTN_NEEDTEXT branch of WindowProc.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override
    {
        if (point.x < 10)
            return -1;
        info->hwnd = m_hWnd;
        info->uId = static_cast<UINT_PTR>(point.x / 10);
        info->lpszText = LPSTR_TEXTCALLBACK;
        return 1;
    }

private:
    // Holds the last tip text handed out through lpszText.
    std::string tip_text;
};

}  // namespace

TEST(window_tree, children_keep_ids_rectangles_and_screen_positions)
{
    recording_window top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, CRect(100, 50, 500, 350), nullptr, 0));
    EXPECT_EQ(top.created_width, 400);
    EXPECT_TRUE(top.GetStyle() & WS_CLIPCHILDREN);
    recording_window cells;
    recording_window heading;
    // Children keep their creation order, so cells, created first, becomes the first child and
    // heading the next sibling.
    ASSERT_TRUE(cells.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(40, 20, 240, 120), &top, 1));
    ASSERT_TRUE(heading.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(40, 0, 240, 20), &top, 2));

    EXPECT_EQ(top.GetDlgItem(1), &cells);
    EXPECT_EQ(top.GetDlgItem(2), &heading);
    // An id with no child gives nullptr.
    EXPECT_EQ(top.GetDlgItem(3), nullptr);
    EXPECT_EQ(cells.GetDlgCtrlID(), 1);
    EXPECT_TRUE(top.IsChild(&cells));
    EXPECT_FALSE(cells.IsChild(&top));
    EXPECT_EQ(top.GetWindow(GW_CHILD), &cells);
    EXPECT_EQ(cells.GetWindow(GW_HWNDNEXT), &heading);
    EXPECT_EQ(heading.GetWindow(GW_HWNDPREV), &cells);

    CRect client;
    cells.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 198, 98)) << "the border takes one pixel on each side";
    CPoint point(0, 0);
    cells.ClientToScreen(&point);
    // Screen point = top's origin (100,50) + cells' offset (40,20) + 1 pixel of border = (141,71).
    EXPECT_EQ(point, CPoint(141, 71));
    cells.ScreenToClient(&point);
    EXPECT_EQ(point, CPoint(0, 0));

    cells.log.clear();
    // MoveWindow takes parent coordinates: (10,10) inside a top at (100,50) gives screen rect
    // (110,60,210,120), and the client size after the border, 98x58, reaches OnSize.
    cells.MoveWindow(10, 10, 100, 60, FALSE);
    CRect window;
    cells.GetWindowRect(&window);
    EXPECT_EQ(window, CRect(110, 60, 210, 120));
    ASSERT_EQ(cells.log.size(), 1u);
    EXPECT_EQ(cells.log[0], "size 98x58");
    // The same geometry again changes nothing, so no size message is sent.
    cells.MoveWindow(10, 10, 100, 60, FALSE);
    EXPECT_EQ(cells.log.size(), 1u) << "no size message when nothing changed";

    // wndTop with SWP_NOMOVE | SWP_NOSIZE only reorders, putting heading before cells.
    heading.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(top.GetWindow(GW_CHILD), &heading);
}

TEST(window_tree, visibility_follows_the_ancestors_and_styles_change_through_window_longs)
{
    recording_window top;
    recording_window child;
    // The top window is created without WS_VISIBLE.
    top.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0);
    child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &top, 7);
    // The child has WS_VISIBLE, but a hidden ancestor makes IsWindowVisible false.
    EXPECT_FALSE(child.IsWindowVisible());
    top.ShowWindow(SW_SHOW);
    EXPECT_TRUE(child.IsWindowVisible());
    child.ShowWindow(SW_HIDE);
    EXPECT_FALSE(child.IsWindowVisible());

    // The window-long functions and GetExStyle read and write the same stored extended style.
    SetWindowLongA(&child, GWL_EXSTYLE, GetWindowLongA(&child, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    EXPECT_TRUE(child.GetExStyle() & WS_EX_LAYOUTRTL);
    child.ModifyStyle(0, WS_TABSTOP);
    EXPECT_TRUE(child.GetStyle() & WS_TABSTOP);
    child.EnableWindow(FALSE);
    EXPECT_FALSE(child.IsWindowEnabled());
    child.SetWindowText("text");
    CString text;
    child.GetWindowText(text);
    EXPECT_EQ(text, "text");
    // The length is counted in characters, without the terminator.
    EXPECT_EQ(child.GetWindowTextLength(), 4);
}

TEST(window_tree, creation_refused_by_the_window_or_without_a_parent_fails)
{
    recording_window orphan;
    // A WS_CHILD window without a parent cannot be created.
    EXPECT_FALSE(orphan.Create(nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), nullptr, 1));
    recording_window refusing;
    refusing.refuse_creation = true;
    // OnCreate returning -1 fails CreateEx, and afterwards the object has no handle and is no
    // window.
    EXPECT_FALSE(refusing.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    EXPECT_EQ(refusing.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(IsWindow(&refusing));
}

TEST(window_tree, destroying_a_parent_destroys_its_children_first_told)
{
    recording_window top;
    auto child = std::make_unique<recording_window>();
    top.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0);
    child->Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &top, 1);
    // Focus on the child lets the test show destroying it clears the focus.
    child->SetFocus();
    top.DestroyWindow();
    EXPECT_FALSE(IsWindow(child.get()));
    // OnDestroy is the last handler the child sees.
    EXPECT_EQ(child->log.back(), "destroy");
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    // The destroyed parent no longer lists the child.
    EXPECT_TRUE(top.children().empty());
}

// A window destroyed before the windows it owns (a main window whose modeless dialogs are members
// that go after it): the last of them active hands activation to no window that is gone.
TEST(window_tree, an_owned_window_outliving_its_owner_leaves_no_window_gone_active)
{
    recording_window owner;
    recording_window owned;
    owner.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    // The owner is passed as the parent of a popup, which makes it the owned window's owner.
    owned.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), &owner, 0);
    owned.SetActiveWindow();
    // The owner goes first while the owned window is active; the last destroy must then leave no
    // active window rather than the destroyed owner.
    owner.DestroyWindow();
    owned.DestroyWindow();
    EXPECT_EQ(CWnd::GetActiveWindow(), nullptr);
}

TEST(window_tree, subclassing_a_dialog_item_takes_its_place)
{
    recording_window dialog;
    dialog.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0);
    CWnd before;
    CWnd placeholder;
    CWnd after;
    before.Create(nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), &dialog, 1000);
    // A placeholder item between two siblings, so the test can check the replacement keeps its
    // place in z-order.
    placeholder.Create("Custom", "", WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 90), &dialog, 1083);
    after.Create(nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), &dialog, 1001);

    recording_window grid;
    // No item has id 999, so the call fails and grid stays uncreated.
    EXPECT_FALSE(grid.SubclassDlgItem(999, &dialog));
    // grid takes the placeholder's id, parent, rectangle and z-order slot, and the placeholder is
    // destroyed.
    ASSERT_TRUE(grid.SubclassDlgItem(1083, &dialog));
    EXPECT_EQ(dialog.GetDlgItem(1083), &grid);
    EXPECT_EQ(grid.GetParent(), &dialog);
    EXPECT_EQ(grid.window_rect_in_parent(), CRect(10, 20, 110, 90));
    EXPECT_EQ(before.GetWindow(GW_HWNDNEXT), &grid);
    EXPECT_EQ(grid.GetWindow(GW_HWNDNEXT), &after);
    EXPECT_FALSE(IsWindow(&placeholder));
    EXPECT_FALSE(grid.SubclassDlgItem(1083, &dialog)) << "a window subclasses only once";
}

TEST(window_messages, handlers_get_unpacked_arguments)
{
    recording_window window;
    window.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0);
    // MAKELPARAM packs x into the low word and y into the high word.
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(12, 34));
    EXPECT_EQ(window.last_flags, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(window.last_point, CPoint(12, 34));
    // x = -3 is packed as an unsigned WORD; the handler must sign-extend the low word to get -3
    // back.
    window.SendMessage(WM_MOUSEMOVE, MK_CONTROL, MAKELPARAM(static_cast<WORD>(-3), 5));
    EXPECT_EQ(window.last_point, CPoint(-3, 5)) << "points left of the window are negative";
    // The wheel delta is the signed high word of wparam and the key flags are its low word.
    window.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-240)), MAKELPARAM(7, 8));
    EXPECT_EQ(window.last_delta, -240);
    EXPECT_EQ(window.last_flags, MK_CONTROL);
    // The low word of lparam is the repeat count 3 and the high word 0x0150 reaches OnKeyDown as
    // the flags.
    window.SendMessage(WM_KEYDOWN, VK_DOWN, MAKELPARAM(3, 0x0150));
    EXPECT_EQ(window.last_key, static_cast<UINT>(VK_DOWN));
    EXPECT_EQ(window.last_repeat, 3u);
    EXPECT_EQ(window.last_flags, 0x0150u);
    window.dialog_code = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    // DLGC_WANTARROWS (1) | DLGC_WANTALLKEYS (4) is 5, sent back as the message result.
    EXPECT_EQ(window.SendMessage(WM_GETDLGCODE), 5);
    const UINT registered = RegisterWindowMessageA("tarvoline_test_message");
    // Registered ids start at 0xC000, above the fixed message numbers, and registering the same
    // name again returns the same id.
    EXPECT_GE(registered, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("tarvoline_test_message"), registered);
    // WindowProc answers wparam + 1, so 41 gives 42.
    EXPECT_EQ(window.SendMessage(registered, 41), 42);
    window.SendMessage(WM_COMMAND, MAKEWPARAM(1001, 0), 0);
    // OnCommand logs the control id from LOWORD and the notification code from HIWORD.
    EXPECT_EQ(window.log.back(), "command 1001 0");
}

TEST(window_messages, fonts_and_texts_go_through_messages)
{
    CWnd window;
    window.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    CFont font;
    // Point sizes are given in tenths of a point: 90 is 9 pt.
    font.CreatePointFont(90, "DejaVu Sans");
    window.SetFont(&font);
    EXPECT_EQ(reinterpret_cast<CFont*>(window.SendMessage(WM_GETFONT)), &font);
    LOGFONTA read{};
    EXPECT_GT(GetObjectA(window.GetFont(), sizeof(read), &read), 0);
    // 9 * 96 / 72 = 12 pixels, negative for a character height, so the font is sized at 96 dots
    // per inch.
    EXPECT_EQ(read.lfHeight, -12);
    window.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("caption"));
    char buffer[4];
    // At most the buffer size minus one characters are copied plus a terminator: 4 bytes hold
    // "cap" and the result is 3.
    EXPECT_EQ(window.SendMessage(WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer, "cap");
}

TEST(window_messages, posted_messages_wait_and_skip_destroyed_windows)
{
    auto window = std::make_unique<recording_window>();
    window->CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    window->PostMessage(WM_COMMAND, MAKEWPARAM(5, 0));
    // Posting only queues, so the last entry is still the size message sent during creation.
    EXPECT_EQ(window->log.back(), "size 10x10");
    // deliver_posted_messages returns how many queued messages it delivered.
    EXPECT_EQ(platform::deliver_posted_messages(), 1);
    EXPECT_EQ(window->log.back(), "command 5 0");
    window->PostMessage(WM_COMMAND, MAKEWPARAM(6, 0));
    // The window is destroyed before delivery, so its queued message is dropped and none is
    // delivered.
    window.reset();
    EXPECT_EQ(platform::deliver_posted_messages(), 0);
}

TEST(window_focus, focus_moves_with_kill_before_set)
{
    recording_window top;
    recording_window first;
    recording_window second;
    top.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    first.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &top, 1);
    second.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &top, 2);
    first.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &first);
    first.log.clear();
    // SetFocus returns the previous focus window; first gets killfocus naming second before second
    // gets setfocus naming first.
    EXPECT_EQ(second.SetFocus(), &first);
    EXPECT_EQ(first.log.back(), "killfocus");
    EXPECT_EQ(first.last_other, &second);
    EXPECT_EQ(second.log.back(), "setfocus");
    EXPECT_EQ(second.last_other, &first);
    second.ShowWindow(SW_HIDE);
    // A hidden window cannot keep the focus, so no window has it afterwards.
    EXPECT_EQ(CWnd::GetFocus(), nullptr) << "hiding the focus window drops the focus";
}

TEST(window_focus, capture_hand_over_tells_the_loser)
{
    recording_window first;
    recording_window second;
    first.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    second.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    first.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &first);
    // Taking capture from first tells first through OnCaptureChanged, naming the new holder.
    second.SetCapture();
    EXPECT_EQ(first.log.back(), "capturechanged");
    EXPECT_EQ(first.last_other, &second);
    // Releasing tells the holder with nullptr, since no window takes capture.
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(second.log.back(), "capturechanged");
    EXPECT_EQ(second.last_other, nullptr);
}

TEST(window_painting, update_region_collects_invalidations_until_painted)
{
    recording_window window;
    window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 80), nullptr, 0);
    // The first UpdateWindow paints what creating a visible window invalidated, so the log starts
    // clean.
    window.UpdateWindow();
    window.log.clear();
    window.UpdateWindow();
    EXPECT_TRUE(window.log.empty()) << "nothing to paint";

    // The two invalidations merge into their bounding rectangle (10,5,60,20), and because one
    // asked for erasing, the next paint erases first.
    window.InvalidateRect(CRect(10, 10, 20, 20), FALSE);
    window.InvalidateRect(CRect(50, 5, 60, 15), TRUE);
    CRect pending;
    EXPECT_TRUE(window.GetUpdateRect(&pending));
    EXPECT_EQ(pending, CRect(10, 5, 60, 20));
    window.UpdateWindow();
    ASSERT_EQ(window.log.size(), 2u);
    EXPECT_EQ(window.log[0], "erase");
    EXPECT_EQ(window.log[1], "paint 10,5,60,20");
    // With nothing pending GetUpdateRect returns false, and nullptr asks without copying a
    // rectangle.
    EXPECT_FALSE(window.GetUpdateRect(nullptr));

    window.InvalidateRect(CRect(0, 0, 500, 500), FALSE);
    window.GetUpdateRect(&pending);
    EXPECT_EQ(pending, CRect(0, 0, 100, 80)) << "clipped to the client area";
    // ValidateRect(nullptr) clears the whole update region.
    window.ValidateRect(nullptr);
    EXPECT_FALSE(window.update_pending());
}

TEST(window_painting, scrolling_moves_pending_paint_and_invalidates_the_uncovered_strip)
{
    CWnd window;
    window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    window.ValidateRect(nullptr);
    // A pending strip at y 50..60 inside the rectangle about to scroll.
    window.InvalidateRect(CRect(0, 50, 10, 60), FALSE);
    // Scrolling (0,20,100,100) up by 20 moves the pending strip to y 30..40 and invalidates the
    // uncovered strip at y 80..100.
    window.ScrollWindow(0, -20, CRect(0, 20, 100, 100));
    CRgn pending;
    pending.CreateRectRgn(0, 0, 0, 0);
    window.GetUpdateRgn(&pending);
    EXPECT_TRUE(pending.PtInRegion(5, 35)) << "the pending strip moved up with the pixels";
    EXPECT_FALSE(pending.PtInRegion(5, 55));
    EXPECT_TRUE(pending.PtInRegion(50, 85)) << "the uncovered bottom strip needs painting";
    EXPECT_FALSE(pending.PtInRegion(50, 10)) << "outside the scrolled rectangle nothing changes";
}

TEST(window_tips, tip_text_comes_from_the_hit_test_and_the_notification)
{
    recording_window window;
    window.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0);
    // Without EnableToolTips the hit test is not used and there is no text.
    EXPECT_EQ(window.tool_tip_text_at(CPoint(35, 5)), "") << "tips are off until enabled";
    window.EnableToolTips(TRUE);
    // x = 35 gives tool id 3 through OnToolHitTest, and WindowProc's TTN_NEEDTEXT branch turns it
    // into "Cell 3".
    EXPECT_EQ(window.tool_tip_text_at(CPoint(35, 5)), "Cell 3");
    // x = 5 is left of every tool, so the hit test returns -1 and there is no text.
    EXPECT_EQ(window.tool_tip_text_at(CPoint(5, 5)), "");
}

TEST(window_controls, scroll_bar_clamps_and_reports_thumb_tracking_to_its_parent)
{
    recording_window parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0);
    CScrollBar bar;
    // SBS_VERT makes the bar report to its parent through WM_VSCROLL.
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(183, 0, 200, 200), &parent, 6));
    SCROLLINFO info;
    // Only the range and page are set; the mask keeps the other fields unread.
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 20;
    bar.SetScrollInfo(&info, FALSE);
    // With range 0..99 and page 20 the highest position is 99 - 20 + 1 = 80.
    bar.SetScrollPos(500);
    EXPECT_EQ(bar.GetScrollPos(), 80) << "the position stops where the last page begins";
    // user_scrolled acts as the user moving the bar: SB_THUMBTRACK (5) reaches the parent with
    // track position 37 and the bar as the scroll bar argument.
    bar.user_scrolled(SB_THUMBTRACK, 37);
    EXPECT_EQ(parent.log.back(), "vscroll 5 37");
    EXPECT_EQ(parent.last_other, &bar);
    SCROLLINFO read;
    bar.GetScrollInfo(&read, SIF_ALL);
    EXPECT_EQ(read.nTrackPos, 37);
    EXPECT_EQ(read.nPos, 80) << "tracking alone does not move the position";
    // SB_LINEDOWN (1) is reported with position 0.
    bar.user_scrolled(SB_LINEDOWN, 0);
    EXPECT_EQ(parent.log.back(), "vscroll 1 0");
}

TEST(window_controls, edit_keeps_selection_limit_and_read_only)
{
    recording_window parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0);
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &parent, 124));
    edit.SetWindowText("hello");
    // A reversed range (5,0) is reported by GetSel in order, (0,5).
    edit.SendMessage(EM_SETSEL, 5, 0);
    int start = -1;
    int end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    edit.SetSel(5, 5);
    // The typed character replaces the empty selection at the caret, after "hello".
    edit.SendMessage(WM_CHAR, '!');
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "hello!");
    // 768 is EN_CHANGE (0x300), the last WM_COMMAND the parent logged for control 124.
    EXPECT_EQ(parent.log.back(), "command 124 768") << "EN_CHANGE follows EN_UPDATE";

    // "hello!" is 6 characters, so a limit of 7 lets only 'a' of "abc" in.
    edit.SendMessage(EM_LIMITTEXT, 7);
    edit.SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("abc"));
    edit.GetWindowText(text);
    EXPECT_EQ(text, "hello!a") << "the limit cuts what is typed";
    edit.SetSel(0, 5);
    // WM_CLEAR removes the selected "hello".
    edit.SendMessage(WM_CLEAR);
    edit.GetWindowText(text);
    EXPECT_EQ(text, "!a");

    // Read-only blocks typed characters and shows in the style as ES_READONLY.
    edit.SendMessage(EM_SETREADONLY, TRUE);
    edit.SendMessage(WM_CHAR, 'x');
    edit.GetWindowText(text);
    EXPECT_EQ(text, "!a");
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    // 0xFFFFFFFF as the limit is stored as 0x7FFFFFFE.
    edit.SendMessage(EM_LIMITTEXT, 0xFFFFFFFF);
    EXPECT_EQ(edit.GetLimitText(), 0x7FFFFFFEu);
}

TEST(window_controls, list_box_items_selection_and_notification)
{
    recording_window parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0);
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 123));
    // LB_ADDSTRING returns the new item's index; without LBS_SORT items are appended in order.
    EXPECT_EQ(list.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first")), 0);
    EXPECT_EQ(list.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second")), 1);
    // Before any selection the current selection is LB_ERR.
    EXPECT_EQ(list.SendMessage(LB_GETCURSEL), LB_ERR);
    // user_selected acts as a user click: with LBS_NOTIFY the parent gets WM_COMMAND for id 123
    // with code 1, LBN_SELCHANGE.
    list.user_selected(1);
    EXPECT_EQ(list.SendMessage(LB_GETCURSEL), 1);
    EXPECT_EQ(parent.log.back(), "command 123 1");
    CString text;
    list.GetText(1, text);
    EXPECT_EQ(text, "second");
    // An index past the last item is refused with LB_ERR.
    EXPECT_EQ(list.SetCurSel(5), LB_ERR);
    EXPECT_GT(list.SendMessage(LB_GETITEMHEIGHT), 0);
    list.DeleteString(0);
    EXPECT_EQ(list.GetCount(), 1);
}

namespace {

// Counts OnHelpInfo calls and keeps the control id of the last HELPINFO, to show where F1 help
// lands.
class helped_window : public CWnd {
public:
    int help_requests = 0;
    int help_control = -1;
    BOOL OnHelpInfo(HELPINFO* info) override
    {
        ++help_requests;
        help_control = info->iCtrlId;
        return TRUE;
    }
};

// Keeps the background colour that the default erase left in the DC; CLR_INVALID until an erase
// runs.
class erased_window : public CWnd {
public:
    COLORREF erase_colour = CLR_INVALID;
    BOOL OnEraseBkgnd(CDC* dc) override
    {
        // The base erase runs first so the colour it chose can be read back from the DC.
        const BOOL erased = CWnd::OnEraseBkgnd(dc);
        erase_colour = dc->GetBkColor();
        return erased;
    }
};

}  // namespace

TEST(window_messages, f1_asks_for_help_and_unanswered_help_goes_to_the_parent)
{
    helped_window parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0);
    CWnd child;
    child.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 42);
    // F1 on a child with no help handler of its own reaches the parent, carrying the child's id
    // 42.
    child.SendMessage(WM_KEYDOWN, VK_F1, 1);
    EXPECT_EQ(parent.help_requests, 1);
    EXPECT_EQ(parent.help_control, 42);
    // Other keys ask for no help, so the count stays 1.
    child.SendMessage(WM_KEYDOWN, VK_F2, 1);
    EXPECT_EQ(parent.help_requests, 1);
}

TEST(window_painting, class_background_may_be_a_system_colour_index)
{
    WNDCLASSA hint_class;
    hint_class.style = CS_SAVEBITS | CS_DBLCLKS;
    hint_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A class background may be a system colour index plus one instead of a real brush handle; the
    // erase below must accept that form.
    hint_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_INFOBK + 1));
    hint_class.lpszClassName = "TestHintWnd";
    EXPECT_TRUE(RegisterClassA(&hint_class));
    // Registering the same class name a second time fails.
    EXPECT_FALSE(RegisterClassA(&hint_class)) << "a class registers once";
    erased_window hint;
    ASSERT_TRUE(hint.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "TestHintWnd", "", WS_POPUP | WS_BORDER,
                              CRect(0, 0, 50, 20), nullptr, 0));
    CDC dc;
    // The default erase returns 1 with the class background.
    EXPECT_EQ(hint.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc)), 1);
    // WM_SETCURSOR over the client area sets the class cursor and reports it handled.
    EXPECT_EQ(hint.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(&hint), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
    // 32512 is the resource id of IDC_ARROW, the class cursor.
    EXPECT_EQ(cursor_id(GetCursor()), 32512);
}

TEST(window_tree, z_order_and_topmost_follow_set_window_pos)
{
    CWnd parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0);
    CWnd first;
    CWnd second;
    CWnd third;
    first.Create(nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), &parent, 1);
    second.Create(nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), &parent, 2);
    third.Create(nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), &parent, 3);
    // wndBottom moves first to the end, leaving the order second, third, first.
    first.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(parent.GetWindow(GW_CHILD), &second);
    EXPECT_EQ(first.GetWindow(GW_HWNDPREV), &third);
    // Inserting after second gives second, first, third.
    first.SetWindowPos(&second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(second.GetWindow(GW_HWNDNEXT), &first) << "placed right after the given window";
    // wndTopMost sets WS_EX_TOPMOST, and position 5,6 with size 7,8 gives the rectangle
    // (5,6,12,14).
    third.SetWindowPos(&CWnd::wndTopMost, 5, 6, 7, 8, 0);
    EXPECT_TRUE(third.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(third.window_rect_in_parent(), CRect(5, 6, 12, 14));
    // With everything else suppressed, SWP_SHOWWINDOW only adds WS_VISIBLE.
    third.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_TRUE(third.GetStyle() & WS_VISIBLE);
}

TEST(window_messages, messages_to_destroyed_windows_and_defaults_outside_handlers_are_harmless)
{
    auto window = std::make_unique<CWnd>();
    window->CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    // The raw handle is kept so messages can be sent to it after the object is gone.
    HWND handle = window->GetSafeHwnd();
    window.reset();
    // Calls on a handle whose window is gone give 0 or FALSE.
    EXPECT_EQ(SendMessageA(handle, WM_GETFONT, 0, 0), 0);
    EXPECT_FALSE(InvalidateRect(handle, nullptr, TRUE));
    CWnd never_created;
    // A never-created window answers 0 to SendMessage and Default, yet SetWindowText still keeps
    // its text for GetWindowText.
    EXPECT_EQ(never_created.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_EQ(never_created.Default(), 0);
    never_created.SetWindowText("kept");
    CString text;
    never_created.GetWindowText(text);
    EXPECT_EQ(text, "kept");
}

TEST(window_painting, redraw_window_reaches_the_children_when_asked)
{
    recording_window parent;
    recording_window child;
    parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 1);
    // Both windows paint what creation invalidated, so only the redraw's effects are logged.
    parent.UpdateWindow();
    child.UpdateWindow();
    parent.log.clear();
    child.log.clear();
    // RDW_UPDATENOW paints at once, over the whole client area.
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(parent.log.back(), "paint 0,0,100,100");
    EXPECT_TRUE(child.log.empty()) << "children are left alone without RDW_ALLCHILDREN";
    // RDW_ALLCHILDREN invalidates the child as well; with no RDW_UPDATENOW the child is left
    // pending, not painted.
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    EXPECT_TRUE(child.update_pending());
}

TEST(device_context, clip_box_and_origins_convert_between_logical_and_device)
{
    CDC dc;
    // A viewport origin of (10,20) adds (10,20) to logical points going to device points.
    dc.SetViewportOrg(10, 20);
    CPoint point(5, 5);
    dc.LPtoDP(&point);
    EXPECT_EQ(point, CPoint(15, 25));
    dc.DPtoLP(&point);
    EXPECT_EQ(point, CPoint(5, 5));
    CRect box;
    // A DC with no surface has an empty clip box, so the result is NULLREGION.
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION) << "a device context with nothing to draw on";
    dc.IntersectClipRect(0, 0, 10, 10);
    // After clipping to (0,0,10,10) a rectangle outside it is not visible.
    EXPECT_FALSE(dc.RectVisible(CRect(20, 20, 30, 30)));
}

TEST(window_messages, a_handler_that_throws_leaves_no_message_current)
{
    class throwing_window : public CWnd {
    public:
        void OnKeyDown(UINT, UINT, UINT) override { throw std::runtime_error("handler failed"); }
    };
    throwing_window window;
    window.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    // The exception leaves SendMessage, yet the current-message record is popped on the way out.
    EXPECT_THROW(window.SendMessage(WM_KEYDOWN, VK_F5), std::runtime_error);
    EXPECT_EQ(CWnd::GetCurrentMessage(), nullptr) << "the dispatch stack stays balanced";
    bool default_wanted = true;
    // send_toolkit_message keeps the same balance when a handler throws.
    EXPECT_THROW(window.send_toolkit_message(WM_KEYDOWN, VK_F5, 0, default_wanted), std::runtime_error);
    EXPECT_EQ(CWnd::GetCurrentMessage(), nullptr);
}

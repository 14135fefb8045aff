// SPDX-License-Identifier: MIT
// DefWindowProcA's defaults: closing, Alt+F4, the background, the cursor,
// painting and focus; and SetCursor on the host.
#include <array>
#include <cstdint>

#include "platform/win32/gdi_target.h"
#include "tests/support/gdi_targets.h"
#include "tests/support/rect_check.h"
#include "user_fixture.h"

namespace user_test {
namespace {

using Event = platform::host::Event;

// Checks what DefWindowProcA does with a message when the program leaves it alone. Some tests call
// it directly, and others let a host event or BeginPaint send messages through the window's
// procedure, which records them in seen(). Results are read from return values, the window's
// state, the host's cursor and, for painting, the pixels of a Canvas. The canvas starts filled
// with a marker value and is larger than the client areas erased into it, so painting too much
// shows as clearly as painting too little.
constexpr std::uint16_t kUntouched = 0x1234;
// Pure red in RGB565: the top five bits are set, 31 << 11 = 0xF800.
constexpr std::uint16_t kRed565 = 0xF800;

// An 8 x 4 RGB565 picture that a device context draws into.
struct Canvas {
  std::array<std::uint16_t, 8 * 4> pixels{};
  HDC dc = nullptr;

  Canvas() {
    pixels.fill(kUntouched);
    // The context draws straight into pixels, with rows 8 * 2 = 16 bytes apart, so at() sees the
    // result without copying anything back.
    dc = platform::gdi::CreateTargetDC(qv_test::Rgb565Target(pixels.data(), 8, 4, 8 * 2));
  }
  // The destructor body runs before the members are destroyed, so the context is gone before the
  // array it draws into.
  ~Canvas() { DeleteDC(dc); }
  // Row by row from the top: at(3, 1) reads index 11. There is no range check, so x must stay
  // within 0 to 7 and y within 0 to 3.
  std::uint16_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * 8 + x)]; }
};

class DefWindowProcTest : public UserTest {
 protected:
  // Registers a class with this background brush, null meaning none, and creates a popup of the
  // given size. It uses EXPECT because a fatal assertion cannot be used in a function that returns
  // a value.
  HWND make(HBRUSH brush, int w = 4, int h = 2) {
    EXPECT_NE(register_class(brush), 0);
    return create(WS_POPUP, w, h);
  }
};

TEST_F(DefWindowProcTest, CloseDestroysTheWindow) {
  const HWND hwnd = make(nullptr);
  EXPECT_EQ(DefWindowProcA(hwnd, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(DefWindowProcA(hwnd, WM_CLOSE, 0, 0), 0);  // a stale handle is ignored
}

TEST_F(DefWindowProcTest, AltF4BecomesCloseAndDestroysTheWindow) {
  const HWND hwnd = make(nullptr);
  Event key;
  key.kind = Event::Kind::KeyDown;
  key.window = platform::win32::host_window_of(hwnd);
  key.virtual_key = VK_F4;
  key.alt = true;
  host_->push_event(key);
  seen().clear();
  drain();
  // Each step leads to the next: the key with Alt arrives as WM_SYSKEYDOWN, the default turns that
  // into WM_SYSCOMMAND with SC_CLOSE, that into WM_CLOSE, and that into destroying the window.
  EXPECT_EQ(messages_to(hwnd),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(seen()[1].wparam, SC_CLOSE);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DefWindowProcTest, OtherKeysAndAnsweredClosesLeaveTheWindow) {
  const HWND hwnd = make(nullptr);
  // The default needs all three together: the system key message, F4, and the Alt bit in lParam.
  // Each call here lacks one of them.
  DefWindowProcA(hwnd, WM_KEYDOWN, VK_F4, 0);                   // F4 alone
  DefWindowProcA(hwnd, WM_SYSKEYDOWN, VK_F4, 0);                // no Alt bit
  DefWindowProcA(hwnd, WM_SYSKEYDOWN, 'X', KF_ALTDOWN_LPARAM);  // Alt+X
  EXPECT_TRUE(IsWindow(hwnd));
  // A procedure that answers WM_CLOSE itself keeps its window.
  answers()[WM_CLOSE] = 0;
  DefWindowProcA(hwnd, WM_SYSKEYDOWN, VK_F4, KF_ALTDOWN_LPARAM);
  EXPECT_EQ(messages_to(hwnd).back(), WM_CLOSE);
  EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(DefWindowProcTest, EraseBackgroundFillsTheClientAreaWithTheClassBrush) {
  const HWND hwnd = make(CreateSolidBrush(RGB(255, 0, 0)), 4, 2);
  Canvas canvas;
  ASSERT_NE(canvas.dc, nullptr);
  // The brush paints into the context passed in wParam, but the area comes from the window: 4 x 2,
  // so 8 of the 32 pixels turn red. The answer 1 means the background was erased.
  EXPECT_EQ(DefWindowProcA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc), 0), 1);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(canvas.at(x, y), x < 4 && y < 2 ? kRed565 : kUntouched);
    }
  }
}

TEST_F(DefWindowProcTest, EraseBackgroundWithoutABrushPaintsNothing) {
  const HWND hwnd = make(nullptr);
  Canvas canvas;
  // The answer 0 tells the caller that the background is still to be erased.
  EXPECT_EQ(DefWindowProcA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc), 0), 0);
  EXPECT_EQ(canvas.at(0, 0), kUntouched);
}

TEST_F(DefWindowProcTest, EraseBackgroundWithASystemColour) {
  // A class may give a system colour index plus one in place of a brush handle. The added one
  // keeps colour index 0 distinct from a null brush.
  const HWND hwnd = make(reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  Canvas canvas;
  // Counted after the window exists, so the comparison at the end shows that erasing leaves no
  // additional brush behind.
  const int brushes = platform::gdi::live_objects().brushes;
  EXPECT_EQ(DefWindowProcA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc), 0), 1);
  // Pixel (3, 1) is the last one inside the 4 x 2 client area and (4, 1) is the first one to its
  // right.
  EXPECT_EQ(canvas.at(3, 1), 0xFFFF);
  EXPECT_EQ(canvas.at(4, 1), kUntouched);
  EXPECT_EQ(platform::gdi::live_objects().brushes, brushes);
}

TEST_F(DefWindowProcTest, BeginPaintErasesAndValidates) {
  const HWND hwnd = make(CreateSolidBrush(RGB(255, 0, 0)), 6, 3);
  ShowWindow(hwnd, SW_SHOWNA);
  seen().clear();
  // Taken before the first BeginPaint; the same count at the end shows that each EndPaint gave its
  // context back.
  const int dcs = platform::gdi::live_objects().device_contexts;
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(hwnd, &ps);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(messages_to(hwnd), (std::vector<UINT>{WM_ERASEBKGND}));
  EXPECT_FALSE(ps.fErase);  // erased already
  EXPECT_EQ(ps.rcPaint.right, 6);
  EXPECT_EQ(ps.rcPaint.bottom, 3);
  EXPECT_EQ(GetPixel(dc, 5, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 0), CLR_INVALID);  // the client area ends there
  EXPECT_TRUE(EndPaint(hwnd, &ps));
  MSG msg;
  // The painted area is valid again, so no WM_PAINT is due.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));

  // Two small invalidations: one rectangle around both, clipped to the
  // client area, and no erase asked for.
  RECT a{1, 1, 2, 2}, b{4, 0, 9, 1};
  // The union runs from left 1, top 0 to right 9, bottom 2, and the client width of 6 cuts the
  // right edge to 6. Both calls pass FALSE, so BeginPaint sends no WM_ERASEBKGND.
  InvalidateRect(hwnd, &a, FALSE);
  InvalidateRect(hwnd, &b, FALSE);
  seen().clear();
  BeginPaint(hwnd, &ps);
  EXPECT_TRUE(seen().empty());
  EXPECT_TRUE(qv_test::RectIs(ps.rcPaint, 1, 0, 6, 2));
  EndPaint(hwnd, &ps);
  EXPECT_EQ(platform::gdi::live_objects().device_contexts, dcs);
}

TEST_F(DefWindowProcTest, PaintStructTellsWhenTheBackgroundIsStillToErase) {
  const HWND hwnd = make(nullptr);
  ShowWindow(hwnd, SW_SHOWNA);
  PAINTSTRUCT ps{};
  ASSERT_NE(BeginPaint(hwnd, &ps), nullptr);
  // Without a class brush WM_ERASEBKGND is answered with 0, and fErase passes that on to the
  // program.
  EXPECT_TRUE(ps.fErase);
  EndPaint(hwnd, &ps);
}

TEST_F(DefWindowProcTest, SetCursorShowsTheClassCursorOverTheClientArea) {
  WNDCLASSEXA wc = class_record();
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(wc.hCursor, nullptr);
  ASSERT_NE(RegisterClassExA(&wc), 0);
  const HWND with_cursor = create();
  // Hiding the cursor first makes the default's own change visible in the checks that follow.
  SetCursor(nullptr);
  ASSERT_FALSE(host_->cursor_visible());

  EXPECT_EQ(DefWindowProcA(with_cursor, WM_SETCURSOR, reinterpret_cast<WPARAM>(with_cursor),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  EXPECT_TRUE(host_->cursor_visible());
  SetCursor(nullptr);
  // The low word of lParam says which part of the window the mouse is over. Over anything but the
  // client area the class cursor is not applied, so the hidden cursor stays hidden and the answer
  // is FALSE.
  constexpr WORD kCaption = 2;
  EXPECT_EQ(DefWindowProcA(with_cursor, WM_SETCURSOR, reinterpret_cast<WPARAM>(with_cursor),
                           MAKELPARAM(kCaption, WM_MOUSEMOVE)),
            FALSE);
  EXPECT_FALSE(host_->cursor_visible());

  // A class without a cursor leaves the cursor as the program set it.
  WNDCLASSEXA bare = class_record("Bare");
  ASSERT_NE(RegisterClassExA(&bare), 0);
  const HWND without = create(WS_POPUP, 4, 4, nullptr, 0, 0, "Bare");
  EXPECT_EQ(DefWindowProcA(without, WM_SETCURSOR, reinterpret_cast<WPARAM>(without),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            FALSE);
  EXPECT_FALSE(host_->cursor_visible());
}

TEST_F(DefWindowProcTest, SetCursorHidesAndShowsTheHostCursor) {
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_TRUE(host_->cursor_visible());
  // SetCursor answers the previous cursor, and null hides it. The comparisons depend on loading
  // the arrow again giving the same handle, which is checked below.
  EXPECT_EQ(SetCursor(nullptr), arrow);  // the arrow is the cursor at start
  EXPECT_FALSE(host_->cursor_visible());
  EXPECT_EQ(SetCursor(nullptr), nullptr);
  EXPECT_FALSE(host_->cursor_visible());
  EXPECT_EQ(SetCursor(arrow), nullptr);
  EXPECT_TRUE(host_->cursor_visible());
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

TEST_F(DefWindowProcTest, SmallerDefaults) {
  const HWND hwnd = make(nullptr);
  EXPECT_EQ(DefWindowProcA(hwnd, WM_NCCREATE, 0, 0), TRUE);
  EXPECT_EQ(DefWindowProcA(hwnd, WM_USER + 5, 1, 2), 0);
  // The same message answered TRUE for a real window; without a window the answer is 0.
  EXPECT_EQ(DefWindowProcA(nullptr, WM_NCCREATE, 0, 0), 0);

  // Activation gives the focus, unless the window is minimised.
  DefWindowProcA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);
  EXPECT_EQ(GetFocus(), nullptr);
  DefWindowProcA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0);
  EXPECT_EQ(GetFocus(), hwnd);

  // The system commands change the window as ShowWindow would, and restoring also makes it the
  // active window.
  DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(hwnd));
  DefWindowProcA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(GetActiveWindow(), hwnd);
}

}  // namespace
}  // namespace user_test

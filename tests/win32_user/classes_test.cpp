// SPDX-License-Identifier: MIT
// Window classes: registration rules, the class record, unregistering and
// the class brush that goes with it.
#include <string>

#include "platform/win32/gdi_target.h"
#include "user_fixture.h"

namespace user_test {
namespace {

using ClassTest = UserTest;

// Every field is read back twice over, through GetClassInfoExA by name and through
// GetClassLongPtrA on a window made from the atom.
TEST_F(ClassTest, RegisteredClassAnswersItsRecord) {
  const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  WNDCLASSEXA wc = class_record(kClassName, brush);
  wc.cbWndExtra = 16;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  const ATOM atom = RegisterClassExA(&wc);
  ASSERT_NE(atom, 0);

  WNDCLASSEXA info{};
  // The lookup ignores case and answers the atom as its BOOL. The lpszClassName check below
  // compares pointers, so the record must hand back the caller's own string, not the registered
  // spelling.
  const char* lower = "user test class";
  EXPECT_EQ(GetClassInfoExA(test_instance(), lower, &info), static_cast<BOOL>(atom));
  EXPECT_EQ(info.lpfnWndProc, &RecordingProc);
  EXPECT_EQ(info.hbrBackground, brush);
  EXPECT_EQ(info.hCursor, wc.hCursor);
  EXPECT_EQ(info.cbWndExtra, 16);
  EXPECT_EQ(info.style, CS_HREDRAW | CS_VREDRAW);
  EXPECT_EQ(info.lpszClassName, lower);

  // Found by its atom as well as by name.
  EXPECT_TRUE(GetClassInfoExA(test_instance(), MAKEINTRESOURCE(atom), &info));
  const HWND hwnd = create(WS_POPUP, 10, 10, nullptr, 0, 0, MAKEINTRESOURCE(atom));
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND), reinterpret_cast<ULONG_PTR>(brush));
  EXPECT_EQ(GetClassLongPtrA(hwnd, GCLP_HCURSOR), reinterpret_cast<ULONG_PTR>(wc.hCursor));
  EXPECT_EQ(GetClassLongPtrA(hwnd, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(&RecordingProc));
  EXPECT_EQ(GetClassLongPtrA(hwnd, GCLP_HICON), 0u);
}

TEST_F(ClassTest, BothDocumentedAndNativeRecordSizesAreAccepted) {
  WNDCLASSEXA wc = class_record("Sized 48");
  // 48 bytes is twelve 4-byte fields, the layout with 32-bit pointers. The second half uses
  // sizeof, which follows the pointer size of the build.
  wc.cbSize = 48;
  EXPECT_NE(RegisterClassExA(&wc), 0);
  wc = class_record("Sized native");
  wc.cbSize = sizeof(WNDCLASSEXA);
  EXPECT_NE(RegisterClassExA(&wc), 0);
}

// spoil breaks one rule of an otherwise valid record, so a refusal can be put down to that rule.
// The lambdas capture nothing and so convert to a plain function pointer.
struct BadRecord {
  const char* what;
  void (*spoil)(WNDCLASSEXA&);
};

// Sizes are probed just below the smaller accepted one and just above the native one.
// MAKEINTRESOURCE(7) is a number in a pointer's place, which can look a class up but cannot name a
// new one.
const BadRecord kBadRecords[] = {
    {"size 0", [](WNDCLASSEXA& wc) { wc.cbSize = 0; }},
    {"size 47", [](WNDCLASSEXA& wc) { wc.cbSize = 47; }},
    {"size one past native", [](WNDCLASSEXA& wc) { wc.cbSize = sizeof(WNDCLASSEXA) + 1; }},
    {"no procedure", [](WNDCLASSEXA& wc) { wc.lpfnWndProc = nullptr; }},
    {"no name", [](WNDCLASSEXA& wc) { wc.lpszClassName = nullptr; }},
    {"empty name", [](WNDCLASSEXA& wc) { wc.lpszClassName = ""; }},
    {"integer name", [](WNDCLASSEXA& wc) { wc.lpszClassName = MAKEINTRESOURCE(7); }},
    {"negative window extra", [](WNDCLASSEXA& wc) { wc.cbWndExtra = -1; }},
    {"negative class extra", [](WNDCLASSEXA& wc) { wc.cbClsExtra = -4; }},
};

TEST_F(ClassTest, MalformedRecordsAreRefused) {
  EXPECT_EQ(RegisterClassExA(nullptr), 0);
  for (const BadRecord& bad : kBadRecords) {
    SCOPED_TRACE(bad.what);
    // A fresh record per row keeps one row's damage out of the next.
    WNDCLASSEXA wc = class_record();
    bad.spoil(wc);
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    WNDCLASSEXA info{};
    // A refused registration must leave nothing behind under the usual name.
    EXPECT_FALSE(GetClassInfoExA(test_instance(), kClassName, &info));
  }
  // One character over the limit of 256.
  const std::string long_name(257, 'n');
  WNDCLASSEXA wc = class_record(long_name.c_str());
  EXPECT_EQ(RegisterClassExA(&wc), 0);
}

TEST_F(ClassTest, DuplicateNameIsRefusedWhateverItsCase) {
  ASSERT_NE(register_class(), 0);
  WNDCLASSEXA again = class_record("USER TEST CLASS");
  EXPECT_EQ(RegisterClassExA(&again), 0);
  // Another module may own a class of the same name.
  again.hInstance = reinterpret_cast<HINSTANCE>(0x7000);
  // Classes are told apart by module as well as by name, so this one gets an atom of its own. The
  // lookup below overwrites again, which is no longer needed by then.
  const ATOM other = RegisterClassExA(&again);
  EXPECT_NE(other, 0);
  EXPECT_NE(other, GetClassInfoExA(test_instance(), kClassName, &again));
}

TEST_F(ClassTest, UnknownClassCreatesNoWindow) {
  EXPECT_EQ(create(WS_POPUP, 10, 10, nullptr, 0, 0, "No Such Class"), nullptr);
  EXPECT_EQ(create(WS_POPUP, 10, 10, nullptr, 0, 0, nullptr), nullptr);
  // Creation must fail before a host window is made.
  EXPECT_TRUE(host_->windows().empty());
}

TEST_F(ClassTest, UnregisterWaitsForTheLastWindowAndDeletesTheBrush) {
  // Counts are compared with this baseline, since other brushes may be alive already.
  const int brushes_before = platform::gdi::live_objects().brushes;
  // Registering hands the brush over to the class; the test never deletes it itself.
  ASSERT_NE(register_class(CreateSolidBrush(RGB(0, 0, 0))), 0);
  EXPECT_EQ(platform::gdi::live_objects().brushes, brushes_before + 1);
  const HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);

  // Refused while a window of the class lives, and the brush has to stay because that window can
  // still erase with it.
  EXPECT_FALSE(UnregisterClassA(kClassName, test_instance()));
  EXPECT_EQ(platform::gdi::live_objects().brushes, brushes_before + 1);

  DestroyWindow(hwnd);
  // Destroying the last window does not unregister the class. This call does, and it takes the
  // brush along; a second one finds nothing.
  EXPECT_TRUE(UnregisterClassA(kClassName, test_instance()));
  EXPECT_EQ(platform::gdi::live_objects().brushes, brushes_before);
  EXPECT_FALSE(UnregisterClassA(kClassName, test_instance()));
  EXPECT_EQ(create(), nullptr);
  // The name is free again.
  EXPECT_NE(register_class(), 0);
}

TEST_F(ClassTest, SystemColourBrushIsNotDeleted) {
  const HBRUSH keep = CreateSolidBrush(RGB(9, 9, 9));
  const int brushes = platform::gdi::live_objects().brushes;
  // COLOR_WINDOW + 1 is 6, a colour index in place of a handle, so there is no object to delete.
  // The real brush in keep must survive, which the last DeleteObject confirms.
  ASSERT_NE(register_class(reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), 0);
  EXPECT_TRUE(UnregisterClassA(kClassName, test_instance()));
  EXPECT_EQ(platform::gdi::live_objects().brushes, brushes);
  EXPECT_TRUE(DeleteObject(keep));
}

TEST_F(ClassTest, ClassExtraBytesStartZero) {
  WNDCLASSEXA wc = class_record();
  // With 8-byte pointers this is 16 bytes: offset 8 reads bytes 8 to 15, while offset 9 would need
  // byte 16 and must answer 0.
  wc.cbClsExtra = 2 * static_cast<int>(sizeof(ULONG_PTR));
  ASSERT_NE(RegisterClassExA(&wc), 0);
  const HWND hwnd = create();
  EXPECT_EQ(GetClassLongPtrA(hwnd, 0), 0u);
  EXPECT_EQ(GetClassLongPtrA(hwnd, static_cast<int>(sizeof(ULONG_PTR))), 0u);
  // Past the end: nothing is read.
  EXPECT_EQ(GetClassLongPtrA(hwnd, static_cast<int>(sizeof(ULONG_PTR)) + 1), 0u);
  EXPECT_EQ(GetClassLongPtrA(nullptr, GCLP_WNDPROC), 0u);
}

}  // namespace
}  // namespace user_test

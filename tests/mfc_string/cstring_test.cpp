// SPDX-License-Identifier: MIT
#include <afxstr.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>

#include "tests/support/alloc_counter.h"

namespace {

// An empty string must be usable from any static constructor, whatever the
// order: this fails to compile if construction needs anything at run time.
constinit CString g_staticEmpty;

// Pins down what callers may rely on in CString: empty strings cost no memory, copies are
// independent, out-of-range positions and counts are clamped or answered with -1, and a null text
// pointer acts as empty text when building or joining. Plain tests cover single behaviours, while
// searching, slicing and comparing run from tables of cases. The GetBuffer tests follow the one
// path where a caller writes into the string directly and ReleaseBuffer then settles its length.
TEST(CStringEmpty, StaticAndDefaultStringsAreEmptyAndAllocateNothing) {
  EXPECT_STREQ(static_cast<LPCSTR>(g_staticEmpty), "");
  EXPECT_EQ(g_staticEmpty.GetLength(), 0);

  // Only CString operations stand between the two counts; the expectations come after, so that
  // nothing they allocate is counted.
  const std::size_t before = qv_test::allocation_count();
  CString a;
  CString b("");
  // The cast gives the null pointer a text type, which selects the const char* constructor; the
  // result is an empty string.
  CString c(static_cast<const char*>(nullptr));
  CString d(a);
  CString e(std::move(b));
  a = "";
  a += "";
  a += c;
  const std::size_t after = qv_test::allocation_count();

  EXPECT_EQ(after, before);
  for (const CString* s : {&a, &c, &d, &e}) {
    EXPECT_TRUE(s->IsEmpty());
    EXPECT_EQ(s->GetLength(), 0);
    EXPECT_STREQ(static_cast<LPCSTR>(*s), "");
  }
}

TEST(CStringValue, CopiesAreIndependentAndMovesLeaveTheSourceEmpty) {
  CString original("C:\\games\\demo.exe");
  CString copy(original);
  copy += "!";
  EXPECT_STREQ(original, "C:\\games\\demo.exe");
  EXPECT_STREQ(copy, "C:\\games\\demo.exe!");

  CString assigned;
  assigned = original;
  // Changing the source after the assignment shows that assigned does not follow it.
  original = "x";
  EXPECT_STREQ(assigned, "C:\\games\\demo.exe");

  CString moved(std::move(assigned));
  EXPECT_STREQ(moved, "C:\\games\\demo.exe");
  EXPECT_TRUE(
      assigned.IsEmpty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_STREQ(assigned, "");

  CString target("old");
  target = std::move(moved);
  EXPECT_STREQ(target, "C:\\games\\demo.exe");
  EXPECT_STREQ(moved, "");  // NOLINT(bugprone-use-after-move)

  // Going through a reference keeps compilers from warning about a plain self-assignment.
  CString& self = target;
  target = self;
  EXPECT_STREQ(target, "C:\\games\\demo.exe");
}

// The text a string was built from may live inside that same string.
TEST(CStringValue, AssignAndAppendFromItsOwnText) {
  CString s("abcdef");
  // The source points into the buffer being replaced, so it must be read before that memory is
  // freed or overwritten. Skipping two characters of "abcdef" leaves "cdef".
  s = static_cast<LPCSTR>(s) + 2;
  EXPECT_STREQ(s, "cdef");
  EXPECT_EQ(s.GetLength(), 4);

  s += s;  // forces a bigger buffer while reading the old one
  EXPECT_STREQ(s, "cdefcdef");
  s += static_cast<LPCSTR>(s);  // the same through a raw pointer
  EXPECT_STREQ(s, "cdefcdefcdefcdef");
  EXPECT_EQ(s.GetLength(), 16);

  s = "ab";
  s += 'c';
  // Appending a null pointer adds nothing, so the text stays "abc".
  s += static_cast<const char*>(nullptr);
  EXPECT_STREQ(s, "abc");
}

// Adding one character at a time makes the string outgrow its buffer along the way; a std::string
// built in step shows that no character is lost or doubled.
TEST(CStringValue, ManyAppendsKeepEveryCharacter) {
  CString s;
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    const char ch = static_cast<char>('a' + i % 26);
    s += ch;
    expected += ch;
  }
  EXPECT_EQ(s.GetLength(), 1000);
  EXPECT_EQ(std::string(static_cast<LPCSTR>(s)), expected);
}

// Expected results are zero-based positions, with -1 for not found.
struct SearchCase {
  const char* text;
  char ch;
  int find;
  int reverseFind;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its text and
// character.
std::ostream& operator<<(std::ostream& os, const SearchCase& c) {
  return os << '"' << c.text << "\" for '" << c.ch << "'";
}

class CStringSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(CStringSearch, FindAndReverseFind) {
  const SearchCase& c = GetParam();
  const CString s(c.text);
  EXPECT_EQ(s.Find(c.ch), c.find);
  EXPECT_EQ(s.ReverseFind(c.ch), c.reverseFind);
}

// In "C:\games\demo.exe" the backslashes are at 2 and 8. Looking for '\0' gives -1, because the
// terminator is not part of the text.
INSTANTIATE_TEST_SUITE_P(Cases, CStringSearch,
                         testing::Values(SearchCase{"C:\\games\\demo.exe", '\\', 2, 8},
                                         SearchCase{"demo.exe", '\\', -1, -1},
                                         SearchCase{"\\", '\\', 0, 0}, SearchCase{"", '\\', -1, -1},
                                         SearchCase{"a\\b\\", '\\', 1, 3},
                                         SearchCase{"abc", '\0', -1, -1},
                                         // Bytes above 127 are characters like any other.
                                         SearchCase{"x\xE9y\xE9", '\xE9', 1, 3}));

// The text has 11 characters with 'o' at 0, 6 and 8. A negative start counts as 0. A start of 11,
// right at the end, finds no character but does find empty text; 12 is past the end and finds
// nothing. Unlike "", a null pointer is never found.
TEST(CStringSearch, FindFromAPositionAndFindText) {
  const CString s("one two one");
  EXPECT_EQ(s.Find('o', 1), 6);
  EXPECT_EQ(s.Find('o', -5), 0);
  EXPECT_EQ(s.Find('o', 11), -1);
  EXPECT_EQ(s.Find("one"), 0);
  EXPECT_EQ(s.Find("one", 1), 8);
  EXPECT_EQ(s.Find("one", 9), -1);
  EXPECT_EQ(s.Find("three"), -1);
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(s.Find("", 11), 11);
  EXPECT_EQ(s.Find("", 12), -1);
  EXPECT_EQ(s.Find(static_cast<const char*>(nullptr)), -1);
}

// Only kMid2 uses b; the other operations take a alone, as a count for Left and Right or as the
// start for Mid.
struct SliceCase {
  const char* text;
  enum { kLeft, kRight, kMid1, kMid2 } op;
  int a;
  int b;
  const char* expected;
};

std::ostream& operator<<(std::ostream& os, const SliceCase& c) {
  // Indexed by op, so the names must stay in the order of the enum.
  static const char* const kNames[] = {"Left", "Right", "Mid", "Mid"};
  return os << '"' << c.text << "\"." << kNames[c.op] << '(' << c.a << ", " << c.b << ')';
}

class CStringSlice : public testing::TestWithParam<SliceCase> {};

TEST_P(CStringSlice, TakesTheRightCharactersAndClamps) {
  const SliceCase& c = GetParam();
  const CString s(c.text);
  CString r;
  // An operation added to the enum needs a case here, or r stays empty and is compared as if it
  // were the result.
  switch (c.op) {
    case SliceCase::kLeft:
      r = s.Left(c.a);
      break;
    case SliceCase::kRight:
      r = s.Right(c.a);
      break;
    case SliceCase::kMid1:
      r = s.Mid(c.a);
      break;
    case SliceCase::kMid2:
      r = s.Mid(c.a, c.b);
      break;
  }
  EXPECT_STREQ(r, c.expected);
  // Checks the stored length apart from the text, since a right-looking text could still carry a
  // wrong length.
  EXPECT_EQ(r.GetLength(), static_cast<int>(std::strlen(c.expected)));
  EXPECT_STREQ(s, c.text);  // the source is not touched
}

// Left takes 9 because the last backslash is at 8 and is kept. A negative start for Mid counts as
// 0, and a negative count gives empty text. With start 3 and count 2147483647, adding the two
// would overflow an int, so the count has to be held against the characters left, here 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, CStringSlice,
    testing::Values(
        // The directory of an executable: everything up to and with the last backslash.
        SliceCase{"C:\\games\\demo.exe", SliceCase::kLeft, 9, 0, "C:\\games\\"},
        SliceCase{"abc", SliceCase::kLeft, 0, 0, ""}, SliceCase{"abc", SliceCase::kLeft, -1, 0, ""},
        SliceCase{"abc", SliceCase::kLeft, 3, 0, "abc"},
        SliceCase{"abc", SliceCase::kLeft, 99, 0, "abc"},
        SliceCase{"abcdef", SliceCase::kRight, 2, 0, "ef"},
        SliceCase{"abc", SliceCase::kRight, 0, 0, ""},
        SliceCase{"abc", SliceCase::kRight, -3, 0, ""},
        SliceCase{"abc", SliceCase::kRight, 7, 0, "abc"},
        SliceCase{"abcdef", SliceCase::kMid1, 2, 0, "cdef"},
        SliceCase{"abcdef", SliceCase::kMid1, 6, 0, ""},
        SliceCase{"abcdef", SliceCase::kMid1, 9, 0, ""},
        SliceCase{"abcdef", SliceCase::kMid1, -2, 0, "abcdef"},
        SliceCase{"abcdef", SliceCase::kMid2, 1, 3, "bcd"},
        SliceCase{"abcdef", SliceCase::kMid2, 4, 10, "ef"},
        SliceCase{"abcdef", SliceCase::kMid2, 2, -1, ""},
        SliceCase{"abcdef", SliceCase::kMid2, 3, 2147483647, "def"},
        SliceCase{"", SliceCase::kMid2, 0, 5, ""}));

TEST(CStringConcat, EveryFormJoinsInOrder) {
  const CString dir("C:\\games\\");
  const CString name("plane1.bmp");
  EXPECT_STREQ(dir + name, "C:\\games\\plane1.bmp");
  EXPECT_STREQ(dir + "sprite.bmp", "C:\\games\\sprite.bmp");
  // With plain text on the left, operator+ cannot be a member of CString.
  EXPECT_STREQ("D:" + name, "D:plane1.bmp");
  EXPECT_STREQ(dir + 'x', "C:\\games\\x");
  EXPECT_STREQ(CString() + "background.bmp", "background.bmp");
  EXPECT_STREQ(dir + static_cast<const char*>(nullptr), "C:\\games\\");
  EXPECT_STREQ(static_cast<const char*>(nullptr) + name, "plane1.bmp");
  // 9 characters of folder and 10 of name.
  EXPECT_EQ((dir + name).GetLength(), 19);
  EXPECT_STREQ(dir, "C:\\games\\");  // operands are not touched
  EXPECT_STREQ(name, "plane1.bmp");
}

// Only the sign is expected, so Compare may return any positive or negative number.
struct CompareCase {
  const char* a;
  const char* b;
  int sign;  // of a compared with b
};

std::ostream& operator<<(std::ostream& os, const CompareCase& c) {
  return os << '"' << c.a << "\" vs \"" << c.b << '"';
}

class CStringCompare : public testing::TestWithParam<CompareCase> {};

TEST_P(CStringCompare, AllOperatorsAgreeOnTheOrder) {
  const CompareCase& c = GetParam();
  const CString a(c.a);
  const CString b(c.b);
  // Reduces the result to -1, 0 or 1: for 25 it is 1 - 0, for -25 it is 0 - 1.
  const int sign = (a.Compare(c.b) > 0) - (a.Compare(c.b) < 0);
  EXPECT_EQ(sign, c.sign);
  // String with string, string with text, text with string.
  EXPECT_EQ(a == b, c.sign == 0);
  EXPECT_EQ(a == c.b, c.sign == 0);
  EXPECT_EQ(c.a == b, c.sign == 0);
  EXPECT_EQ(a != b, c.sign != 0);
  EXPECT_EQ(a != c.b, c.sign != 0);
  EXPECT_EQ(a < b, c.sign < 0);
  EXPECT_EQ(a < c.b, c.sign < 0);
  EXPECT_EQ(c.a < b, c.sign < 0);
  EXPECT_EQ(a > b, c.sign > 0);
  EXPECT_EQ(a <= c.b, c.sign <= 0);
  EXPECT_EQ(c.a >= b, c.sign >= 0);
}

// As a signed char 0xE9 would be -23 and sort before 'z' (122); unsigned it is 233. A text that is
// the start of another sorts before it, and case matters: 'A' is 65, 'a' is 97.
INSTANTIATE_TEST_SUITE_P(
    Cases, CStringCompare,
    testing::Values(CompareCase{"abc", "abc", 0}, CompareCase{"abc", "abd", -1},
                    CompareCase{"abd", "abc", 1}, CompareCase{"ab", "abc", -1},
                    CompareCase{"abc", "ab", 1}, CompareCase{"", "", 0}, CompareCase{"", "a", -1},
                    // Bytes compare unsigned: 0xE9 sorts after 'z'.
                    CompareCase{"\xE9", "z", 1}, CompareCase{"Abc", "abc", -1}));

TEST(CStringBuffer, ReleaseWithoutLengthTakesTheTextWritten) {
  CString s;
  char* p = s.GetBuffer(MAX_PATH);
  ASSERT_NE(p, nullptr);
  std::strcpy(p, "C:\\games\\demo.exe");
  // Without a length the text is measured up to its terminator, here 9 + 8 = 17 characters. The
  // write through p does not tell the string its new length, so this call must follow before the
  // string is used again.
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 17);
  EXPECT_STREQ(s, "C:\\games\\demo.exe");
  EXPECT_EQ(s.ReverseFind('\\'), 8);
}

TEST(CStringBuffer, ReleaseWithALengthCutsAndClampsToTheBuffer) {
  CString s("keep");
  char* p = s.GetBuffer(10);
  EXPECT_STREQ(p, "keep");  // the buffer holds the current text
  // Copies no terminator, so the end of the text comes from the length given to ReleaseBuffer: 6
  // keeps "012345".
  std::memcpy(p, "0123456789", 10);
  s.ReleaseBuffer(6);
  EXPECT_STREQ(s, "012345");

  // A length past the buffer is cut to the buffer, not read beyond it.
  p = s.GetBuffer(3);  // the buffer already holds 10
  // Writes ten characters although three were asked for, which holds only because a smaller
  // GetBuffer does not shrink the buffer.
  std::memcpy(p, "abcdefghij", 10);
  s.ReleaseBuffer(1000);
  EXPECT_EQ(s.GetLength(), 10);
  EXPECT_STREQ(s, "abcdefghij");
}

TEST(CStringBuffer, AWriterThatLeftNoTerminatorStaysInsideTheBuffer) {
  CString s;
  char* p = s.GetBuffer(4);
  // Overwrites the terminator as well, so the search for the end in ReleaseBuffer must stop at the
  // 4 characters asked for instead of running on.
  std::memset(p, 'z', 5);  // four characters and the terminator's place
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_STREQ(s, "zzzz");
}

TEST(CStringBuffer, AZeroBufferIsMemoryOfItsOwn) {
  CString a;
  CString b;
  // An empty string has allocated nothing so far, yet the caller may write the terminator through
  // p, so even a size of 0 must give writable memory that no other string sees.
  char* p = a.GetBuffer(0);
  ASSERT_NE(p, nullptr);
  p[0] = '\0';
  a.ReleaseBuffer();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_NE(static_cast<LPCSTR>(a), static_cast<LPCSTR>(b));  // a has its own buffer now
  EXPECT_STREQ(b, "");
}

// Without a length the call leaves an empty string as it is; with one it still cuts, even when no
// GetBuffer came first, so "abc" becomes "a".
TEST(CStringBuffer, ReleaseWithoutGetBufferChangesNothing) {
  CString s;
  s.ReleaseBuffer();
  EXPECT_TRUE(s.IsEmpty());
  CString t("abc");
  t.ReleaseBuffer(1);
  EXPECT_STREQ(t, "a");
}

TEST(CStringValue, EmptyFreesAndGetAtReadsCharacters) {
  CString s("xyz");
  EXPECT_EQ(s.GetAt(0), 'x');
  EXPECT_EQ(s[2], 'z');
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_STREQ(s, "");
  // The constructor with a count takes all 5 characters, including the null in the middle, and
  // Find reaches 'd' at 4 behind it.
  const CString counted("ab\0cd", 5);
  EXPECT_EQ(counted.GetLength(), 5);
  EXPECT_EQ(counted.Find('d'), 4);
  // Comparison must go by the full length: one that stopped at the first null would call these two
  // equal.
  EXPECT_NE(counted, CString("ab"));
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "afxstr.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// Every length goes through here: a string longer than an int can count is
// a caller's fault that no result could report.
int CheckedLength(std::size_t n) {
  // The longest length let through is INT_MAX - 1, so that the length plus its terminator still
  // fits an int.
  if (n > static_cast<std::size_t>(INT_MAX - 1)) std::abort();
  return static_cast<int>(n);
}

int LengthOf(const char* psz) { return psz != nullptr ? CheckedLength(std::strlen(psz)) : 0; }

// A length of 0 gives an empty view without looking at pch, which is null for a CString that holds
// no buffer.
std::string_view View(const char* pch, int nLength) {
  return nLength > 0 ? std::string_view(pch, static_cast<std::size_t>(nLength))
                     : std::string_view();
}

int ToIndex(std::size_t pos) { return pos == std::string_view::npos ? -1 : static_cast<int>(pos); }

}  // namespace

CString::CString(const char* psz) { Assign(psz, LengthOf(psz)); }

CString::CString(const char* pch, int nLength) {
  // A null pch wins over any nLength, and a negative nLength counts as 0; both make an empty
  // string.
  Assign(pch, pch != nullptr ? std::max(nLength, 0) : 0);
}

CString::CString(const CString& other) { Assign(other.data_, other.length_); }

CString::CString(CString&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

CString::~CString() { delete[] data_; }

CString& CString::operator=(const CString& other) {
  if (this != &other) Assign(other.data_, other.length_);
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  // Without this test a self-move would free the buffer and then keep the pointer to it.
  if (this != &other) {
    delete[] data_;
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

CString& CString::operator=(const char* psz) {
  Assign(psz, LengthOf(psz));
  return *this;
}

CString& CString::operator=(char ch) {
  // A zero ch is stored like any other character: the result has length 1, not 0.
  Assign(&ch, 1);
  return *this;
}

CString& CString::operator+=(const CString& other) {
  Append(other.data_, other.length_);
  return *this;
}

CString& CString::operator+=(const char* psz) {
  Append(psz, LengthOf(psz));
  return *this;
}

CString& CString::operator+=(char ch) {
  Append(&ch, 1);
  return *this;
}

void CString::Empty() noexcept {
  // Gives the buffer back, unlike assigning an empty text, which keeps it for reuse. Pointers
  // taken from the string earlier are dead after this.
  delete[] data_;
  data_ = nullptr;
  length_ = 0;
  capacity_ = 0;
}

char CString::GetAt(int nIndex) const {
  // The terminator's position is refused too, so on an empty string every index ends the process.
  if (nIndex < 0 || nIndex >= length_) std::abort();
  return data_[nIndex];
}

// The request is raised to the current length, so asking for less never cuts the text. The length
// stays as it was until ReleaseBuffer sets it, and a growing buffer moves, which kills earlier
// pointers.
char* CString::GetBuffer(int nMinBufLength) {
  // Always a buffer of our own, even for 0: the caller may write the
  // terminator, and the static "" must never be written.
  Reserve(std::max({nMinBufLength, length_, 0}), length_);
  return data_;
}

void CString::ReleaseBuffer(int nNewLength) {
  if (data_ == nullptr) return;  // GetBuffer was never called: nothing written
  if (nNewLength < 0) {
    // Look no further than the buffer: a writer that left no terminator
    // must not send the search into memory that is not ours.
    const void* end = std::memchr(data_, 0, static_cast<std::size_t>(capacity_) + 1);
    nNewLength =
        end != nullptr ? static_cast<int>(static_cast<const char*>(end) - data_) : capacity_;
  }
  // With a capacity of 10, a writer that left "abc" and a zero gets length 3, and an explicit 50
  // is cut to 10. The terminator then always lands inside the buffer's capacity + 1 bytes.
  length_ = std::min(nNewLength, capacity_);
  data_[length_] = '\0';
}

int CString::Find(char ch) const noexcept { return Find(ch, 0); }

int CString::Find(char ch, int nStart) const noexcept {
  if (nStart >= length_) return -1;
  return ToIndex(View(data_, length_).find(ch, static_cast<std::size_t>(std::max(nStart, 0))));
}

int CString::Find(const char* pszSub) const noexcept { return Find(pszSub, 0); }

int CString::Find(const char* pszSub, int nStart) const noexcept {
  // A start equal to the length is allowed here, unlike in the search for a character: an empty
  // pszSub is found there, so looking for "" from 3 in "abc" gives 3.
  if (pszSub == nullptr || nStart > length_) return -1;
  return ToIndex(
      View(data_, length_)
          .find(std::string_view(pszSub), static_cast<std::size_t>(std::max(nStart, 0))));
}

int CString::ReverseFind(char ch) const noexcept { return ToIndex(View(data_, length_).rfind(ch)); }

CString CString::Left(int nCount) const { return CString(data_, std::clamp(nCount, 0, length_)); }

CString CString::Right(int nCount) const {
  const int n = std::clamp(nCount, 0, length_);
  // For "hello" and a count of 2 the copy starts at 5 - 2 = 3 and yields "lo".
  return CString(data_ + (length_ - n), n);
}

// The whole length is passed as the count and the other overload trims it: for "hello" from 3, 3 +
// 5 = 8 is cut to 5, which leaves the 2 characters "lo".
CString CString::Mid(int nFirst) const { return Mid(nFirst, length_); }

CString CString::Mid(int nFirst, int nCount) const {
  const int first = std::clamp(nFirst, 0, length_);
  // In 64 bits: first + count can pass INT_MAX.
  const long long last =
      std::min<long long>(static_cast<long long>(first) + std::max(nCount, 0), length_);
  return CString(data_ + first, static_cast<int>(last - first));
}

int CString::Compare(const char* psz) const noexcept {
  return View(data_, length_).compare(std::string_view(psz != nullptr ? psz : ""));
}

CString operator+(const CString& a, const CString& b) {
  return CString::Concat(a.data_, a.length_, b.data_, b.length_);
}

CString operator+(const CString& a, const char* b) {
  return CString::Concat(a.data_, a.length_, b, LengthOf(b));
}

CString operator+(const char* a, const CString& b) {
  return CString::Concat(a, LengthOf(a), b.data_, b.length_);
}

CString operator+(const CString& a, char b) { return CString::Concat(a.data_, a.length_, &b, 1); }

bool operator==(const CString& a, const CString& b) noexcept {
  return View(a.data_, a.length_) == View(b.data_, b.length_);
}

bool operator==(const CString& a, const char* b) noexcept {
  return View(a.data_, a.length_) == std::string_view(b != nullptr ? b : "");
}

std::strong_ordering operator<=>(const CString& a, const CString& b) noexcept {
  // compare returns an int of any size; comparing it with 0 keeps just the sign as an ordering.
  return View(a.data_, a.length_).compare(View(b.data_, b.length_)) <=> 0;
}

std::strong_ordering operator<=>(const CString& a, const char* b) noexcept {
  return a.Compare(b) <=> 0;
}

// Leaves length_ alone, which is the caller's to set. A null data_ gets a buffer even for nLength
// 0, which GetBuffer relies on. nKeep must not exceed nLength or the text held.
void CString::Reserve(int nLength, int nKeep) {
  if (data_ != nullptr && nLength <= capacity_) return;
  // Zeroed, so a writer that stops early leaves a terminated text behind.
  char* fresh = new char[static_cast<std::size_t>(nLength) + 1]();
  if (nKeep > 0) std::memcpy(fresh, data_, static_cast<std::size_t>(nKeep));
  fresh[nKeep] = '\0';
  delete[] data_;
  data_ = fresh;
  capacity_ = nLength;
}

// Expects nLength to be 0 or more, and pch to be readable for that many characters; at 0 pch is
// not touched and may be null.
void CString::Assign(const char* pch, int nLength) {
  if (nLength == 0) {
    if (data_ != nullptr) data_[0] = '\0';
    length_ = 0;
    return;
  }
  if (data_ != nullptr && nLength <= capacity_) {
    // The source may lie inside our own text (s = s.GetBuffer... or a
    // pointer taken from s): move, do not copy.
    std::memmove(data_, pch, static_cast<std::size_t>(nLength));
  } else {
    // Allocated before the old buffer is freed, so if new throws the string still holds its former
    // text.
    char* fresh = new char[static_cast<std::size_t>(nLength) + 1];
    std::memcpy(fresh, pch, static_cast<std::size_t>(nLength));
    delete[] data_;
    data_ = fresh;
    capacity_ = nLength;
  }
  length_ = nLength;
  data_[length_] = '\0';
}

void CString::Append(const char* pch, int nLength) {
  if (nLength == 0) return;
  // Added as size_t because the sum of two int lengths can pass INT_MAX; CheckedLength then ends
  // the process instead of letting the sum wrap.
  const int total =
      CheckedLength(static_cast<std::size_t>(length_) + static_cast<std::size_t>(nLength));
  if (data_ != nullptr && total <= capacity_) {
    std::memmove(data_ + length_, pch, static_cast<std::size_t>(nLength));
  } else {
    // Grow geometrically so that a run of appends stays linear. The old
    // buffer is freed only after copying: pch may point into it (s += s).
    const int doubled = capacity_ < INT_MAX / 2 ? capacity_ * 2 : INT_MAX - 1;
    // A full buffer of 4 that gets 1 more character needs 5 and grows to 8. On a first append
    // doubled is 0 and total decides.
    const int capacity = std::max(total, doubled);
    char* fresh = new char[static_cast<std::size_t>(capacity) + 1];
    if (length_ > 0) std::memcpy(fresh, data_, static_cast<std::size_t>(length_));
    std::memcpy(fresh + length_, pch, static_cast<std::size_t>(nLength));
    delete[] data_;
    data_ = fresh;
    capacity_ = capacity;
  }
  length_ = total;
  data_[length_] = '\0';
}

CString CString::Concat(const char* a, int nA, const char* b, int nB) {
  CString result;
  const int total = CheckedLength(static_cast<std::size_t>(nA) + static_cast<std::size_t>(nB));
  // Two empty operands return a string without a buffer, as a default-constructed one.
  if (total == 0) return result;
  result.Reserve(total, 0);
  // The operands' pointers may be null when their lengths are 0, so memcpy is called only for a
  // part that has characters.
  if (nA > 0) std::memcpy(result.data_, a, static_cast<std::size_t>(nA));
  if (nB > 0) std::memcpy(result.data_ + nA, b, static_cast<std::size_t>(nB));
  result.length_ = total;
  result.data_[total] = '\0';
  return result;
}

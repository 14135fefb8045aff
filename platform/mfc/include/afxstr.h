// SPDX-License-Identifier: MIT
// CString: the class library's narrow string, a plain value type.
//
// An empty string holds no memory at all (the text pointer is null and reads
// as a static ""), so a default-constructed CString is constant-initialised
// and safe to use from any other object's static construction. Non-empty
// strings own one heap buffer; copies are deep. Lengths are int, as the class
// library's callers expect; a length beyond INT_MAX ends the process.
#pragma once

#include <windows.h>

#include <compare>
#include <cstddef>

class CString {
 public:
  constexpr CString() noexcept = default;
  CString(const char* psz);  // null reads as empty
  CString(const char* pch, int nLength);
  CString(const CString& other);
  CString(CString&& other) noexcept;
  ~CString();

  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(const char* psz);
  CString& operator=(char ch);

  CString& operator+=(const CString& other);
  CString& operator+=(const char* psz);
  CString& operator+=(char ch);

  operator LPCSTR() const noexcept { return data_ != nullptr ? data_ : ""; }

  int GetLength() const noexcept { return length_; }
  bool IsEmpty() const noexcept { return length_ == 0; }
  void Empty() noexcept;
  char GetAt(int nIndex) const;  // nIndex in [0, GetLength())
  char operator[](int nIndex) const { return GetAt(nIndex); }

  // A writable buffer of at least nMinBufLength characters plus the
  // terminator, holding the current text. ReleaseBuffer ends the writing:
  // with -1 the text runs up to the first zero the writer left (or the whole
  // buffer if it left none); otherwise it is cut to nNewLength, which is
  // clamped to the buffer's size.
  char* GetBuffer(int nMinBufLength);
  void ReleaseBuffer(int nNewLength = -1);

  // Positions are zero-based; -1 means not found.
  int Find(char ch) const noexcept;
  int Find(char ch, int nStart) const noexcept;
  int Find(const char* pszSub) const noexcept;
  int Find(const char* pszSub, int nStart) const noexcept;
  int ReverseFind(char ch) const noexcept;

  // Counts and positions out of range are clamped to the text.
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;

  // Byte-wise comparison: negative, zero or positive.
  int Compare(const char* psz) const noexcept;

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char b);

  friend bool operator==(const CString& a, const CString& b) noexcept;
  friend bool operator==(const CString& a, const char* b) noexcept;
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) noexcept;
  friend std::strong_ordering operator<=>(const CString& a, const char* b) noexcept;

 private:
  // Makes room for nLength characters plus the terminator, keeping the
  // first nKeep characters of the text.
  void Reserve(int nLength, int nKeep);
  void Assign(const char* pch, int nLength);
  void Append(const char* pch, int nLength);
  static CString Concat(const char* a, int nA, const char* b, int nB);

  char* data_ = nullptr;  // null while nothing was ever allocated
  int length_ = 0;
  int capacity_ = 0;  // characters the buffer holds, the terminator not counted
};

// Fixed-length, blank-padded text fields (no terminator; all blanks = empty),
// the program's TEXT n. Positions are counted from 1 through operator().
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t N>
struct Text {
  std::array<char, N> c;

  Text() { c.fill(' '); }
  Text(std::string_view s) { assign(s); }
  Text(const char* s) { assign(std::string_view(s)); }

  static constexpr int size() { return int(N); }
  char* data() { return c.data(); }
  const char* data() const { return c.data(); }
  // 1-based position, as the algorithms count.
  char& operator()(int i) { return c[std::size_t(i - 1)]; }
  char operator()(int i) const { return c[std::size_t(i - 1)]; }
  char& operator[](std::size_t i) { return c[i]; }
  char operator[](std::size_t i) const { return c[i]; }

  // Copy s, cut to N, blank-padded.
  void assign(std::string_view s) {
    c.fill(' ');
    const std::size_t n = s.size() < N ? s.size() : N;
    // A plain loop: gcc 12 at -O2 misreads copy_n from a short string as
    // reading past it (-Warray-bounds).
    for (std::size_t i = 0; i < n; ++i) c[i] = s[i];
  }
  void blank() { c.fill(' '); }
  bool isBlank() const {
    return std::all_of(c.begin(), c.end(), [](char ch) { return ch == ' '; });
  }
  // Whole field, trailing blanks included.
  std::string str() const { return std::string(c.data(), N); }
  std::string_view view() const { return std::string_view(c.data(), N); }
  // Without trailing blanks.
  std::string trimmed() const {
    std::size_t n = N;
    while (n > 0 && c[n - 1] == ' ') --n;
    return std::string(c.data(), n);
  }
  bool operator==(const Text& o) const { return c == o.c; }
  bool operator==(std::string_view s) const { return *this == Text(s); }
  bool operator==(const char* s) const { return *this == Text(std::string_view(s)); }
};

// Letters a..z and A..Z turned, the rest left as it is (names, headers and
// messages are ASCII words; no locale decides).
inline std::string upperCase(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  return s;
}
inline std::string lowerCase(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return s;
}

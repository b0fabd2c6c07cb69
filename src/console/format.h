// Fortran-style edit descriptors for every listing and field: Fw.d, Ew.d
// (one digit before the point, as the listings show it), Iw, and the free
// format number reading of the entry fields.
//
// Choices, kept the same everywhere:
// - Rounding is done on the exact binary value, half away from zero
//   (0.125 in F5.2 gives " 0.13", 2.5 in F3.0 gives " 3."), as the PC
//   Fortran runtimes did in practice.
// - A value whose shown digits are all zero carries no minus sign (negative
//   zero, -0.0004 in F6.3 both give " 0.000").
// - The zero before the point is written when there is room and dropped
//   when that makes the value fit (0.5 in F4.3 gives ".500").
// - Too wide for the field: w asterisks.
// - NaN and infinities: "NaN", "Inf", "-Inf" right-justified when they fit,
//   else w asterisks. Nothing here traps or throws.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "console/text.h"

// Fixed point Fw.d: [-]i.ddd right-justified in w.
std::string fmtF(double v, int w, int d);
// Exponent Ew.d with one digit before the point (Fortran 1PEw.d):
// [-]d.dddE+xx; exponents beyond 99 drop the E ([-]d.ddd+100).
// E10.3 of 0.000039 is " 3.900E-05".
std::string fmtE(double v, int w, int d);
// Integer Iw.
std::string fmtI(long long v, int w);

// Free-format reading as the entry fields do it: blanks ignored, a sign,
// digits with an optional point, an optional exponent ("E", "D" or a bare
// sign: 1.5E3, 1.5D3, 1.5+3). A text that is empty after the blanks are
// taken out, holds anything else, or overflows REAL does not read.
bool readReal(std::string_view s, float& out);
// Integer reading (blanks ignored, optional sign, digits only); values
// outside INTEGER (16 bits) do not read.
bool readInt(std::string_view s, int16_t& out);

// Copy s into buf (length len) from 1-based column col, cut at the end.
void putAt(char* buf, int len, int col, std::string_view s);
template <std::size_t N>
void putAt(Text<N>& t, int col, std::string_view s) {
  putAt(t.data(), int(N), col, s);
}

/*
 * Checks the conversion between numbers and fixed-width text with tables of cases. fmtF, fmtE and
 * fmtI fill exactly the width asked for, right-aligned, and give asterisks when the text does not
 * fit. readReal and readInt go the other way: they report success and leave the target alone on
 * failure. putAt then sets such a text into a fixed buffer.
 */
#include "console/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// w is the whole width with sign and point, d the digits after the point.
struct FCase {
  double v;
  int w, d;
  const char* want;
};

TEST(Format, FixedPoint) {
  // The fit is judged after rounding: 999.96 with one decimal becomes 1000.0, six characters, and
  // overflows a width of 5.
  const FCase cases[] = {
      {0.5, 7, 3, "  0.500"},
      {12.345, 7, 2, "  12.35"},    // float-ish double above the tie
      {150.25, 12, 5, "   150.25000"},
      {-3.25, 6, 1, "  -3.3"},      // exact tie: away from zero
      {0.125, 5, 2, " 0.13"},       // exact tie
      {2.5, 3, 0, " 3."},
      {0.0, 5, 1, "  0.0"},
      {-0.0, 5, 1, "  0.0"},        // negative zero: no sign
      {-0.0004, 6, 3, " 0.000"},    // rounds to zero: no sign
      {0.5, 4, 3, ".500"},          // leading zero dropped to fit
      {-0.5, 5, 3, "-.500"},
      {-0.5, 6, 3, "-0.500"},
      {99.96, 5, 1, "100.0"},       // carry into a new digit
      {999.96, 5, 1, "*****"},
      {2000000, 12, 5, "************"},
      {1.0E20, 7, 2, "*******"},
      {1.0E20, 25, 2, " 100000000000000000000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmtF(c.v, c.w, c.d), c.want) << c.v << " F" << c.w << "." << c.d;
  // A REAL value is rounded as stored: 0.15f is slightly above 0.15.
  EXPECT_EQ(fmtF(0.15f, 4, 1), " 0.2");
  EXPECT_EQ(fmtF(0.15, 4, 1), " 0.1");  // the double lies below
}

TEST(Format, Exponent) {
  // A digit, the point, three decimals and E+00 make 9 characters, so 1.0 just fits a width of 9
  // and -1.0 does not. An exponent of three digits takes the place of the E.
  const FCase cases[] = {
      {0.000039, 10, 3, " 3.900E-05"},
      {-0.000039, 10, 3, "-3.900E-05"},
      {12345678, 14, 4, "    1.2346E+07"},
      {0.0005, 12, 3, "   5.000E-04"},
      {2000000, 12, 3, "   2.000E+06"},
      {9.99996, 11, 4, " 1.0000E+01"},  // carry moves the exponent
      {0.0, 10, 3, " 0.000E+00"},
      {-0.0, 10, 3, " 0.000E+00"},
      {1.0, 9, 3, "1.000E+00"},
      {-1.0, 9, 3, "*********"},
      {1.0E-120, 11, 3, "  1.000-120"},
      {1.25, 8, 1, " 1.3E+00"},         // exact tie: away from zero
      {3.0E-45, 12, 3, "   3.000E-45"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmtE(c.v, c.w, c.d), c.want) << c.v << " E" << c.w << "." << c.d;
  // Smallest float denormal, as stored.
  EXPECT_EQ(fmtE(std::numeric_limits<float>::denorm_min(), 12, 3), "   1.401E-45");
}

TEST(Format, Integer) {
  EXPECT_EQ(fmtI(5, 3), "  5");
  EXPECT_EQ(fmtI(-12, 3), "-12");
  EXPECT_EQ(fmtI(-123, 3), "***");
  EXPECT_EQ(fmtI(1234, 3), "***");
  EXPECT_EQ(fmtI(0, 1), "0");
  EXPECT_EQ(fmtI(7, 0), "");
}

TEST(Format, NonFiniteNeverCrashes) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(fmtF(nan, 7, 2), "    NaN");
  EXPECT_EQ(fmtF(inf, 7, 2), "    Inf");
  EXPECT_EQ(fmtF(-inf, 7, 2), "   -Inf");
  EXPECT_EQ(fmtE(nan, 10, 3), "       NaN");
  // "-Inf" needs four characters, so the overflow rule holds here too.
  EXPECT_EQ(fmtF(-inf, 3, 1), "***");
  EXPECT_EQ(fmtE(nan, 2, 1), "**");
}

TEST(Format, ReadReal) {
  // Blanks are skipped even inside a number, D works like E, and a bare sign starts an exponent
  // too: 1.5+3 is 1500. A value too small for a float reads as 0, but one too large is an error.
  struct R {
    const char* text;
    bool ok;
    float v;
  } cases[] = {
      {"1.5", true, 1.5f},      {"  1 . 5 ", true, 1.5f}, {"-.5", true, -0.5f},
      {"+2", true, 2.0f},       {"5.", true, 5.0f},       {"1.5E3", true, 1500.0f},
      {"1.5d-2", true, 0.015f}, {"1.5+3", true, 1500.0f}, {"2E-50", true, 0.0f},
      {"", false, 0},           {"   ", false, 0},        {"ABC", false, 0},
      {"1.2.3", false, 0},      {"1,5", false, 0},        {"1E", false, 0},
      {".", false, 0},          {"-", false, 0},          {"1E50", false, 0},
      {"NONE", false, 0},       {"12X", false, 0},
  };
  for (const auto& c : cases) {
    float v = -7.0f;
    EXPECT_EQ(readReal(c.text, v), c.ok) << c.text;
    EXPECT_FLOAT_EQ(v, c.ok ? c.v : -7.0f) << c.text;  // a failed read leaves v alone
  }
}

TEST(Format, ReadInt) {
  // The limits are those of int16_t, so 32768 fails while -32768 is read.
  struct R {
    const char* text;
    bool ok;
    int v;
  } cases[] = {
      {"12", true, 12},      {" - 3", true, -3},     {"32767", true, 32767}, {"-32768", true, -32768},
      {"32768", false, 0},   {"1.5", false, 0},      {"", false, 0},         {"+", false, 0},
      {"99999999999", false, 0}, {"U", false, 0},
  };
  for (const auto& c : cases) {
    int16_t v = 99;
    EXPECT_EQ(readInt(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.v : 99) << c.text;
  }
}

TEST(Format, PutAtColumn) {
  Text<10> t;
  // Columns count from 1: the four characters "  42" fill columns 3 to 6, so the 4 lands in column
  // 5.
  putAt(t, 3, fmtI(42, 4));
  EXPECT_EQ(t.str(), "    42    ");
  putAt(t, 8, "ABCDEF");  // cut at the end of the buffer
  EXPECT_EQ(t.str(), "    42 ABC");
}

}  // namespace

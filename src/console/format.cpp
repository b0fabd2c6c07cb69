#include "console/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

std::string stars(int w) { return std::string(std::size_t(std::max(w, 0)), '*'); }

std::string rightJustify(const std::string& s, int w) {
  if (int(s.size()) > w) return stars(w);
  return std::string(std::size_t(w) - s.size(), ' ') + s;
}

// NaN and infinities never reach the digit code.
std::string nonFinite(double v, int w) {
  std::string s = std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf");
  return rightJustify(s, w);
}

// All decimal digits of a finite a >= 0, exactly: integer part (at least
// "0") and every fractional digit. A double has at most 1074 of those.
void exactDigits(double a, std::string& ip, std::string& fp) {
  int e = 0;
  std::frexp(a, &e);
  int prec = a == 0 ? 0 : std::clamp(53 - e, 0, 1100);
  std::vector<char> buf(std::size_t(prec) + 340);
  std::snprintf(buf.data(), buf.size(), "%.*f", prec, a);
  std::string s(buf.data());
  auto dot = s.find('.');
  ip = s.substr(0, dot);
  fp = dot == std::string::npos ? "" : s.substr(dot + 1);
}

// Round the digit string to its first n digits, half away from zero on
// the exact value: the digit after the cut decides alone. Returns true when
// the carry runs out of the front (the result then has n + 1 digits).
bool roundDigits(std::string& digits, std::size_t n) {
  bool up = digits.size() > n && digits[n] >= '5';
  digits.resize(n, '0');
  if (!up) return false;
  for (std::size_t i = n; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

}  // namespace

std::string fmtF(double v, int w, int d) {
  if (w <= 0) return "";
  if (d < 0) d = 0;
  if (!std::isfinite(v)) return nonFinite(v, w);
  std::string ip, fp;
  exactDigits(std::fabs(v), ip, fp);
  std::string digits = ip + fp;
  roundDigits(digits, ip.size() + std::size_t(d));
  std::string intPart = digits.substr(0, digits.size() - std::size_t(d));
  std::string fracPart = digits.substr(digits.size() - std::size_t(d));
  intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
  bool zero = intPart.empty() && fracPart.find_first_not_of('0') == std::string::npos;
  std::string sign = (v < 0 && !zero) ? "-" : "";
  std::string s = sign + (intPart.empty() ? "0" : intPart) + "." + fracPart;
  if (int(s.size()) > w && intPart.empty()) s = sign + "." + fracPart;
  return rightJustify(s, w);
}

std::string fmtE(double v, int w, int d) {
  if (w <= 0) return "";
  if (d < 0) d = 0;
  if (!std::isfinite(v)) return nonFinite(v, w);
  std::string ip, fp;
  exactDigits(std::fabs(v), ip, fp);
  std::string all = ip + fp;
  auto first = all.find_first_not_of('0');
  std::string mant;
  int expo = 0;
  if (first == std::string::npos) {
    mant.assign(std::size_t(d) + 1, '0');
  } else {
    expo = int(ip.size()) - 1 - int(first);
    mant = all.substr(first);
    if (roundDigits(mant, std::size_t(d) + 1)) {
      mant.pop_back();
      ++expo;
    }
  }
  std::string s = (v < 0 && first != std::string::npos) ? "-" : "";
  s += mant[0];
  s += '.';
  s += mant.substr(1);
  int ae = std::abs(expo);
  char ex[16];
  if (ae <= 99)
    std::snprintf(ex, sizeof ex, "E%c%02d", expo < 0 ? '-' : '+', ae);
  else
    std::snprintf(ex, sizeof ex, "%c%03d", expo < 0 ? '-' : '+', ae);
  s += ex;
  return rightJustify(s, w);
}

std::string fmtI(long long v, int w) {
  if (w <= 0) return "";
  return rightJustify(std::to_string(v), w);
}

namespace {

std::string withoutBlanks(std::string_view s) {
  std::string t;
  for (char ch : s)
    if (ch != ' ' && ch != '\t' && ch != '\0') t += ch;
  return t;
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

bool readReal(std::string_view text, float& out) {
  std::string s = withoutBlanks(text);
  std::string norm;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
  int mantDigits = 0;
  while (i < s.size() && isDigit(s[i])) norm += s[i++], ++mantDigits;
  if (i < s.size() && s[i] == '.') {
    norm += s[i++];
    while (i < s.size() && isDigit(s[i])) norm += s[i++], ++mantDigits;
  }
  if (mantDigits == 0) return false;
  if (i < s.size()) {
    char ch = s[i];
    bool letter = ch == 'E' || ch == 'e' || ch == 'D' || ch == 'd' || ch == 'Q' || ch == 'q';
    if (!letter && ch != '+' && ch != '-') return false;
    norm += 'e';
    if (letter) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    int expDigits = 0;
    while (i < s.size() && isDigit(s[i])) norm += s[i++], ++expDigits;
    if (expDigits == 0 || i != s.size()) return false;
  }
  // from_chars takes no leading "+".
  const char* b = norm.data();
  if (*b == '+') ++b;
  double x = 0;
  auto r = std::from_chars(b, norm.data() + norm.size(), x);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow does not read.
    bool bigExp = norm.find("e-") == std::string::npos;
    if (bigExp) return false;
    x = 0;
  } else if (r.ec != std::errc() || r.ptr != norm.data() + norm.size()) {
    return false;
  }
  float f = float(x);
  if (std::isinf(f)) return false;
  out = f;
  return true;
}

bool readInt(std::string_view text, int16_t& out) {
  std::string s = withoutBlanks(text);
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i == s.size()) return false;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    if (v > 32768) return false;
  }
  if (neg) v = -v;
  if (v > 32767) return false;
  out = int16_t(v);
  return true;
}

void putAt(char* buf, int len, int col, std::string_view s) {
  for (std::size_t k = 0; k < s.size(); ++k) {
    int pos = col - 1 + int(k);
    if (pos < 0) continue;
    if (pos >= len) break;
    buf[pos] = s[k];
  }
}

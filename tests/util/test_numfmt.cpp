// FltToTxt / FltToChars and IntToTxt / IntToChars: the written forms, exact half-up rounding
// at the fifteenth digit, and independence from the locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>

#include "support/test_tolerances.hpp"
#include "util/numfmt.hpp"
#include "util/numfmt_reference.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

std::string Flt(double x) {
  char buf[kMaxNumberChars + 8];
  char* end = FltToChars(x, buf);
  EXPECT_LE(end - buf, kMaxNumberChars);
  return std::string(buf, end);
}

// A number text taken apart: significant digits (no leading or trailing zeros) and E such that
// the value is 0.d1d2... * 10^E.
struct Decimal {
  bool neg = false;
  std::string digits;
  int E = 0;
  bool operator==(const Decimal&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Decimal& d) {
  return os << (d.neg ? "-" : "") << "0." << d.digits << "E" << d.E;
}

// Exact decimal expansion of |x| rounded half-up to 15 significant digits, the way the
// written text must be: from the exact digits (a double has at most 767 of them).
Decimal ExactRounded15(double x) {
  // x = f * 2^b with f of 53 bits has at most -b digits after the point, so this precision
  // (capped at 800, above the 767 digits any double can have) gives all its digits.
  int b = 0;
  std::frexp(x, &b);
  b -= 53;
  const int intDigits = static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
  const int precision = std::clamp((b < 0 ? -b : 0) + intDigits + 2, 20, 800);
  static char buf[1000];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, precision);
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  // r.ptr ends the exponent.
  const int exp10 = std::atoi(std::string(static_cast<const char*>(p + 1), static_cast<const char*>(r.ptr)).c_str());
  Decimal d;
  d.neg = std::signbit(x);
  d.E = exp10 + 1;
  std::string kept = digits.substr(0, 15);
  if (digits[15] >= '5') {
    int i = 14;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++d.E;
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  d.digits = kept;
  return d;
}

// Takes a written text apart and checks its form: plain notation exactly when -3 <= E <= 15,
// scientific otherwise with "E", no plus sign, no leading zeros in the exponent.
Decimal ParseWritten(const std::string& s) {
  Decimal d;
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') {
    d.neg = true;
    ++i;
  }
  const std::size_t ePos = s.find('E');
  const std::string mant = s.substr(i, ePos == std::string::npos ? std::string::npos : ePos - i);
  std::string all;
  int pointAt = -1;
  for (const char c : mant) {
    if (c == '.') {
      EXPECT_EQ(pointAt, -1) << s;
      pointAt = static_cast<int>(all.size());
    } else {
      EXPECT_TRUE(c >= '0' && c <= '9') << s;
      all.push_back(c);
    }
  }
  if (pointAt < 0) pointAt = static_cast<int>(all.size());
  if (pointAt < static_cast<int>(all.size())) {
    EXPECT_NE(all.back(), '0') << "trailing zero in " << s;
  }
  std::size_t lead = 0;
  while (lead < all.size() && all[lead] == '0') ++lead;
  d.digits = all.substr(lead);
  d.E = pointAt - static_cast<int>(lead);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (ePos == std::string::npos) {
    EXPECT_TRUE(d.E >= -3 && d.E <= 15) << "plain form outside its range: " << s;
  } else {
    EXPECT_EQ(pointAt, 1) << s;
    const std::string ex = s.substr(ePos + 1);
    EXPECT_FALSE(ex.empty()) << s;
    EXPECT_NE(ex[0], '+') << s;
    const std::size_t firstDigit = ex[0] == '-' ? 1 : 0;
    EXPECT_TRUE(ex.size() > firstDigit && (ex[firstDigit] != '0' || ex.size() == firstDigit + 1)) << s;
    d.E += std::atoi(ex.c_str());
    EXPECT_FALSE(d.E >= -3 && d.E <= 15) << "scientific form inside the plain range: " << s;
  }
  return d;
}

void ExpectExact(double x) {
  const std::string text = Flt(x);
  SCOPED_TRACE(testing::Message() << "x = " << std::hexfloat << x << " written " << text);
  EXPECT_EQ(ParseWritten(text), ExactRounded15(x));
}

TEST(NumFmt, WritesTheDocumentedForms) {
  struct Case {
    double x;
    const char* text;
  } const cases[] = {
      {1000000000000005.0, "1.00000000000001E15"},  // a true tie at the 16th digit rounds up
      {1.0 / 3.0, "0.333333333333333"},
      {0.1 + 0.2, "0.3"},
      {-2.5, "-2.5"},
      {1e15, "1E15"},
      {1e15 - 1, "999999999999999"},
      {0.00012, "0.00012"},
      {0.5, "0.5"},
      {1234.5, "1234.5"},
      {100, "100"},
      {123456789012345.0, "123456789012345"},
      {1e-5, "1E-5"},
      {1.5e15, "1.5E15"},
      {1.2345678901234567e20, "1.23456789012346E20"},
      {0.0001, "0.0001"},
      {0.00009, "9E-5"},
      {1e-300, "1E-300"},
      {0.001, "0.001"},
      {999999999999999.5, "1E15"},  // rounding carries into a new leading digit
      {0.00099999999999999995, "0.001"},
      {-1234.56789012345, "-1234.56789012345"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      // Rounded down: rounding up would give a number beyond the range of a double.
      {std::numeric_limits<double>::max(), "1.79769313486231E308"},
      {0.0, "0"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Flt(c.x), c.text);
    EXPECT_EQ(FltToTxt(c.x), std::u16string(c.text, c.text + std::strlen(c.text)));
  }
}

// Every representable 16-digit decimal ending in 5 is exactly halfway between two 15-digit
// results and must round up; its neighbours one ulp away must round to the nearer side.
TEST(NumFmt, RoundsExactTiesUpAndTheirNeighboursToTheNearerSide) {
  std::mt19937_64 rng(20261215);
  int ties = 0;
  // x = q * 2^-k equals q * 5^k * 10^-k; with q odd and q * 5^k of 16 digits it is a tie.
  for (int k = 0; k <= 22; ++k) {
    std::uint64_t p5 = 1;
    for (int j = 0; j < k; ++j) p5 *= 5;
    const std::uint64_t lo = (1000000000000000ull + p5 - 1) / p5;
    const std::uint64_t hi = 9999999999999999ull / p5;
    if (lo > hi) continue;
    for (int t = 0; t < 150; ++t) {
      std::uint64_t q = lo + rng() % (hi - lo + 1);
      if (k == 0) q = q - q % 10 + 5;  // integers: end in 5
      else if (q % 2 == 0) q = q + 1 <= hi ? q + 1 : q - 1;
      if (q < lo || q > hi || q >= (1ull << 53)) continue;
      const double x = std::ldexp(static_cast<double>(q), -k);
      for (const double v : {x, -x, std::nextafter(x, 0.0), std::nextafter(x, HUGE_VAL)}) ExpectExact(v);
      ++ties;
    }
  }
  // Ties above 2^53: N * 10 with N ending in 5 and N * 5 below 2^53.
  for (int t = 0; t < 300; ++t) {
    const std::uint64_t n = (1000000000000000ull + rng() % 800000000000000ull) / 10 * 10 + 5;
    const double x = static_cast<double>(n) * 10.0;
    ExpectExact(x);
    ExpectExact(std::nextafter(x, 0.0));
  }
  EXPECT_GT(ties, 2000);
}

TEST(NumFmt, MatchesTheExactHalfUpRoundingOnRandomDoubles) {
  std::mt19937_64 rng(7);
  // Any finite bit pattern.
  for (int t = 0; t < 40000; ++t) {
    const std::uint64_t bits = rng();
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x) || x == 0) continue;
    ExpectExact(x);
  }
  // Subnormals, which hold fewer than 15 significant digits, and the normals just above them.
  for (int t = 0; t < 5000; ++t) {
    const std::uint64_t bits = rng() & ((std::uint64_t{1} << 53) - 1);  // exponent field 0 or 1
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    if (x != 0) ExpectExact(x);
  }
  // Typical drawing coordinates, and the same numbers cut to fewer digits.
  std::uniform_real_distribution<double> coord(-1e5, 1e5);
  for (int t = 0; t < 40000; ++t) {
    const double x = coord(rng);
    ExpectExact(x);
    ExpectExact(std::round(x * 1e6) / 1e6);
  }
}

TEST(NumFmt, ReadsBackToTheValueWithinFifteenDigits) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> ex(-300, 300);
  for (int t = 0; t < 20000; ++t) {
    const double x = mant(rng) * std::pow(10.0, ex(rng));
    if (!std::isfinite(x) || x == 0) continue;
    const double back = TxtToFlt(FltToTxt(x));
    EXPECT_NEAR(back, x, std::fabs(x) * test::kFifteenDigitsRelTol) << Flt(x);
  }
}

// FltToChars against the reference formatter, byte for byte: Check(x) compares one value and
// stops reporting after a few differences (every value is still counted).
class SameAsReference {
 public:
  void Check(double x) {
    char mine[kMaxNumberChars], ref[kMaxNumberChars];
    char* mineEnd = FltToChars(x, mine);
    char* refEnd = test::reference::FltToCharsReference(x, ref);
    ++checked_;
    if (mineEnd - mine == refEnd - ref && std::memcmp(mine, ref, static_cast<std::size_t>(refEnd - ref)) == 0) return;
    if (++differences_ <= 10) {
      ADD_FAILURE() << "x = " << std::hexfloat << x << ": " << std::string(+mine, mineEnd) << " instead of "
                    << std::string(+ref, refEnd);
    }
  }
  // x and the values up to `ulps` representable steps either side of it, with both signs.
  void Around(double x, int ulps) {
    double up = x, down = x;
    for (int i = 0; i <= ulps; ++i) {
      for (const double v : {up, down}) {
        Check(v);
        Check(-v);
      }
      up = std::nextafter(up, HUGE_VAL);
      down = std::nextafter(down, -HUGE_VAL);
    }
  }
  long long checked() const { return checked_; }

 private:
  long long checked_ = 0;
  int differences_ = 0;
};

double FromBits(std::uint64_t bits) {
  double x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// How many random values of each family: a few million run in a few seconds; the variable
// KQ73_NUMFMT_VALUES raises the count for a longer search.
long long RandomValuesPerFamily() {
  const char* v = std::getenv("KQ73_NUMFMT_VALUES");
  const long long n = v != nullptr ? std::atoll(v) : 0;
  return n > 0 ? n : 1000000;
}

// The edges of every form: zeros, NAN and infinities, subnormals, the smallest normals, the
// largest doubles, every power of ten and the neighbours of each, the ends of the plain form
// (three zeros after the point, fifteen digits before it) and of the integer path (10^-8 and
// 10^15, 2^52 and 2^53), values one ulp from a fifteen-digit rounding boundary, exact ties at
// the sixteenth digit and the nines that carry into a new leading digit.
TEST(NumFmt, MatchesTheReferenceOnEveryEdge) {
  SameAsReference same;
  const double inf = std::numeric_limits<double>::infinity();
  for (const double x : {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), FromBits(0xFFF8000000000001ull),
                         FromBits(0x7FF0000000000001ull)})
    same.Check(x);
  for (std::uint64_t m = 1; m < 5000; ++m) same.Check(FromBits(m));  // the smallest subnormals
  same.Around(FromBits(0x000FFFFFFFFFFFFFull), 2000);                // the largest subnormals, the smallest normals
  same.Around(std::numeric_limits<double>::max(), 5000);
  for (int k = -325; k <= 308; ++k) {
    const double p = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
    same.Around(p, 40);
    for (const double f : {0.999999999999999, 0.9999999999999995, 0.99999999999999949, 1.000000000000005, 5.0, 9.5})
      same.Around(p * f, 4);
  }
  for (const double x : {1e-8, 1e-4, 1e-3, 1e15, 1e16, 4503599627370496.0, 9007199254740992.0, 999999999999999.5,
                         99999999999999.95, 0.00099999999999999995, 0.000999999999999999, 1e-5, 2.5, 0.5})
    same.Around(x, 3000);
  // Exact ties: q * 2^-k is q * 5^k * 10^-k, a sixteen-digit decimal ending in 5 for odd q.
  std::mt19937_64 rng(20261216);
  for (int k = 0; k <= 22; ++k) {
    std::uint64_t p5 = 1;
    for (int j = 0; j < k; ++j) p5 *= 5;
    const std::uint64_t lo = (1000000000000000ull + p5 - 1) / p5, hi = 9999999999999999ull / p5;
    if (lo > hi) continue;
    for (int t = 0; t < 2000; ++t) {
      std::uint64_t q = (lo + rng() % (hi - lo + 1)) | 1;
      if (k == 0) q = q - q % 10 + 5;
      if (q > hi || q >= (1ull << 53)) continue;
      for (int e = -60; e <= 60; e += 20) same.Around(std::ldexp(static_cast<double>(q), e - k), 1);
    }
  }
  EXPECT_GT(same.checked(), 500000);
}

// Random doubles of every kind: any bit pattern, any exponent with a random mantissa, drawing
// coordinates of every size, short decimals (a few digits typed or snapped to a grid) and the
// steps of a curve.
TEST(NumFmt, MatchesTheReferenceOnMillionsOfRandomValues) {
  const long long n = RandomValuesPerFamily();
  SameAsReference same;
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> digits(0, 8);
  for (long long i = 0; i < n; ++i) {
    same.Check(FromBits(rng()));
    same.Check(FromBits((rng() & 0x800FFFFFFFFFFFFFull) | (static_cast<std::uint64_t>(900 + rng() % 240) << 52)));
    same.Check(unit(rng) * std::pow(10.0, static_cast<int>(i % 26) - 9));
    const double scale = std::pow(10.0, digits(rng));
    same.Check(std::round(unit(rng) * 1e6 * scale) / scale);
  }
  double x = 1234.5678901234, y = -98765.4321;
  const double hx = 0.000123456789, hy = 1.0 / 3e4;
  for (long long i = 0; i < n; ++i) {
    same.Check(x);
    same.Check(y);
    x = x + hx;
    y = y + hy;
  }
  EXPECT_EQ(same.checked(), 6 * n);
}

// A memo gives FltToChars's text whether the number repeats or not: the same bits copied, a
// new number (negative zero after zero, a neighbour one ulp away) formatted afresh.
TEST(NumFmt, AMemoWritesWhatFltToCharsWrites) {
  const double seq[] = {0.0,  0.0, -0.0, -0.0, 1234.5678, 1234.5678, std::nextafter(1234.5678, 2e3), -1234.5678,
                        1e20, 1e20, 1e-7, 0.0,  5e-324,    5e-324,    std::numeric_limits<double>::max(), 1.0};
  TNumberMemo memo;
  for (const double x : seq) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << x);
    char buf[kMaxNumberChars];
    std::memset(buf, '#', sizeof buf);  // what the last number left in a line's buffer
    EXPECT_EQ(std::string(buf, memo.Put(x, buf)), Flt(x));
  }
}

// A comma as the locale's decimal separator changes nothing: the point is always written
// and read.
class CommaPunct : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
};

TEST(NumFmt, IgnoresTheLocaleDecimalSeparator) {
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  const std::string savedC = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) break;
  }
  const std::string half = Flt(0.5);
  const double read = TxtToFlt(u"0.5");
  const double readComma = TxtToFlt(u"0,5");
  std::setlocale(LC_ALL, savedC.c_str());
  std::locale::global(saved);
  EXPECT_EQ(half, "0.5");
  EXPECT_EQ(read, 0.5);
  EXPECT_EQ(readComma, 0.0);
}

TEST(NumFmt, WritesIntegersAndReadsThemBack) {
  struct Case {
    int v;
    const char* text;
  } const cases[] = {
      {0, "0"}, {7, "7"}, {-1, "-1"}, {1000, "1000"},
      {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char buf[kMaxNumberChars];
    EXPECT_EQ(std::string(buf, IntToChars(c.v, buf)), c.text);
    EXPECT_EQ(IntToTxt(c.v), std::u16string(c.text, c.text + std::strlen(c.text)));
  }
  std::mt19937 rng(3);
  for (int t = 0; t < 10000; ++t) {
    const int v = static_cast<int>(rng());
    EXPECT_EQ(TxtToInt(IntToTxt(v)), v);
  }
}

}  // namespace
}  // namespace kq73

// Number texts: FltToChars/FltToTxt (15 significant digits, half-up on the exact binary
// value, the point as separator) and IntToChars/IntToTxt.
#include "util/numfmt.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kq73 {
namespace {

// Digits written: at most 15 significant digits survive rounding.
constexpr int kDigits = 15;

__extension__ typedef unsigned __int128 U128;

// Powers of five up to the largest the fast path scales by (5^22 < 2^52), and 10^15.
constexpr int kMaxPow10 = 22;
struct Pow5Table {
  std::uint64_t v[kMaxPow10 + 1];
  constexpr Pow5Table() : v() {
    v[0] = 1;
    for (int i = 1; i <= kMaxPow10; ++i) v[i] = v[i - 1] * 5;
  }
  constexpr std::uint64_t operator[](int i) const { return v[i]; }
};
constexpr Pow5Table kPow5;
constexpr std::uint64_t kTen15 = 1000000000000000ull;

// The first fifteen digits and the decimal exponent of the largest double (1.7976931348623157E308).
constexpr char kMaxDoubleDigits[] = "179769313486231";
constexpr int kMaxDoubleExp10 = 308;

// A small unsigned big integer, enough for m * 2^a * 5^b with the exponents a double can need
// (about 800 bits); used only to settle an exact tie at the sixteenth digit.
class BigNum {
 public:
  explicit BigNum(std::uint64_t v) {
    limb_[0] = static_cast<std::uint32_t>(v);
    limb_[1] = static_cast<std::uint32_t>(v >> 32);
    n_ = limb_[1] != 0 ? 2 : 1;
  }

  void MulSmall(std::uint32_t f) {
    std::uint64_t carry = 0;
    for (int i = 0; i < n_; ++i) {
      const std::uint64_t t = static_cast<std::uint64_t>(limb_[i]) * f + carry;
      limb_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limb_[n_++] = static_cast<std::uint32_t>(carry);
  }

  void MulPow5(int k) {
    constexpr std::uint32_t kPow5_13 = 1220703125u;  // 5^13, the largest power of 5 below 2^32
    for (; k >= 13; k -= 13) MulSmall(kPow5_13);
    std::uint32_t f = 1;
    for (; k > 0; --k) f *= 5;
    if (f != 1) MulSmall(f);
  }

  void ShiftLeft(int bits) {
    const int words = bits / 32;
    const int rest = bits % 32;
    if (words > 0) {
      for (int i = n_ - 1; i >= 0; --i) limb_[i + words] = limb_[i];
      for (int i = 0; i < words; ++i) limb_[i] = 0;
      n_ += words;
    }
    if (rest > 0) {
      std::uint32_t carry = 0;
      for (int i = 0; i < n_; ++i) {
        const std::uint32_t v = limb_[i];
        limb_[i] = (v << rest) | carry;
        carry = v >> (32 - rest);
      }
      if (carry != 0) limb_[n_++] = carry;
    }
  }

  // -1, 0 or 1 as *this is below, equal to or above o.
  int Compare(const BigNum& o) const {
    if (n_ != o.n_) return n_ < o.n_ ? -1 : 1;
    for (int i = n_ - 1; i >= 0; --i) {
      if (limb_[i] != o.limb_[i]) return limb_[i] < o.limb_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  std::uint32_t limb_[96];  // limbs at n_ and above are never read, so they stay uninitialised
  int n_ = 1;
};

// True when the finite positive double a is at least n * 10^k, compared exactly.
bool AtLeastDecimal(double a, std::uint64_t n, int k) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
  // a = m * 2^e and n * 10^k = n * 2^k * 5^k; scale both so that every exponent is >= 0.
  const int low2 = e < k ? e : k;
  BigNum lhs(m);
  BigNum rhs(n);
  if (k < 0) lhs.MulPow5(-k);
  else rhs.MulPow5(k);
  lhs.ShiftLeft(e - low2);
  rhs.ShiftLeft(k - low2);
  return lhs.Compare(rhs) >= 0;
}

char* CopyText(const char* s, char* out) {
  while (*s != '\0') *out++ = *s++;
  return out;
}

char* WriteUnsigned(std::uint32_t v, char* out) {
  char tmp[10];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *out++ = tmp[--n];
  return out;
}

// Whether the digits dig[0..n) of a (of more than kDigits, a = 0.d1d2... * 10^(exp10 + 1)) round
// up at the fifteenth: the digits after it decide, except when they read exactly "5" or "50":
// then they are the rounding boundary itself and a is compared with it exactly. The largest
// doubles never round up: they would give 1.79769313486232E308, beyond the range of a double,
// which reads back as no number at all.
bool RoundsUp(double a, const char* dig, int n, int exp10) {
  bool up = false;
  const bool tail5 = dig[kDigits] == '5' && (n == kDigits + 1 || dig[kDigits + 1] == '0');
  if (tail5) {
    std::uint64_t boundary = 0;
    for (int i = 0; i <= kDigits; ++i) boundary = boundary * 10 + static_cast<unsigned>(dig[i] - '0');
    up = AtLeastDecimal(a, boundary, exp10 - kDigits);
  } else {
    up = dig[kDigits] >= '5';
  }
  return up && !(exp10 == kMaxDoubleExp10 && std::memcmp(dig, kMaxDoubleDigits, kDigits) == 0);
}

// Adds one unit in the last of the n digits, carrying; a carry out of the first digit makes
// the digits 1000... and raises exp10.
void AddUnitInLastDigit(char* dig, int n, int& exp10) {
  int i = n - 1;
  while (i >= 0 && dig[i] == '9') dig[i--] = '0';
  if (i >= 0) {
    ++dig[i];
  } else {
    dig[0] = '1';
    ++exp10;
  }
}

// Slow path for the digits of a finite positive a, rounded half-up to 15 significant digits:
// dig gets n digits without trailing zeros, and a = 0.d1d2... * 10^(exp10 + 1).
// The digits come from the shortest round-trip text of a, which is one of the two decimals of
// its length next to a. Of 15 or fewer digits it is a rounded to 15 digits already (a lies within
// 0.12 units of the 15th digit of it). Of 16 or 17 digits, the digits after the fifteenth decide
// the rounding, except when they read exactly "5" or "50": then the text is the rounding
// boundary itself and a is compared with it exactly (half-up: a value on the boundary rounds up).
void SlowDigits(double a, char* dig, int& n, int& exp10) {
  // A subnormal holds fewer than 15 significant digits, so its shortest text is no rounding of
  // its exact value: take 17 correctly rounded digits instead, which the same rule settles.
  char sci[40];
  const auto res = a < std::numeric_limits<double>::min()
                       ? std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific, 16)
                       : std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific);
  const char* end = res.ptr;

  // sci holds "d[.ddd]e[+-]xx" with two or three exponent digits: the digits are the first
  // character and those between the point and the 'e'.
  const char* ePos = end - 4;
  if (*ePos != 'e') --ePos;
  dig[0] = sci[0];
  n = 1;
  if (ePos - sci > 1) {
    n = static_cast<int>(ePos - sci) - 1;
    std::memcpy(dig + 1, sci + 2, static_cast<std::size_t>(n - 1));
  }
  exp10 = 0;
  for (const char* p = ePos + 2; p < end; ++p) exp10 = exp10 * 10 + (*p - '0');
  if (ePos[1] == '-') exp10 = -exp10;

  if (n > kDigits) {
    const bool up = RoundsUp(a, dig, n, exp10);
    n = kDigits;
    if (up) AddUnitInLastDigit(dig, n, exp10);
    while (n > 1 && dig[n - 1] == '0') --n;
  }
}

// The eight decimal digits of v (below 10^8) as byte values 0 to 9, the first digit in the
// lowest byte: v is split into two halves of four digits, each half into two of two, each of
// those into two digits, all halves at once in the lanes of one 64-bit word. x * 10486 >> 20 is
// x / 100 for every x below 10^4, and x * 103 >> 10 is x / 10 for every x below 100.
inline std::uint64_t DigitBytes8(std::uint32_t v) {
  std::uint64_t x = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  std::uint64_t hi = ((x * 10486) >> 20) & 0x0000007F0000007Full;
  x = hi | ((x - hi * 100) << 16);
  hi = ((x * 103) >> 10) & 0x000F000F000F000Full;
  return hi | ((x - hi * 10) << 8);
}

constexpr std::uint64_t kAsciiZeros = 0x3030303030303030ull;  // '0' in every byte

// Stores the bytes of w in memory order, the lowest first (the text order of DigitBytes8).
void StoreLowFirst(std::uint64_t w, char* out) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  std::memcpy(out, &w, sizeof w);
}

// The fifteen digits of q (10^14 <= q < 10^15) as text at d[1] ... d[15] (d[0] is '0' and
// d[16] ... d[31] are zero bytes, so that fixed 16-byte copies from any digit stay inside d);
// returns the number of digits without the trailing zeros.
int FifteenDigits(std::uint64_t q, char (&d)[32]) {
  const std::uint64_t hi = DigitBytes8(static_cast<std::uint32_t>(q / 100000000));
  const std::uint64_t lo = DigitBytes8(static_cast<std::uint32_t>(q % 100000000));
  StoreLowFirst(hi + kAsciiZeros, d);
  StoreLowFirst(lo + kAsciiZeros, d + 8);
  std::memset(d + 16, 0, 16);
  // Trailing zero digits are the highest zero bytes; hi is not zero, as q has fifteen digits.
  const int zeros = lo != 0 ? __builtin_clzll(lo) / 8 : 8 + __builtin_clzll(hi) / 8;
  return kDigits - zeros;
}

// Fast path for the rounded digits in integer arithmetic, for the values drawings hold: a from
// 10^-8 up to below 10^15. Such an a is m * 2^-shift exactly (m of 53 bits, shift >= 0), so
// a * 10^s = m * 5^s * 2^(s - shift), with m * 5^s below 2^105 for s <= 22: with s chosen to
// leave fifteen digits before the point, the integer part q is the fifteen leading digits and
// the first bit after the point decides the rounding exactly (half-up: a remainder of one half
// or more rounds up). Gives q (10^14 <= q < 10^15) and exp10 with a = 0.q * 10^(exp10 + 1)
// after rounding; false, touching nothing the caller reads, for any other a (bits: those of a,
// sign bit clear).
bool FastDigits(std::uint64_t bits, std::uint64_t& q, int& exp10) {
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;                   // subnormal
  const int shift = 1075 - biased;                 // a = m * 2^-shift
  if (shift < 0 || shift > 120) return false;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  // a lies in [2^e2, 2^(e2+1)), so its decimal exponent is floor(e2 * log10(2)) or one more.
  const int e2 = 52 - shift;
  int e10 = (e2 * 78913) >> 18;  // floor(e2 * log10(2)) for |e2| < 1650
  for (int attempt = 0; attempt < 2; ++attempt, ++e10) {
    const int s = kDigits - 1 - e10;
    if (s < 0 || s > kMaxPow10) return false;
    const U128 scaled = static_cast<U128>(m) * kPow5[s];  // a * 10^s = scaled * 2^-down
    const int down = shift - s;
    U128 whole = 0;
    std::uint64_t half = 0;  // the first bit after the point
    if (down > 0) {
      const U128 t = scaled >> (down - 1);
      whole = t >> 1;
      half = static_cast<std::uint64_t>(t) & 1;
    } else {
      whole = scaled << -down;  // below 2^105 * 2^22: an integer, nothing to round
    }
    if (whole >= kTen15) continue;  // the decimal exponent is one more
    std::uint64_t r = static_cast<std::uint64_t>(whole) + half;
    if (r == kTen15) {  // 999...9 rounded up
      r /= 10;
      ++e10;
    }
    q = r;
    exp10 = e10;
    return true;
  }
  return false;
}

// Writes the digits dig[0 .. n) (no trailing zeros) of a value 0.d1d2... * 10^(exp10 + 1):
// plain when the point falls from three zeros before the first digit to the fifteenth digit,
// scientific ("dE-x", "d.ddE15") otherwise.
char* WriteDecimal(const char* dig, int n, int exp10, char* out) {
  const int E = exp10 + 1;  // value = 0.d1d2... * 10^E
  if (E >= -3 && E <= 15) {
    if (E <= 0) {
      std::memcpy(out, "0.000", static_cast<std::size_t>(2 - E));
      out += 2 - E;
      std::memcpy(out, dig, static_cast<std::size_t>(n));
      out += n;
    } else if (n <= E) {
      std::memcpy(out, dig, static_cast<std::size_t>(n));
      std::memset(out + n, '0', static_cast<std::size_t>(E - n));
      out += E;
    } else {
      std::memcpy(out, dig, static_cast<std::size_t>(E));
      out[E] = '.';
      std::memcpy(out + E + 1, dig + E, static_cast<std::size_t>(n - E));
      out += n + 1;
    }
  } else {
    *out++ = dig[0];
    if (n > 1) {
      *out++ = '.';
      std::memcpy(out, dig + 1, static_cast<std::size_t>(n - 1));
      out += n - 1;
    }
    *out++ = 'E';
    if (exp10 < 0) *out++ = '-';
    out = WriteUnsigned(static_cast<std::uint32_t>(exp10 < 0 ? -exp10 : exp10), out);
  }
  return out;
}

// WriteDecimal for the fast path's fifteen digits in plain form (-3 <= E <= 15), with copies
// of fixed size: the digits go out sixteen bytes at a time and the end is set after them, so
// the bytes past the text up to kMaxNumberChars from the sign are scratch. A fraction needs
// E <= 14, which keeps the second copy inside that room.
char* WritePlainFifteen(std::uint64_t q, int E, char* out) {
  char d[32];
  const int n = FifteenDigits(q, d);
  if (E <= 0) {
    std::memcpy(out, "0.000000", 8);
    std::memcpy(out + 2 - E, d + 1, 16);
    return out + 2 - E + n;
  }
  std::memcpy(out, d + 1, 16);
  if (n <= E) return out + E;  // the integer part holds every digit, its zeros included
  out[E] = '.';
  std::memcpy(out + E + 1, d + 1 + E, 16);
  return out + n + 1;
}

}  // namespace

char* FltToChars(double x, char* out) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  const std::uint64_t abs = bits & ~(std::uint64_t{1} << 63);
  if (abs >= 0x7FF0000000000000ull) {
    if (abs > 0x7FF0000000000000ull) return CopyText("NAN", out);
    return CopyText(bits != abs ? "-INF" : "INF", out);
  }
  if (abs == 0) {
    *out++ = '0';  // negative zero too
    return out;
  }
  if (bits != abs) *out++ = '-';
  std::uint64_t q = 0;
  int exp10 = 0;
  char dig[32];
  int n = 0;
  if (FastDigits(abs, q, exp10)) {
    if (exp10 >= -4 && exp10 <= 14) return WritePlainFifteen(q, exp10 + 1, out);
    n = FifteenDigits(q, dig);
    return WriteDecimal(dig + 1, n, exp10, out);
  }
  SlowDigits(std::fabs(x), dig, n, exp10);
  return WriteDecimal(dig, n, exp10, out);
}

char* IntToChars(int v, char* out) {
  std::uint32_t u = static_cast<std::uint32_t>(v);
  if (v < 0) {
    *out++ = '-';
    u = 0u - u;  // also right for the most negative value
  }
  return WriteUnsigned(u, out);
}

namespace {
std::u16string Widen(const char* b, const char* e) {
  std::u16string s;
  try {
    s.assign(b, e);
  } catch (...) {
    s.clear();
  }
  return s;
}
}  // namespace

std::u16string FltToTxt(double x) {
  char buf[kMaxNumberChars];
  return Widen(buf, FltToChars(x, buf));
}

std::u16string IntToTxt(int v) {
  char buf[kMaxNumberChars];
  return Widen(buf, IntToChars(v, buf));
}

}  // namespace kq73

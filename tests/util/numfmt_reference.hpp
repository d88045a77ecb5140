// The number text as first written, kept as the reference that FltToChars must match byte for
// byte: 15 significant digits rounded half-up on the exact binary value, digits through a table
// of digit pairs, a big-number comparison for exact ties and the shortest round-trip text
// outside the range of the integer path.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kq73::test::reference {


// Digits written: at most 15 significant digits survive rounding.
constexpr int kDigits = 15;

__extension__ typedef unsigned __int128 U128;

// Powers of ten as 128-bit integers, up to the largest the fast path scales by.
constexpr int kMaxPow10 = 22;
struct Pow10Table {
  U128 v[kMaxPow10 + 1];
  constexpr Pow10Table() : v() {
    v[0] = 1;
    for (int i = 1; i <= kMaxPow10; ++i) v[i] = v[i - 1] * 10;
  }
  constexpr U128 operator[](int i) const { return v[i]; }
};
constexpr Pow10Table kPow10;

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
inline bool AtLeastDecimal(double a, std::uint64_t n, int k) {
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

inline char* CopyText(const char* s, char* out) {
  while (*s != '\0') *out++ = *s++;
  return out;
}

inline char* WriteUnsigned(std::uint32_t v, char* out) {
  char tmp[10];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *out++ = tmp[--n];
  return out;
}

// Slow path for the digits of a finite positive a, rounded half-up to 15 significant digits:
// dig gets n digits without trailing zeros, and a = 0.d1d2... * 10^(exp10 + 1).
// The digits come from the shortest round-trip text of a, which is one of the two decimals of
// its length next to a. Of 15 or fewer digits it is a rounded to 15 digits already (a lies within
// 0.12 units of the 15th digit of it). Of 16 or 17 digits, the digits after the fifteenth decide
// the rounding, except when they read exactly "5" or "50": then the text is the rounding
// boundary itself and a is compared with it exactly (half-up: a value on the boundary rounds up).
inline void SlowDigits(double a, char* dig, int& n, int& exp10) {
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
    bool up = false;
    const bool tail5 = dig[kDigits] == '5' && (n == kDigits + 1 || dig[kDigits + 1] == '0');
    if (tail5) {
      std::uint64_t boundary = 0;
      for (int i = 0; i <= kDigits; ++i) boundary = boundary * 10 + static_cast<unsigned>(dig[i] - '0');
      up = AtLeastDecimal(a, boundary, exp10 - kDigits);
    } else {
      up = dig[kDigits] >= '5';
    }
    // Rounding up the largest doubles would give 1.79769313486232E308, beyond the range of a
    // double, which reads back as no number at all: they keep their fifteenth digit instead.
    if (up && exp10 == kMaxDoubleExp10 && std::memcmp(dig, kMaxDoubleDigits, kDigits) == 0) {
      up = false;
    }
    n = kDigits;
    if (up) {
      int i = n - 1;
      while (i >= 0 && dig[i] == '9') dig[i--] = '0';
      if (i >= 0) {
        ++dig[i];
      } else {
        dig[0] = '1';
        ++exp10;
      }
    }
    while (n > 1 && dig[n - 1] == '0') --n;
  }
}

// "00" to "99": the two digits of each number below 100.
struct DigitPairs {
  char v[200];
  constexpr DigitPairs() : v() {
    for (int i = 0; i < 100; ++i) {
      v[2 * i] = static_cast<char>('0' + i / 10);
      v[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

// Writes v (below 10^8) as exactly eight digits, with leading zeros.
inline void Write8Digits(std::uint32_t v, char* out) {
  const std::uint32_t hi = v / 10000, lo = v % 10000;
  std::memcpy(out, kDigitPairs.v + 2 * (hi / 100), 2);
  std::memcpy(out + 2, kDigitPairs.v + 2 * (hi % 100), 2);
  std::memcpy(out + 4, kDigitPairs.v + 2 * (lo / 100), 2);
  std::memcpy(out + 6, kDigitPairs.v + 2 * (lo % 100), 2);
}

// Fast path for the same digits in integer arithmetic, for the values drawings hold: a from
// 10^-8 up to below 10^15. Such an a is m * 2^-shift exactly (m of 53 bits, shift >= 0), so
// a * 10^s = m * 10^s / 2^shift with m * 10^s below 2^127 for s <= 22: with s chosen to leave
// fifteen digits before the point, the integer part q is the fifteen leading digits and the
// remainder decides the rounding exactly (half-up: a remainder of exactly one half rounds up).
// False, touching nothing the caller reads, for any other a.
inline bool FastDigits(double a, char* dig, int& n, int& exp10) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);  // a is positive: no sign bit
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
    const U128 scaled = static_cast<U128>(m) * kPow10[s];
    const U128 q128 = scaled >> shift;
    if (q128 >= kPow10[kDigits]) continue;  // the decimal exponent is one more
    std::uint64_t q = static_cast<std::uint64_t>(q128);
    if (shift > 0) {
      const U128 rest = scaled - (q128 << shift);
      if (rest >= (static_cast<U128>(1) << (shift - 1))) ++q;
    }
    if (q == static_cast<std::uint64_t>(kPow10[kDigits])) {  // 999...9 rounded up
      q /= 10;
      ++e10;
    }
    // Two independent halves of eight digits, two digits at a time: short dependency chains.
    char both[16];
    Write8Digits(static_cast<std::uint32_t>(q / 100000000), both);
    Write8Digits(static_cast<std::uint32_t>(q % 100000000), both + 8);
    std::memcpy(dig, both + 1, kDigits);  // q has fifteen digits: the first of the sixteen is 0
    n = kDigits;
    while (n > 1 && dig[n - 1] == '0') --n;
    exp10 = e10;
    return true;
  }
  return false;
}

inline char* FltToCharsReference(double x, char* out) {
  if (std::isnan(x)) return CopyText("NAN", out);
  if (std::isinf(x)) return CopyText(x < 0 ? "-INF" : "INF", out);
  if (x == 0) {
    *out++ = '0';
    return out;
  }
  const double a = std::fabs(x);
  char dig[24];
  int n = 0;
  int exp10 = 0;
  if (!FastDigits(a, dig, n, exp10)) SlowDigits(a, dig, n, exp10);

  if (x < 0) *out++ = '-';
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

}  // namespace kq73::test::reference

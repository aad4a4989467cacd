// Unsigned integers of any size, just enough to decide a curve's rounding
// exactly when a floating-point estimate lands too close to a half.
#pragma once

#include <cstdint>
#include <vector>

namespace xptable {

class BigNumber {
public:
    BigNumber() = default;
    explicit BigNumber(std::uint64_t value);

    static BigNumber power(std::uint64_t base, std::uint64_t exponent);

    BigNumber& operator*=(std::uint64_t factor);
    friend BigNumber operator*(const BigNumber& a, const BigNumber& b);
    // Requires *this >= other.
    BigNumber& operator-=(const BigNumber& other);

    friend int compare(const BigNumber& a, const BigNumber& b) noexcept;
    friend bool operator>=(const BigNumber& a, const BigNumber& b) noexcept
    {
        return compare(a, b) >= 0;
    }

private:
    void trim() noexcept;
    // 32-bit limbs, least significant first, no leading zero limbs: every
    // build (wasm, i686, x86_64) has a 64-bit product of two of them.
    std::vector<std::uint32_t> limbs_;
};

}  // namespace xptable

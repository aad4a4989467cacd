/*
 * Does schoolbook arithmetic on base 2^32 digits, with zero held as an empty vector. Each
 * operation leaves no zero limb at the top, and compare relies on that when it lets the limb count
 * decide first.
 */
#include "big_number.h"

namespace xptable {

BigNumber::BigNumber(std::uint64_t value)
{
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

void BigNumber::trim() noexcept
{
    while (!limbs_.empty() && limbs_.back() == 0)
        limbs_.pop_back();
}

BigNumber& BigNumber::operator*=(std::uint64_t factor)
{
    const BigNumber f(factor);
    *this = *this * f;
    return *this;
}

BigNumber operator*(const BigNumber& a, const BigNumber& b)
{
    BigNumber r;
    if (a.limbs_.empty() || b.limbs_.empty())
        return r;
    r.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
            // Cannot overflow: (2^32 - 1)^2 plus two addends of at most 2^32 - 1 is exactly 2^64 -
            // 1.
            const std::uint64_t t = static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] +
                                    r.limbs_[i + j] + carry;
            r.limbs_[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        // Assigned, not added, since no earlier round has reached this limb.
        r.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    r.trim();
    return r;
}

BigNumber& BigNumber::operator-=(const BigNumber& other)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::int64_t t = static_cast<std::int64_t>(limbs_[i]) - borrow -
                         (i < other.limbs_.size() ? static_cast<std::int64_t>(other.limbs_[i]) : 0);
        // A negative t borrows 2^32 from the next limb; a borrow left after the last one would be
        // lost, hence the need for *this >= other.
        borrow = t < 0 ? 1 : 0;
        if (t < 0)
            t += std::int64_t{1} << 32;
        limbs_[i] = static_cast<std::uint32_t>(t);
    }
    trim();
    return *this;
}

// Squares and multiplies by the exponent's bits: 13 is 1101 in binary, so base^1, base^4 and
// base^8 are multiplied. Exponent 0 gives 1.
BigNumber BigNumber::power(std::uint64_t base, std::uint64_t exponent)
{
    BigNumber result(1);
    BigNumber square(base);
    while (exponent != 0) {
        if (exponent & 1)
            result = result * square;
        exponent >>= 1;
        // Skips a last squaring, the largest of all, whose result would go unused.
        if (exponent != 0)
            square = square * square;
    }
    return result;
}

int compare(const BigNumber& a, const BigNumber& b) noexcept
{
    if (a.limbs_.size() != b.limbs_.size())
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
        if (a.limbs_[i] != b.limbs_[i])
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
}

}  // namespace xptable

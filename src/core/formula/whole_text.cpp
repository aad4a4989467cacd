/*
 * Turns a whole number into decimal text by dividing off eighteen digits at a time from the low
 * end, then writing the pieces from the top down.
 */
#include "formula/whole_text.h"

#include <cstdint>
#include <vector>

namespace xptable::formula {

std::string whole_text(const Int& x)
{
    constexpr std::uint64_t kChunk = 1'000'000'000'000'000'000u;  // 10^18: 18 digits a step
    Int rest = x < 0 ? Int(-x) : x;
    std::vector<std::uint64_t> low;  // the chunks after the first, last first
    const Int chunk(kChunk);
    while (rest >= chunk) {
        Int q, r;
        divide_qr(rest, chunk, q, r);
        low.push_back(r.convert_to<std::uint64_t>());
        rest = std::move(q);
    }
    std::string out = x < 0 ? "-" : "";
    out += std::to_string(rest.convert_to<std::uint64_t>());
    for (auto it = low.rbegin(); it != low.rend(); ++it) {
        const std::string digits = std::to_string(*it);
        // Puts back the zeros to_string drops: 10^18 + 5 splits into 1 and 5, so the 5 needs
        // seventeen zeros before it.
        out.append(18 - digits.size(), '0');
        out += digits;
    }
    return out;
}

}  // namespace xptable::formula

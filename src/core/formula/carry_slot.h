// The choice among a sum's few carried totals, the same for the exact
// evaluator and the fast filter: the total furthest along that starts at
// `from`, is not past `to` and is fit for use, else the one used least
// lately, started afresh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace xptable::formula {

// Carry has from, next (the first term not yet added) and used (0: empty).
template <class Carry, std::size_t N, class Bound, class Fit, class Restart>
Carry& carry_slot(std::array<Carry, N>& entries, const Bound& from, const Bound& to,
                  std::uint64_t& tick, Fit fit, Restart restart)
{
    Carry* best = nullptr;
    for (Carry& c : entries) {
        if (c.used == 0 || c.from != from || c.next > to + 1 || !fit(c))
            continue;
        if (best == nullptr || c.next > best->next)
            best = &c;
    }
    if (best == nullptr) {
        best = &entries[0];
        for (Carry& c : entries)
            if (c.used < best->used)
                best = &c;
        best->from = from;
        best->next = from;
        restart(*best);
    }
    best->used = ++tick;
    return *best;
}

}  // namespace xptable::formula

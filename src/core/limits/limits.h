// The limits every part of the core holds a table to, written once.
#pragma once

#include <cstdint>

namespace xptable {

// No row may exceed this; it is also written as every table's closing entry.
inline constexpr std::uint64_t kLimit = 1073741824;
// The closing entry as text, for the writers and the readers of their forms.
inline constexpr char kLimitText[] = "1073741824";

// The largest number a field may hold: everything downstream is signed 32-bit.
inline constexpr std::int32_t kFieldMax = 2147483647;

// The most text we agree to write or read back: 32 MiB, about 16 million
// levels at multiplier 0 (every other multiplier hits the limit by level
// 32769). Any 32-bit process holds such a block, every build accepts the same
// tables, and the window's output field still shows it in reasonable time
// (Wine's EDIT control needs about 4 s per MB).
inline constexpr std::uint64_t kTextBudget = 32u * 1024u * 1024u;

}  // namespace xptable

// Inside the importer: what the three readers share, the characters' kinds,
// a value as written, and the checks every row goes through as it is read.
#pragma once

#include "import/table_import.h"
#include "limits/limits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace xptable::import_detail {

// ---- Characters --------------------------------------------------------------

enum CharKind : unsigned char {
    kOther,
    kSpace,    // space, \t, \r, \v, \f
    kNewline,  // \n
    kDigit,
    kLetter,   // a-z, A-Z, '_', '@' (Pawn allows '@' in names)
    kControl,  // any other byte below 0x20, and 0x7f: not text
};

inline constexpr std::array<unsigned char, 256> kKinds = [] {
    std::array<unsigned char, 256> k{};
    for (std::size_t c = 0; c < 0x20; ++c)
        k[c] = kControl;
    k[0x7f] = kControl;
    for (const char c : {' ', '\t', '\r', '\v', '\f'})
        k[static_cast<unsigned char>(c)] = kSpace;
    k['\n'] = kNewline;
    for (std::size_t c = '0'; c <= '9'; ++c)
        k[c] = kDigit;
    for (std::size_t c = 'a'; c <= 'z'; ++c)
        k[c] = k[c - 'a' + 'A'] = kLetter;
    k['_'] = k['@'] = kLetter;
    return k;
}();

inline unsigned char kind(char c) noexcept { return kKinds[static_cast<unsigned char>(c)]; }

// A name: letters and digits.
inline const char* name_end(const char* p, const char* end) noexcept
{
    while (p != end && (kind(*p) == kLetter || kind(*p) == kDigit))
        ++p;
    return p;
}

// A number's token: letters, digits and '.', so "1.5", "0x1F" or "12abc"
// come whole into a message.
inline const char* number_end(const char* p, const char* end) noexcept
{
    while (p != end && (kind(*p) == kLetter || kind(*p) == kDigit || *p == '.'))
        ++p;
    return p;
}

// ---- Values -------------------------------------------------------------------

struct Number {
    std::string_view text;       // as written, '-' and all
    std::uint64_t magnitude = 0; // saturates past kHugeMagnitude
    bool negative = false;
    std::uint64_t line = 0;
};

inline constexpr std::uint64_t kHugeMagnitude = std::uint64_t{1} << 40;

// Reads `digits` (no sign) as a decimal, or with `hex_ok` a 0x hex, whole
// number; false for anything else (1.5, 1e3, 0b11, 1_000, 12abc).
bool read_magnitude(std::string_view digits, bool hex_ok, std::uint64_t& magnitude) noexcept;

// ---- Refusals -----------------------------------------------------------------

void refuse(ImportResult& r, ImportStatus status, std::uint64_t line, std::int64_t entry = -1);
// Unexpected: `symbols` (or `expected`) wanted, `found` there (empty and
// at_end: the end of the text; empty otherwise: an empty field).
void refuse_unexpected(ImportResult& r, std::uint64_t line, std::int64_t entry,
                       ImportExpected expected, std::string_view symbols, std::string_view found,
                       bool at_end);
// A control byte at `at`.
void refuse_not_text(ImportResult& r, std::uint64_t line, char byte);
// A piece of the text fit for a one-line message: at most a few dozen
// characters, bytes that are not UTF-8 written as \xNN.
std::string shown(std::string_view text);

// ---- The rows -----------------------------------------------------------------

// Takes the values in order and checks each as it comes. 1073741824 is
// held back until the next value comes (or finish), since it is the closing
// entry when it is the last.
class RowChecker {
public:
    RowChecker(ImportResult& result) : result_(result) {}

    // False once the table is refused (the result then says why).
    bool add(const Number& n)
    {
        if (count_ == kImportEntriesMax) {
            refuse(result_, ImportStatus::TooManyEntries, n.line);
            return false;
        }
        if (held_) {
            held_ = false;
            if (!check(held_value_, count_ - 1))
                return false;
        }
        ++count_;
        if (!n.negative && n.magnitude == kLimit) {
            held_value_ = n;
            held_ = true;
            return true;
        }
        return check(n, count_ - 1);
    }

    // The values have ended: a held 1073741824 is the closing entry.
    bool finish(std::uint64_t line)
    {
        if (count_ == 0) {
            refuse(result_, ImportStatus::NoValues, line);
            return false;
        }
        result_.closing = held_;
        return true;
    }

    std::uint64_t count() const noexcept { return count_; }

    // Room for about `values` rows, told by a count of separators ahead:
    // growing a vector of millions of rows step by step costs more than
    // reading them.
    void expect(std::uint64_t values)
    {
        result_.rows.reserve(static_cast<std::size_t>(values < kImportEntriesMax ? values : kImportEntriesMax));
    }

private:
    bool check(const Number& n, std::uint64_t entry);

    ImportResult& result_;
    Number held_value_;
    bool held_ = false;
    std::uint64_t count_ = 0;
    std::uint64_t previous_ = 0;
    std::string_view previous_text_;
};

// How many times `c` is in [p, end): eight bytes at a time, as the readers
// count separators to make room for the rows.
inline std::uint64_t count_byte(const char* p, const char* end, char c) noexcept
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
    std::uint64_t n = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        w ^= pattern;  // a zero byte where c is
        const std::uint64_t zero = ~(((w & kLow7) + kLow7) | w) & ~kLow7;
        n += ((zero >> 7) * kOnes) >> 56;
    }
    for (; p != end; ++p)
        n += *p == c;
    return n;
}

// The three readers. Each fills `result` (rows, name, or the refusal).
void read_pawn(std::string_view text, std::string_view pick, ImportResult& result);
void read_csv(std::string_view text, ImportResult& result);
void read_json(std::string_view text, ImportResult& result);

// Whether the first line is a CSV header with the columns level and xp.
bool looks_like_csv(std::string_view text) noexcept;

}  // namespace xptable::import_detail

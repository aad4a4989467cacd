// Any request: a built table must parse back to exactly i*i*multiplier*factor
// per row, with the layout rules; a refused one must name the right row.
// Other curves: exact sizes and rows that never fall.
#include "table/exp_table.h"
#include "writers/formats.h"

#include "requests.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using u128 = unsigned __int128;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void check_text(const std::string& text, std::int32_t levels, u128 step)
{
    const std::string head = "new LevelXP[" + std::to_string(std::int64_t{levels} + 1) + "] = {";
    check(text.compare(0, head.size(), head) == 0);
    std::size_t p = head.size();
    for (std::int64_t i = 0; i <= levels; ++i) {
        check(p < text.size());
        if (i % 20 == 0)
            check(text[p++] == '\n');
        if (i == levels) {
            check(text.compare(p, std::string::npos, "1073741824}") == 0);
            return;
        }
        u128 value = 0;
        std::size_t digits = 0;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
            value = value * 10 + static_cast<unsigned>(text[p++] - '0');
            ++digits;
        }
        check(digits > 0 && digits <= 10);
        check(value == static_cast<u128>(i) * static_cast<u128>(i) * step);
        check(p < text.size() && text[p++] == ',');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return 0;
    std::uint32_t levels_raw, multiplier_raw;
    std::memcpy(&levels_raw, data + 1, 4);
    std::memcpy(&multiplier_raw, data + 5, 4);

    // Keep most tables small enough to build and parse quickly; the budget
    // below also makes the refusal path reachable.
    const int speed = data[0] % 4;  // 0 is unknown
    const auto levels = static_cast<std::int32_t>(levels_raw % (data[0] & 0x80 ? 0x80000000u : 40000u));
    const auto multiplier = static_cast<std::int32_t>(multiplier_raw & 0x7fffffffu) >> (data[0] >> 2 & 31);
    const std::uint64_t budget = 1u << 20;

    std::string out = "before";
    const xptable::TableRequest request = scaled_table(speed, levels, multiplier);
    const xptable::TableResult r = xptable::build_table(request, out, budget);
    const u128 step = static_cast<u128>(multiplier) * static_cast<u128>(xptable::speed_factor(speed));
    const u128 limit = xptable::kLimit;

    switch (r.status) {
    case xptable::TableStatus::BadRequest:
        check(speed == 0 && out == "before");
        break;
    case xptable::TableStatus::Built: {
        check(out.size() == r.text_size && r.text_size <= budget);
        check(static_cast<u128>(levels) * static_cast<u128>(levels) * step <= limit);
        check_text(out, levels, step);
        // The other forms size their text up front too: it must be exact
        // (AddressSanitizer catches any write past it). Each form has its
        // own size, so a CSV of many zeros may not fit where the array does.
        const auto format = static_cast<xptable::Format>(size > 9 ? data[9] % 4 : 0);
        std::string other = "before";
        const xptable::TableResult f = xptable::build_text({request, format}, other, budget);
        if (f.status == xptable::TableStatus::TooLarge) {
            check(other == "before" && f.text_size > budget);
            break;
        }
        check(f.status == xptable::TableStatus::Built && other.size() == f.text_size);
        if (format == xptable::Format::Include)
            check(other.find(out.substr(out.find('{'))) != std::string::npos);
        break;
    }
    case xptable::TableStatus::OverLimit: {
        const u128 row = static_cast<u128>(r.failed_level);
        check(out == "before" && r.failed_level >= 1 && r.failed_level <= levels);
        check(row * row * step == r.failed_value && r.failed_value > limit);
        check((row - 1) * (row - 1) * step <= limit);
        break;
    }
    case xptable::TableStatus::TooLarge:
        check(out == "before" && r.text_size > budget);
        break;
    case xptable::TableStatus::Refused:
        check(false);  // only rows worked out in order are refused
        break;
    }

    // Any curve: the size worked out before writing is exact, the entries
    // never fall and stay within the limit, and a refusal names the first
    // row over it.
    if (size >= 13) {
        namespace shape = xptable::shape;
        // The computed shapes, with the fuzzer's exponent and growth.
        const xptable::Shape shapes[] = {shape::Quadratic{}, shape::Linear{},
                                         shape::Power{100 + (data[11] * 7 + data[12]) % 301},
                                         shape::Exponential{100 + (data[11] * 41 + data[12]) % 9901}};
        xptable::TableRequest shaped =
            scaled_table(speed, levels % 5000, multiplier, shapes[data[10] % 4]);
        shaped.round = data[12] % 10;
        std::string csv;
        const xptable::TableResult c = xptable::build_text({shaped, xptable::Format::Csv}, csv, budget);
        if (c.status == xptable::TableStatus::Built) {
            check(csv.size() == c.text_size);
            std::uint64_t previous = 0;
            std::size_t p = csv.find('\n') + 1;
            const xptable::TableRows rows(shaped);
            for (std::int32_t i = 0; i < shaped.levels; ++i) {
                p = csv.find(',', p) + 1;
                const std::uint64_t v = std::strtoull(csv.c_str() + p, nullptr, 10);
                // Rounded rows that rise stay apart.
                check(v >= previous && v <= xptable::kLimit && v == rows(static_cast<std::uint64_t>(i)) &&
                      (shaped.round == 0 || multiplier == 0 || i == 0 || v > previous));
                previous = v;
                p = csv.find('\n', p) + 1;
            }
        } else if (c.status == xptable::TableStatus::OverLimit) {
            const auto level = static_cast<std::uint64_t>(c.failed_level);
            check(csv.empty() && c.failed_value > xptable::kLimit &&
                  xptable::row_value(shaped, level - 1) <= xptable::kLimit);
        }
    }
    return 0;
}

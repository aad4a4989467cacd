// Any bytes: the reader must never crash, and what it accepts must be the
// exact decimal value of the text.
#include "table/field_number.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const xptable::FieldNumber got = xptable::read_field_number(text);

    bool digits = !text.empty();
    for (char c : text)
        digits = digits && c >= '0' && c <= '9';
    std::string_view significant = text;
    while (significant.size() > 1 && significant.front() == '0')
        significant.remove_prefix(1);

    switch (got.status) {
    case xptable::FieldStatus::Ok:
        if (!digits || std::to_string(got.value) != significant)
            std::abort();
        break;
    case xptable::FieldStatus::TooLarge:
        // Only digit strings of at least ten significant digits can be too large.
        if (!digits || significant.size() < 10 || got.value != 0)
            std::abort();
        break;
    case xptable::FieldStatus::Empty:
        if (!text.empty())
            std::abort();
        break;
    case xptable::FieldStatus::NotDigits:
        if (digits || text.empty())
            std::abort();
        break;
    }
    return 0;
}

/*
 * Replaces the {key} marks of a message pattern by their values, in a single scan that reads the
 * pattern only and appends to a separate result. At each opening brace the keys are tried in the
 * order given, and the first match wins. Whatever is not a known mark is copied as it is, one
 * character at a time.
 */
#include "texts/fill.h"

namespace xptable {

std::string fill(std::string_view pattern, FillValues values)
{
    std::string out;
    for (std::size_t k = 0; k < pattern.size();) {
        bool replaced = false;
        if (pattern[k] == '{') {
            for (const auto& [key, value] : values) {
                // The closing brace must follow the key at once, so the key level does not match
                // the mark {levels}. The order of the two tests matters: once the key has matched,
                // its end lies within the pattern, so substr is never asked for a position past
                // the end, which would throw. A brace that ends the pattern is harmless, as
                // compare may start exactly there.
                if (pattern.compare(k + 1, key.size(), key) == 0 &&
                    pattern.substr(k + 1 + key.size(), 1) == "}") {
                    out += value;
                    // The key and its two braces: {level} moves on by 5 + 2 = 7.
                    k += key.size() + 2;
                    replaced = true;
                    break;
                }
            }
        }
        // This also copies an opening brace that starts no known mark; the scan goes on right
        // after it, so a real mark further on is still found, as in {{level}, where the second
        // brace starts one.
        if (!replaced)
            out += pattern[k++];
    }
    return out;
}

}  // namespace xptable

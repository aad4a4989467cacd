/*
 * Makes outside text fit for a message line in one pass from left to right. At each position it
 * works out how long a UTF-8 sequence the byte announces and checks that the sequence is whole. It
 * then either copies the sequence or writes a single byte as \xNN and tries again at the next one.
 * The length limit is looked at between such pieces, so neither a sequence nor an escape is ever
 * cut in half.
 */
#include "texts/escaped.h"

namespace xptable {

std::string escaped(std::string_view text, std::size_t most)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    std::size_t i = 0;
    // The limit is tested before a piece is added, not after, so the result can pass it by up to 3
    // bytes: with most = 5, two control bytes give 4 and then 8 bytes. The closing mark comes on
    // top of that.
    while (i < text.size() && out.size() < most) {
        // Unsigned, so that bytes from 0x80 up compare as large numbers and the shifts below give
        // valid indexes into kHex.
        const auto c = static_cast<unsigned char>(text[i]);
        // A whole UTF-8 sequence passes; a stray byte is written out.
        const std::size_t n =
            c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A length of 0 marks a byte that cannot start a sequence, such as a continuation byte on
        // its own. The length check comes before the loop below reads ahead, so a sequence broken
        // off by the end of the text is refused without reading past it.
        bool ok = n != 0 && i + n <= text.size();
        // Each byte after the first must have 10 as its top two bits. For the bytes c5 bc the
        // first announces two, and bc >> 6 is 2, so the pair passes.
        for (std::size_t k = 1; ok && k < n; ++k)
            ok = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
        // Control characters are valid one-byte UTF-8 but must not reach the line: a line feed
        // comes out as \x0a.
        if (ok && n == 1 && (c < 0x20 || c == 0x7f))
            ok = false;
        if (!ok) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            // Only one byte is passed over, whatever length it announced, so the bytes after it
            // are judged afresh: c3 followed by the letter A gives \xc3A, and the letter is not
            // lost.
            ++i;
            continue;
        }
        out.append(text.data() + i, n);
        i += n;
    }
    // Input is left over only when the limit ended the loop; a text that was used up to its last
    // byte gets no mark, even if the result passed the limit.
    if (i < text.size())
        out += "…";
    return out;
}

}  // namespace xptable

// The JSON exptable writes: one object whose "xp" is an array of whole
// numbers. A small strict reader: any other member must still be good JSON
// (objects, arrays, strings, numbers, true, false, null), since a file that
// is not JSON may well hold a wrong table.
#include "import/import_reader.h"

#include <cstdint>

namespace xptable::import_detail {
namespace {

// A recursive descent reader with one cursor, p_. Each method that reads something returns true
// with p_ just past it, or false once the refusal is already in result_. Callers must pass a false
// straight up, since reading on could overwrite the first refusal.
class JsonReader {
public:
    JsonReader(std::string_view text, ImportResult& result)
        : p_(text.data()), end_(text.data() + text.size()), result_(result)
    {
    }

    void read()
    {
        if (!space() || !top_object() || !space())
            return;
        // Only white space may follow the object. This is checked before the missing xp, so text
        // after the closing brace is reported first.
        if (p_ != end_) {
            unexpected(ImportExpected::End, "", -1);
            return;
        }
        if (!seen_xp_)
            refuse(result_, ImportStatus::NoXp, 0);
    }

private:
    // JSON's white space; any other control byte is not text.
    bool space()
    {
        // In CR LF the CR is passed as a space and the LF counts the line, so the pair adds one to
        // line_, not two.
        for (; p_ != end_; ++p_) {
            // A line ends in LF, CR LF or a CR alone.
            if (*p_ == '\n' || (*p_ == '\r' && (p_ + 1 == end_ || p_[1] != '\n')))
                ++line_;
            else if (*p_ != ' ' && *p_ != '\t' && *p_ != '\r') {
                if (kind(*p_) == kControl) {
                    refuse_not_text(result_, line_, *p_);
                    return false;
                }
                return true;
            }
        }
        return true;
    }

    // What stands at p_, for a message: a word, a number or one character.
    std::string_view token() const
    {
        // An empty view at the end of the text; unexpected() sends the at_end flag with it, so the
        // message can tell this from an empty field.
        if (p_ == end_)
            return {};
        const char* e = number_end(p_, end_);
        if (e == p_) {
            e = p_ + 1;
            // Takes the UTF-8 continuation bytes (0x80 to 0xbf) along, so a character of several
            // bytes is not cut in the message.
            while (e != end_ && (static_cast<unsigned char>(*e) & 0xc0) == 0x80)
                ++e;
        }
        return {p_, static_cast<std::size_t>(e - p_)};
    }

    // Returns false in every case, so a caller can refuse and leave in one statement. p_ must
    // still stand at the offending token, as the message quotes it from there.
    bool unexpected(ImportExpected expected, std::string_view symbols, std::int64_t entry)
    {
        refuse_unexpected(result_, line_, entry, expected, symbols, token(), p_ == end_);
        return false;
    }

    bool take(char c)
    {
        if (p_ != end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    // Bounds the recursion of value(), object() and array(), and so the stack a deeply nested text
    // can use. Members of the top object are at depth 1 and each bracket inside adds one.
    bool deeper(int depth)
    {
        if (depth < kImportDepthMax)
            return true;
        refuse(result_, ImportStatus::TooDeep, line_);
        return false;
    }

    // Items up to `close`, separated by commas, with spaces around them;
    // `item` reads one. The space before the first is already taken.
    template <class Item>
    bool items(char close, std::string_view separators, Item item)
    {
        // After a comma the loop always reads another item, so a trailing comma as in [1,] is
        // refused by `item` when it meets the bracket. `separators` is only for the message.
        for (;;) {
            if (!item() || !space())
                return false;
            if (take(close))
                return true;
            if (!take(','))
                return unexpected(ImportExpected::Symbols, separators, -1);
            if (!space())
                return false;
        }
    }

    // After an opening bracket: spaces, then nothing or items up to `close`.
    template <class Item>
    bool list(char close, std::string_view separators, Item item)
    {
        if (!space())
            return false;
        return take(close) || items(close, separators, item);
    }

    // "key": and the space after it.
    bool key(std::string_view& name)
    {
        const char* start = p_ + 1;
        if (!string())
            return false;
        // string() leaves p_ after the closing quote, hence the - 1. The name is the raw text
        // between the quotes: escapes are checked but not decoded, so only a key written plainly
        // as xp matches.
        name = std::string_view(start, static_cast<std::size_t>(p_ - 1 - start));
        if (!space())
            return false;
        if (!take(':'))
            return unexpected(ImportExpected::Symbols, ":", -1);
        return space();
    }

    bool top_object()
    {
        ++p_;  // '{', as the form was told by it
        return list('}', ",}", [&] {
            std::string_view name;
            if (!key(name))
                return false;
            // Other members are read through value() just to check their form; nothing of them is
            // kept.
            if (name != "xp")
                return value(1);
            if (seen_xp_) {
                refuse(result_, ImportStatus::XpTwice, line_);
                return false;
            }
            seen_xp_ = true;
            return xp();
        });
    }

    // The rows: [0,35,...], checked as they come.
    bool xp()
    {
        if (!take('['))
            return unexpected(ImportExpected::Symbols, "[", -1);
        RowChecker rows(result_);
        // Counts the commas to the end of the text, not of the array, so it may be too high. It
        // only reserves room, and expect() caps it at kImportEntriesMax.
        rows.expect(count_byte(p_, end_, ',') + 1);
        if (!space())
            return false;
        // list() would accept an empty array, so xp looks for the bracket itself, refuses, and
        // then calls items() directly.
        if (p_ != end_ && *p_ == ']') {
            refuse(result_, ImportStatus::NoValues, line_);
            return false;
        }
        return items(']', ",]", [&] {
            Number n;
            n.line = line_;
            n.negative = take('-');
            const char* start = p_;
            p_ = number_end(p_, end_);
            n.text = std::string_view(start, static_cast<std::size_t>(p_ - start));
            // JSON allows no leading zeros: 0 passes, 035 is refused.
            const bool leading_zero = n.text.size() > 1 && n.text[0] == '0';
            if (leading_zero || !read_magnitude(n.text, false, n.magnitude)) {
                const auto entry = static_cast<std::int64_t>(rows.count());
                // Steps back over a minus already taken, so -1.5 is quoted with its sign.
                const char* from = start - (n.negative ? 1 : 0);
                if (p_ == from)  // not even a word: show the character there
                    return unexpected(ImportExpected::Number, "", entry);
                refuse_unexpected(result_, line_, entry, ImportExpected::Number, "",
                                  {from, static_cast<std::size_t>(p_ - from)}, false);
                return false;
            }
            // add() writes its own refusal. finish() runs only after the closing bracket, when it
            // is known whether a held last value is the closing entry.
            return rows.add(n);
        }) && rows.finish(line_);
    }

    // The first character decides the kind of value. Whatever fits no other case goes to number(),
    // which refuses it if it is no number.
    bool value(int depth)
    {
        if (p_ == end_)
            return unexpected(ImportExpected::Value, "", -1);
        switch (*p_) {
        case '{': return object(depth);
        case '[': return array(depth);
        case '"': return string();
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        default: return number();
        }
    }

    bool object(int depth)
    {
        if (!deeper(depth))
            return false;
        ++p_;
        return list('}', ",}", [&] {
            std::string_view name;
            return key(name) && value(depth + 1);
        });
    }

    bool array(int depth)
    {
        if (!deeper(depth))
            return false;
        ++p_;
        return list(']', ",]", [&] { return value(depth + 1); });
    }

    // "...", with JSON's escapes; no control byte inside.
    bool string()
    {
        if (p_ == end_ || *p_ != '"')
            return unexpected(ImportExpected::Text, "", -1);
        for (++p_; p_ != end_; ++p_) {
            const char c = *p_;
            if (c == '"') {
                ++p_;
                return true;
            }
            // The line feed is tested by itself because its kind is kNewline, not kControl.
            if (kind(c) == kControl || c == '\n')
                return unexpected(ImportExpected::Symbols, "\"", -1);
            if (c == '\\') {
                // Steps onto the escaped character, so an escaped quote does not end the string. A
                // backslash at the very end leaves the loop for the refusal of an unclosed string.
                if (++p_ == end_)
                    break;
                if (*p_ == 'u') {
                    for (int k = 0; k < 4; ++k) {
                        ++p_;
                        // The end of the text reads as '\0', which is no hex digit, so the loop
                        // stops there. After four good digits p_ is on the last, and the outer
                        // loop steps past it.
                        const char h = p_ == end_ ? '\0' : *p_;
                        if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F')))
                            return unexpected(ImportExpected::Value, "", -1);
                    }
                } else if (std::string_view("\"\\/bfnrt").find(*p_) == std::string_view::npos) {
                    return unexpected(ImportExpected::Value, "", -1);
                }
            }
        }
        return unexpected(ImportExpected::Symbols, "\"", -1);
    }

    bool word(std::string_view w)
    {
        // Compares the whole token, so "trueish" is refused rather than read as true with letters
        // left over.
        const std::string_view here = token();
        if (here != w)
            return unexpected(ImportExpected::Value, "", -1);
        p_ += w.size();
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number()
    {
        // Works on a copy, so that on a refusal p_ still marks where the number began.
        const char* p = p_;
        const auto digits = [&] {
            const char* s = p;
            while (p != end_ && kind(*p) == kDigit)
                ++p;
            return p != s;
        };
        if (p != end_ && *p == '-')
            ++p;
        const char* int_start = p;
        // `digits` needs at least one digit. A 0 must stand alone before the point: 0.5 passes,
        // 012 does not.
        bool ok = digits() && !(*int_start == '0' && p - int_start > 1);
        if (ok && p != end_ && *p == '.') {
            ++p;
            ok = digits();
        }
        if (ok && p != end_ && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end_ && (*p == '+' || *p == '-'))
                ++p;
            ok = digits();
        }
        // A letter straight after the number, as in 12abc, spoils it.
        if (!ok || (p != end_ && (kind(*p) == kLetter || kind(*p) == kDigit)))
            return unexpected(ImportExpected::Value, "", -1);
        p_ = p;
        return true;
    }

    const char* p_;
    const char* const end_;
    ImportResult& result_;
    std::uint64_t line_ = 1;
    bool seen_xp_ = false;
};

}  // namespace

void read_json(std::string_view text, ImportResult& result)
{
    JsonReader(text, result).read();
}

}  // namespace xptable::import_detail

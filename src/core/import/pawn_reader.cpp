// Pawn arrays as scripters write them, found in any script: each
// one-dimensional array declared with new, static, const or stock (in any
// order, a tag allowed) and initialised with { ... }. Comments, strings and
// directives are stepped over, so an array in a comment is no array.
#include "import/import_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xptable::import_detail {
namespace {

constexpr std::size_t kNamesShown = 10;

enum class Kind { End, Name, Number, Symbol, Text, Failed };

struct Token {
    Kind kind = Kind::End;
    std::string_view text;
    std::uint64_t line = 0;

    bool is(char c) const noexcept { return kind == Kind::Symbol && text.size() == 1 && text[0] == c; }
};

class Lexer {
public:
    Lexer(std::string_view text, ImportResult& result)
        : p_(text.data()), end_(text.data() + text.size()), result_(result)
    {
    }

    // The next token; Failed once the text is refused (not text, a comment
    // never closed).
    Token next()
    {
        if (!skip())
            return {Kind::Failed, {}, line_};
        if (p_ == end_)
            return {Kind::End, {}, line_};
        line_start_ = false;
        const char* start = p_;
        const unsigned char k = kind(*p_);
        Kind token_kind = Kind::Symbol;
        if (k == kLetter) {
            p_ = name_end(p_, end_);
            token_kind = Kind::Name;
        } else if (k == kDigit) {
            p_ = number_end(p_, end_);
            token_kind = Kind::Number;
        } else if (*p_ == '"' || *p_ == '\'') {
            if (!quoted())
                return {Kind::Failed, {}, line_};
            token_kind = Kind::Text;
        } else {
            ++p_;  // one character; a UTF-8 sequence whole
            while (p_ != end_ && (static_cast<unsigned char>(*p_) & 0xc0) == 0x80)
                ++p_;
        }
        return {token_kind, {start, static_cast<std::size_t>(p_ - start)}, line_};
    }

    std::uint64_t line() const noexcept { return line_; }

    // Inside an initialiser, most tokens are plain decimal numbers: read
    // such a one straight into `n` (true), or anything else into `t`.
    bool next_number(Number& n, Token& t)
    {
        if (!skip()) {
            t = {Kind::Failed, {}, line_};
            return false;
        }
        const char* q = p_;
        std::uint64_t v = 0;
        for (; q != end_ && static_cast<unsigned char>(*q - '0') < 10; ++q)
            if (v < kHugeMagnitude)
                v = v * 10 + static_cast<unsigned>(*q - '0');
        if (q == p_ || (q != end_ && (kind(*q) == kLetter || kind(*q) == kDigit || *q == '.'))) {
            t = next();
            return false;
        }
        n.text = {p_, static_cast<std::size_t>(q - p_)};
        n.magnitude = v;
        n.negative = false;
        n.line = line_;
        line_start_ = false;
        p_ = q;
        return true;
    }

    // Separators ahead, for room for the values.
    std::uint64_t count_ahead(char c) const
    {
        return count_byte(p_, end_, c);
    }

private:
    // A line ends in LF, CR LF or a CR alone (the CR before an LF is a space).
    bool at_line_end(const char* p) const noexcept
    {
        return *p == '\n' || (*p == '\r' && (p + 1 == end_ || p[1] != '\n'));
    }

    // Over spaces, line ends, comments and directives ('#' first on a line).
    bool skip()
    {
        while (p_ != end_) {
            const unsigned char k = kind(*p_);
            if (k == kNewline || (*p_ == '\r' && at_line_end(p_))) {
                ++p_;
                ++line_;
                line_start_ = true;
            } else if (k == kSpace) {
                ++p_;
            } else if (k == kControl) {
                refuse_not_text(result_, line_, *p_);
                return false;
            } else if (*p_ == '/' && p_ + 1 != end_ && p_[1] == '/') {
                if (!rest_of_line())
                    return false;
            } else if (*p_ == '/' && p_ + 1 != end_ && p_[1] == '*') {
                if (!block_comment())
                    return false;
            } else if (*p_ == '#' && line_start_) {
                if (!directive())
                    return false;
            } else {
                return true;
            }
        }
        return true;
    }

    bool rest_of_line()
    {
        for (; p_ != end_ && !at_line_end(p_); ++p_)
            if (kind(*p_) == kControl) {
                refuse_not_text(result_, line_, *p_);
                return false;
            }
        return true;
    }

    bool block_comment()
    {
        const std::uint64_t opened = line_;
        for (p_ += 2; p_ != end_; ++p_) {
            const char c = *p_;
            if (c == '*' && p_ + 1 != end_ && p_[1] == '/') {
                p_ += 2;
                return true;
            }
            if (at_line_end(p_))
                ++line_;
            else if (kind(c) == kControl) {
                refuse_not_text(result_, line_, c);
                return false;
            }
        }
        refuse(result_, ImportStatus::UnclosedComment, opened);
        return false;
    }

    // A directive runs to its line's end, on past a '\' at the end.
    bool directive()
    {
        while (p_ != end_ && !at_line_end(p_)) {
            const char c = *p_;
            if (c == '/' && p_ + 1 != end_ && p_[1] == '*') {
                if (!block_comment())
                    return false;
                continue;
            }
            if (c == '\\') {
                const char* q = p_ + 1;
                while (q != end_ && (*q == ' ' || *q == '\t' || (*q == '\r' && !at_line_end(q))))
                    ++q;
                if (q != end_ && at_line_end(q)) {
                    p_ = q + 1;
                    ++line_;
                    continue;
                }
            }
            if (kind(c) == kControl) {
                refuse_not_text(result_, line_, c);
                return false;
            }
            ++p_;
        }
        return true;
    }

    // A string or character literal, to its closing quote or its line's end.
    bool quoted()
    {
        const char quote = *p_++;
        for (; p_ != end_ && !at_line_end(p_); ++p_) {
            const char c = *p_;
            if (c == quote) {
                ++p_;
                return true;
            }
            if (c == '\\' && p_ + 1 != end_ && !at_line_end(p_ + 1))
                ++p_;
            else if (kind(c) == kControl && c != '\r') {
                refuse_not_text(result_, line_, c);
                return false;
            }
        }
        return true;
    }

    const char* p_;
    const char* const end_;
    ImportResult& result_;
    std::uint64_t line_ = 1;
    bool line_start_ = true;
};

bool storage_word(std::string_view w) noexcept
{
    return w == "new" || w == "static" || w == "const" || w == "stock";
}

enum class Outcome { Read, Refused, Failed };

// The values between '{' (taken) and '}', checked as they come.
// Refused: this array's values are refused, and the lexer may stand before
// its '}'; Failed: the text is.
Outcome read_values(Lexer& lexer, ImportResult& result, bool sized, std::uint64_t declared,
                    std::string_view declared_text, std::uint64_t declared_line, bool& at_close)
{
    RowChecker rows(result);
    rows.expect(lexer.count_ahead(',') + 1);
    at_close = false;
    for (;;) {
        Number n;
        Token t;
        if (!lexer.next_number(n, t)) {
            if (t.kind == Kind::Failed)
                return Outcome::Failed;
            if (t.is('}') && rows.count() != 0)
                break;  // after a trailing comma
            n.line = t.line;
            if (t.is('-')) {
                n.negative = true;
                t = lexer.next();
                if (t.kind == Kind::Failed)
                    return Outcome::Failed;
            }
            n.text = t.text;
            if (t.kind != Kind::Number || !read_magnitude(t.text, true, n.magnitude)) {
                at_close = t.is('}');
                if (at_close && !n.negative) {
                    refuse(result, ImportStatus::NoValues, t.line);
                    return Outcome::Refused;
                }
                refuse_unexpected(result, t.line, static_cast<std::int64_t>(rows.count()),
                                  ImportExpected::Number, {}, t.text, t.kind == Kind::End);
                return Outcome::Refused;
            }
        }
        // "100*3" is a value the compiler works out, not the number 100.
        t = lexer.next();
        if (t.kind != Kind::Failed && t.kind == Kind::Symbol && t.text.size() == 1 &&
            std::string_view("*/+-%<>&|^(").find(t.text[0]) != std::string_view::npos) {
            std::string shown = (n.negative ? "-" : "") + std::string(n.text) + std::string(t.text);
            const Token after = lexer.next();
            if (after.kind == Kind::Number || after.kind == Kind::Name)
                shown += std::string(after.text);
            refuse(result, ImportStatus::Expression, n.line, static_cast<std::int64_t>(rows.count()));
            result.value = std::move(shown);
            return Outcome::Refused;
        }
        if (!rows.add(n)) {
            at_close = t.is('}');  // taken already: the caller must not look for it
            return Outcome::Refused;
        }
        if (t.kind == Kind::Failed)
            return Outcome::Failed;
        if (t.is('}'))
            break;
        if (!t.is(',')) {
            refuse_unexpected(result, t.line, -1, ImportExpected::Symbols, ",}", t.text,
                              t.kind == Kind::End);
            return Outcome::Refused;
        }
    }
    at_close = true;
    if (!rows.finish(lexer.line()))
        return Outcome::Refused;
    if (sized && declared != rows.count()) {
        refuse(result, ImportStatus::SizeMismatch, declared_line);
        result.declared = declared;
        result.value = shown(declared_text);  // as written: `declared` saturates
        result.count = rows.count();
        return Outcome::Refused;
    }
    return Outcome::Read;
}

// Steps over an initialiser not read, to its '}'.
bool skip_values(Lexer& lexer)
{
    for (;;) {
        const Token t = lexer.next();
        if (t.kind == Kind::Failed)
            return false;
        if (t.kind == Kind::End || t.is('}'))
            return true;
    }
}

}  // namespace

void read_pawn(std::string_view text, std::string_view pick, ImportResult& result)
{
    Lexer lexer(text, result);
    std::uint64_t arrays = 0;
    std::vector<std::string> names;
    bool chosen = false;  // the array read into `result`

    // Where a declarator may start: after a storage word, a tag's ':' or a
    // comma in a declaration.
    enum class After { Other, Storage, Tag, Comma } after = After::Other;
    bool in_declaration = false;
    Token held;
    bool has_held = false;
    const auto get = [&] {
        if (has_held) {
            has_held = false;
            return held;
        }
        return lexer.next();
    };
    const auto put_back = [&](const Token& t) {
        held = t;
        has_held = true;
    };

    for (;;) {
        const Token t = get();
        if (t.kind == Kind::Failed)
            return;
        if (t.kind == Kind::End)
            break;
        if (t.kind == Kind::Symbol) {
            if (t.is(';') || t.is('{') || t.is('}'))
                in_declaration = false;
            after = t.is(',') && in_declaration ? After::Comma : After::Other;
            continue;
        }
        if (t.kind != Kind::Name) {
            after = After::Other;
            continue;
        }
        if (storage_word(t.text)) {
            in_declaration = true;
            after = After::Storage;
            continue;
        }
        if (!in_declaration || after == After::Other) {
            continue;
        }
        Token u = get();
        if (u.kind == Kind::Failed)
            return;
        if (u.is(':')) {
            after = After::Tag;
            continue;
        }
        after = After::Other;
        if (!u.is('[')) {
            put_back(u);
            continue;
        }
        // NAME[size]: a plain number is checked against the values; a
        // constant's name cannot be, and is left alone.
        bool sized = false;
        std::uint64_t declared = 0;
        std::string_view declared_text;
        Token size = get();
        if (size.kind == Kind::Failed)
            return;
        if (!size.is(']')) {
            sized = size.kind == Kind::Number && read_magnitude(size.text, true, declared);
            declared_text = size.text;
            for (;;) {
                const Token s = get();
                if (s.kind == Kind::Failed)
                    return;
                if (s.is(']'))
                    break;
                if (s.kind == Kind::End || s.is(';') || s.is('{') || s.is('}')) {
                    put_back(s);
                    sized = false;
                    break;
                }
                sized = false;
            }
        }
        Token v = get();
        if (v.kind == Kind::Failed)
            return;
        if (!v.is('=')) {
            put_back(v);  // NAME[5]; or a second dimension: no table
            continue;
        }
        Token brace = get();
        if (brace.kind == Kind::Failed)
            return;
        if (!brace.is('{')) {
            put_back(brace);  // a string, an expression
            continue;
        }

        ++arrays;
        if (names.size() < kNamesShown)
            names.emplace_back(t.text);
        const bool read_this = pick.empty() ? arrays == 1 : (!chosen && t.text == pick);
        if (!read_this) {
            if (!skip_values(lexer))
                return;
            continue;
        }
        chosen = true;
        result.name = std::string(t.text);
        bool at_close = false;
        const Outcome outcome = read_values(lexer, result, sized, declared, declared_text, t.line, at_close);
        if (outcome == Outcome::Failed || !pick.empty())
            return;
        // No pick: read on, for a second array would make the choice the
        // user's. This one's refusal stands if there is none.
        if (!at_close && !skip_values(lexer))
            return;
    }

    if (arrays == 0) {
        refuse(result, ImportStatus::NoTable, 0);
        return;
    }
    const bool missing = !pick.empty() && !chosen;
    if (missing || arrays > 1) {
        refuse(result, missing ? ImportStatus::NoSuchArray : ImportStatus::SeveralArrays, 0);
        result.name.clear();
        result.names = std::move(names);
        result.count = arrays;
        if (missing)
            result.found = shown(pick);
    }
}

}  // namespace xptable::import_detail

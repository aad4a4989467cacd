/*
 * Takes JSON text through a strict one-pass reader into either a Design or one located error, puts
 * that error into words, and turns a good design into a table request. Reader stores each field as
 * soon as its value is read, so a wrong value is reported in file order. Rules between fields wait
 * for check_together, because fields may come in any sequence. Reader and read_design share one
 * DesignResult: a failing step fills it and returns false, and its callers pass that false
 * straight up. design_request relies on those checks having passed.
 */
#include "design/design.h"

#include "formula/formula.h"
#include "table/field_number.h"
#include "table/scale.h"
#include "texts/fill.h"
#include "texts/texts.h"

#include <algorithm>
#include <array>

namespace xptable {
namespace {

// The fields a design file may hold, the table's outputs among them.
constexpr std::array<std::string_view, 17> kFields = {
    "speed",   "levels", "multiplier", "first", "last",  "curve", "exponent", "growth", "formula",
    "round",   "earn",   "name",       "semicolon", "limit", "xp",    "hours",    "total_hours"};

// A field's name or a token for a message: control bytes as '?', cut short.
std::string safe(std::string_view text)
{
    // Counted in bytes, not characters, and before the dots: a cut text comes to at most 43 bytes.
    constexpr std::size_t kMost = 40;
    std::string out;
    for (std::size_t k = 0; k < text.size() && k < kMost; ++k) {
        // Made unsigned first: as a signed char, UTF-8 bytes from 0x80 up would be negative and
        // would all turn into '?'.
        const auto c = static_cast<unsigned char>(text[k]);
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    // Never end inside a UTF-8 sequence.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80) != 0 &&
           text.size() > kMost) {
        const auto c = static_cast<unsigned char>(out.back());
        out.pop_back();
        // Both top bits set marks the first byte of a sequence, so once it is popped the rest is
        // whole. If the cut keeps two bytes of a three-byte character, both go; a complete
        // multi-byte character right at the cut goes too.
        if ((c & 0xc0) == 0xc0)
            break;
    }
    return text.size() > kMost ? out + "..." : out;
}

// A JSON value as the reader saw it: its kind and its text (a string's
// text unescaped; a number's as written).
struct Value {
    enum Kind { String, Number, True, False, Null, List, Object } kind = Null;
    std::string text;
    // Starts true, so an empty list counts as a list of numbers and "xp": [] is accepted.
    bool only_numbers = true;  // List: every item a number
};

class Reader {
public:
    // Keeps pointers into `text` and a reference to `result`, so both must outlive the reader.
    Reader(std::string_view text, DesignResult& result)
        : p_(text.data()), end_(text.data() + text.size()), r_(result)
    {
    }

    // Reads one object with nothing but white space around it. False means r_ already holds the
    // status and the line.
    bool read()
    {
        space();
        if (p_ == end_ || *p_ != '{') {
            r_.status = DesignStatus::NotObject;
            r_.line = line_;
            return false;
        }
        ++p_;
        space();
        if (!take('}')) {
            for (;;) {
                space();
                // Taken before the name is read: a value may run over several lines, and an error
                // about the field should point at its name.
                const std::uint64_t at = line_;
                std::string name;
                if (!string(name))
                    return false;
                space();
                if (!take(':'))
                    return unexpected("':'");
                space();
                Value v;
                // Depth 0 is the field's own value; items inside it count up from there.
                if (!value(v, 0))
                    return false;
                if (!field(name, v, at))
                    return false;
                space();
                if (take('}'))
                    break;
                // After a comma the loop wants another name, so a trailing comma as in {"levels":
                // 5,} is refused at the brace.
                if (!take(','))
                    return unexpected("',' or '}'");
            }
        }
        space();
        // A second value or stray text after the closing brace is refused, not ignored.
        if (p_ != end_)
            return unexpected("the end of the text");
        return true;
    }

private:
    // The one place where line_ moves. That is enough because string() refuses raw line feeds, so
    // they can pass only between tokens.
    void space()
    {
        for (; p_ != end_; ++p_) {
            if (*p_ == '\n')
                ++line_;
            else if (*p_ != ' ' && *p_ != '\t' && *p_ != '\r')
                return;
        }
    }

    // Steps over `c` if it is next and otherwise leaves the position alone, so callers can try one
    // character after another. At the end of the text it is simply false.
    bool take(char c)
    {
        if (p_ != end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    // Always false, so a caller can return it directly. The expected token travels in r_.field,
    // where describe looks for it; two of these phrases are compared there word for word, so
    // change them in both places.
    bool unexpected(std::string_view expected)
    {
        r_.status = DesignStatus::NotJson;
        r_.line = line_;
        r_.field = std::string(expected);
        const char* e = p_;
        while (e != end_ && e - p_ < 20 && *e != '\n' && *e != ',' && *e != '}')
            ++e;
        // The excerpt stops at a line feed, comma or brace, or after 20 bytes, but has at least
        // one byte: a misplaced ',' is itself shown. Left empty only at the end of the text, which
        // describe takes as its sign for that.
        r_.found = p_ == end_ ? std::string() : safe(std::string_view(p_, static_cast<std::size_t>(
                                                                             std::max<std::ptrdiff_t>(1, e - p_))));
        return false;
    }

    // "..." with JSON's escapes, unescaped into `out` (\u as UTF-8).
    bool string(std::string& out)
    {
        if (!take('"'))
            return unexpected("'\"'");
        while (p_ != end_) {
            const char c = *p_++;
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20) {
                // Back onto the control byte, so that the message shows it and not what follows.
                --p_;
                return unexpected("'\"'");
            }
            // Counts unescaped bytes before the next character is added, so the last one may run a
            // little past the bound. It holds for names and for strings inside skipped lists too,
            // not only for formulas.
            if (out.size() > formula::kMaxFormulaLength * 4)
                return unexpected("a shorter string");
            if (c != '\\') {
                // Bytes from 0x80 up are copied as they are; UTF-8 in the file is not checked
                // here.
                out += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and is reported below as a missing
            // closing quote.
            if (p_ == end_)
                break;
            const char e = *p_++;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned code = 0;
                // Exactly four digits, upper or lower case, highest first. The end of the text
                // reads as '\0', which is no hex digit, so it fails the same way.
                for (int k = 0; k < 4; ++k) {
                    const char h = p_ == end_ ? '\0' : *p_++;
                    const int d = h >= '0' && h <= '9'   ? h - '0'
                                  : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                  : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                         : -1;
                    if (d < 0)
                        return unexpected("four hex digits after \\u");
                    code = code * 16 + static_cast<unsigned>(d);
                }
                // Surrogates stand for nothing alone: refused, not guessed.
                if (code >= 0xd800 && code <= 0xdfff)
                    return unexpected("a character");
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xc0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3f));
                } else {
                    out += static_cast<char>(0xe0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
                    out += static_cast<char>(0x80 | (code & 0x3f));
                }
                break;
            }
            // Back onto the character after the backslash, so the message shows the escape that
            // was not known.
            default: --p_; return unexpected("an escape such as \\n");
            }
        }
        return unexpected("'\"'");
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, kept as written.
    bool number(std::string& out)
    {
        // Kept for the failure path, which goes back here so the message shows the number from its
        // start.
        const char* start = p_;
        const auto digits = [&] {
            const char* s = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
            return p_ != s;
        };
        take('-');
        const char* int_start = p_;
        // A leading zero may only stand alone: "0" and "-0" pass, "007" has three digits after
        // int_start and fails. The sign is left out of the count because int_start is set after
        // it.
        bool ok = digits() && !(*int_start == '0' && p_ - int_start > 1);
        if (ok && take('.'))
            ok = digits();
        if (ok && (take('e') || take('E'))) {
            // At most one sign: '-' is tried only if there was no '+', and digits must follow
            // either.
            if (!take('+'))
                take('-');
            ok = digits();
        }
        if (!ok) {
            p_ = start;
            return unexpected("a JSON value");
        }
        // Kept as text, so that whole() and decimal() can each judge form and range by their own
        // rules.
        out.assign(start, static_cast<std::size_t>(p_ - start));
        return true;
    }

    bool word(std::string_view w, Value::Kind kind, Value& v)
    {
        // The length is compared first, so the view cannot reach past the end. Only the word's own
        // letters are matched: in "truex" the 'x' is refused by whoever next expects a comma or a
        // bracket.
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w)
            return unexpected("a JSON value");
        p_ += w.size();
        v.kind = kind;
        return true;
    }

    // A value; lists and objects are read through but kept only as kinds.
    bool value(Value& v, int depth)
    {
        // Bounds the recursion, and so the stack, whatever the file holds. Depths 0 to 8 are read;
        // an item at depth 9 is refused.
        if (depth > 8)
            return unexpected("a flatter value");
        if (p_ == end_)
            return unexpected("a JSON value");
        switch (*p_) {
        case '"': v.kind = Value::String; return string(v.text);
        case 't': return word("true", Value::True, v);
        case 'f': return word("false", Value::False, v);
        case 'n': return word("null", Value::Null, v);
        case '[':
        case '{': {
            // Lists and objects share one loop; an object differs only in its closing character
            // and in the key before each item.
            const bool list = *p_ == '[';
            const char close = list ? ']' : '}';
            v.kind = list ? Value::List : Value::Object;
            ++p_;
            space();
            if (take(close))
                return true;
            for (;;) {
                space();
                if (!list) {
                    std::string key;
                    if (!string(key))
                        return false;
                    space();
                    if (!take(':'))
                        return unexpected("':'");
                    space();
                }
                // Each item is dropped after its kind is noted, so a long "xp" list does not pile
                // up in memory.
                Value item;
                if (!value(item, depth + 1))
                    return false;
                // Once false it stays false: a single item of another kind, a nested list
                // included, spoils the whole list.
                v.only_numbers = v.only_numbers && item.kind == Value::Number;
                space();
                if (take(close))
                    return true;
                if (!take(','))
                    return unexpected(list ? "',' or ']'" : "',' or '}'");
            }
        }
        // Whatever starts no other kind is tried as a number, so a stray word ends as "a JSON
        // value" expected.
        default: v.kind = Value::Number; return number(v.text);
        }
    }

    // The range matters only for Whole and Decimal; the other kinds leave it at 0. The line is not
    // touched, as field() has set it.
    bool wrong(std::string_view name, DesignValue kind, std::int64_t min = 0, std::int64_t max = 0)
    {
        r_.status = DesignStatus::WrongValue;
        r_.field = std::string(name);
        r_.value = kind;
        r_.min = min;
        r_.max = max;
        return false;
    }

    bool whole(std::string_view name, const Value& v, std::int64_t min, std::int64_t max,
               std::int64_t& out)
    {
        // A value that is no number is given a failed status, so a wrong type and a number out of
        // range end in the same message with the range. `out` is written only on success.
        const FieldNumber n = v.kind == Value::Number ? read_field_number(v.text)
                                                      : FieldNumber{FieldStatus::NotDigits, 0};
        if (n.status != FieldStatus::Ok || n.value < min || n.value > max)
            return wrong(name, DesignValue::Whole, min, max);
        out = n.value;
        return true;
    }

    bool decimal(std::string_view name, const Value& v, int min, int max, std::optional<int>& out)
    {
        // `min` and `max` are in hundredths, so 250 stands for 2.50. The upper bound is handed to
        // read_hundredths, which leaves only the lower one to test here.
        const FieldNumber n = v.kind == Value::Number ? read_hundredths(v.text, max)
                                                      : FieldNumber{FieldStatus::NotDigits, 0};
        if (n.status != FieldStatus::Ok || n.value < min)
            return wrong(name, DesignValue::Decimal, min, max);
        out = n.value;
        return true;
    }

    bool expression(std::string_view name, const Value& v, std::optional<Expression>& out)
    {
        if (v.kind != Value::String)
            return wrong(name, DesignValue::Text);
        formula::ReadError error;
        auto parsed = formula::read(v.text, error);
        if (!parsed) {
            r_.status = DesignStatus::BadFormula;
            r_.field = std::string(name);
            // Worded in both languages now, because the error itself is not kept in the result
            // while describe may be asked for either language later.
            r_.found = formula::describe(error, Language::English);
            r_.design = {};
            found_polish_ = formula::describe(error, Language::Polish);
            return false;
        }
        // The text is kept beside the parsed form. It is copied, as `v` is the caller's and const.
        out = Expression{.parsed = std::move(parsed), .text = v.text};
        return true;
    }

    bool field(const std::string& name, const Value& v, std::uint64_t at)
    {
        // Set before any check, so that every refusal below reports the line of the field's name.
        // Syntax errors inside the value were reported earlier, with the line reached by then.
        r_.line = at;
        const auto known = std::find(kFields.begin(), kFields.end(), name);
        if (known == kFields.end()) {
            r_.status = DesignStatus::UnknownField;
            // An unknown name is whatever the file held, so it is cleaned and cut for the message;
            // the other branches report names that matched kFields exactly.
            r_.field = safe(name);
            return false;
        }
        const auto index = static_cast<std::size_t>(known - kFields.begin());
        // Refused even if both values are the same, so which of two would win is never a question.
        if (seen_[index]) {
            r_.status = DesignStatus::Twice;
            r_.field = name;
            return false;
        }
        seen_[index] = true;
        Design& d = r_.design;
        std::int64_t n = 0;
        if (name == "speed") {
            // 0 is no speed: it stands both for a value that is not a string and for a name that
            // speed_from_name does not know.
            const int speed = v.kind == Value::String ? speed_from_name(v.text) : 0;
            if (speed == 0)
                return wrong(name, DesignValue::Speed);
            d.speed = speed;
        } else if (name == "levels") {
            if (!whole(name, v, 0, kFieldMax, n))
                return false;
            d.levels = static_cast<std::int32_t>(n);
        } else if (name == "multiplier") {
            if (!whole(name, v, 0, kFieldMax, n))
                return false;
            d.multiplier = static_cast<std::int32_t>(n);
        } else if (name == "first") {
            // Ends one below kLimit, and "last" starts at 2, so that each end leaves room for the
            // other. Their order is checked once both are read.
            if (!whole(name, v, 1, static_cast<std::int64_t>(kLimit) - 1, n))
                return false;
            d.first = static_cast<std::uint32_t>(n);
        } else if (name == "last") {
            if (!whole(name, v, 2, kLimit, n))
                return false;
            d.last = static_cast<std::uint32_t>(n);
        } else if (name == "curve") {
            // Caught before the curve names are searched, so a table brought in gets its own
            // explanation and not a list of curves.
            if (v.kind == Value::String && v.text == "imported") {
                r_.status = DesignStatus::Imported;
                return false;
            }
            const std::optional<Curve> curve =
                v.kind == Value::String ? curve_from_name(v.text) : std::nullopt;
            if (!curve)
                return wrong(name, DesignValue::Curve);
            d.curve = curve;
        } else if (name == "exponent") {
            return decimal(name, v, kExponentMin, kExponentMax, d.exponent);
        } else if (name == "growth") {
            return decimal(name, v, kGrowthMin, kGrowthMax, d.growth);
        } else if (name == "formula") {
            return expression(name, v, d.formula);
        } else if (name == "earn") {
            return expression(name, v, d.earn);
        } else if (name == "round") {
            if (!whole(name, v, 1, kRoundMax, n))
                return false;
            d.round = static_cast<int>(n);
        } else if (name == "name") {
            // Checked as a Pawn name where the form uses it, as --name is.
            if (v.kind != Value::String)
                return wrong(name, DesignValue::Text);
            d.name = v.text;
        } else if (name == "semicolon") {
            if (v.kind != Value::True && v.kind != Value::False)
                return wrong(name, DesignValue::Boolean);
            d.semicolon = v.kind == Value::True;
        } else if (name == "limit") {
            // Any number passes and none is stored: the value plays no part in the design.
            if (v.kind != Value::Number)
                return wrong(name, DesignValue::Whole, kLimit, kLimit);
        } else if (v.kind != Value::List || !v.only_numbers) {  // xp, hours, total_hours
            // The output lists must be lists of numbers, but their length and contents are not
            // compared with the inputs.
            return wrong(name, DesignValue::Numbers);
        }
        return true;
    }

public:
    std::string found_polish_;

private:
    const char* p_;
    const char* const end_;
    DesignResult& r_;
    std::uint64_t line_ = 1;
    // One flag for each entry of kFields, at the same index, so a field added there gets its
    // duplicate check by itself.
    std::array<bool, kFields.size()> seen_{};
};

// The fields that must go together, once all are read.
void check_together(DesignResult& r)
{
    const Design& d = r.design;
    // These errors are about the design as a whole, and describe words them without a line.
    r.line = 0;
    const auto fail = [&](DesignStatus status, std::string field) {
        r.status = status;
        r.field = std::move(field);
    };
    // The first rule broken is the one reported, so the order below decides the message. A design
    // without levels says so before anything else.
    if (!d.levels)
        return fail(DesignStatus::Missing, "levels");
    // Names the end that is absent, not the one given. Past this check `first` being set means
    // `last` is too, which the comparison further down needs before it reads both.
    if (d.first.has_value() != d.last.has_value())
        return fail(DesignStatus::OneEnd, d.first ? "last" : "first");
    if (d.first && (d.speed || d.multiplier))
        return fail(DesignStatus::EndsAndScale, d.speed ? "speed" : "multiplier");
    if (d.first && *d.first >= *d.last)
        return fail(DesignStatus::EndsOrder, "last");
    // The default counts as a choice: "exponent" with no "curve" is refused as belonging to
    // another curve, not taken as a hint for Power. design_request must use the same default.
    const Curve curve = d.curve.value_or(Curve::Quadratic);
    if (d.exponent && curve != Curve::Power)
        return fail(DesignStatus::NotWithCurve, "exponent");
    if (d.growth && curve != Curve::Exponential)
        return fail(DesignStatus::NotWithCurve, "growth");
    if (d.formula && curve != Curve::Formula)
        return fail(DesignStatus::NotWithCurve, "formula");
    // From here on the curve's own parameter must be there; without this, design_request would
    // fill in 0 or an empty expression.
    if (curve == Curve::Power && !d.exponent)
        return fail(DesignStatus::Missing, "exponent");
    if (curve == Curve::Exponential && !d.growth)
        return fail(DesignStatus::Missing, "growth");
    if (curve == Curve::Formula && !d.formula)
        return fail(DesignStatus::Missing, "formula");
}

std::string value_words(const DesignResult& r, Language language)
{
    switch (r.value) {
    case DesignValue::Text: return XP_PICK(language, kImportNapis);
    case DesignValue::Whole:
        return fill(XP_PICK(language, kProjektCalkowita),
                    {{"min", std::to_string(r.min)}, {"max", std::to_string(r.max)}});
    case DesignValue::Decimal:
        // The range is held in hundredths for this kind, so it goes through decimal_text and not
        // std::to_string.
        return fill(XP_PICK(language, kProjektDziesietna),
                    {{"min", decimal_text(static_cast<std::int32_t>(r.min))},
                     {"max", decimal_text(static_cast<std::int32_t>(r.max))}});
    case DesignValue::Boolean: return XP_PICK(language, kProjektPrawdaFalsz);
    case DesignValue::Speed: return XP_PICK(language, kProjektSzybkosc);
    case DesignValue::Curve: {
        std::string names;
        // The first name opens with a quote alone, later ones with a comma before it: "a", "b".
        for (const std::string_view n : curve_names())
            names += (names.empty() ? "\"" : ", \"") + std::string(n) + "\"";
        return fill(XP_PICK(language, kProjektJednaZ), {{"names", names}});
    }
    case DesignValue::Numbers: return XP_PICK(language, kProjektLiczby);
    }
    return "";
}

}  // namespace

DesignResult read_design(std::string_view text)
{
    DesignResult r;
    // Refused by size before a byte is read, so the cost of reading is bounded.
    if (text.size() > kDesignTextMax) {
        r.status = DesignStatus::TooLarge;
        return r;
    }
    Reader reader(text, r);
    if (!reader.read()) {
        if (r.status == DesignStatus::BadFormula && !reader.found_polish_.empty())
            r.found_polish = std::move(reader.found_polish_);
        // Fields read before the error are dropped, so a failed result does not carry half a
        // design.
        r.design = {};
        return r;
    }
    check_together(r);
    if (r.status != DesignStatus::Ok)
        r.design = {};
    return r;
}

std::string describe(const DesignResult& r, Language language)
{
    const std::string line = std::to_string(r.line);
    const std::string field = "\"" + r.field + "\"";
    std::string what;
    // Cases that return are complete sentences without a line; cases that break leave their words
    // in `what`, and the last statement puts the line before them.
    switch (r.status) {
    case DesignStatus::Ok: return "";
    case DesignStatus::TooLarge:
        // Shifting by 20 bits turns bytes into mebibytes, so the limit reads 64.
        return fill(XP_PICK(language, kImportZaDuzy), {{"limit", std::to_string(kDesignTextMax >> 20)}});
    case DesignStatus::NotJson:
        // r.field holds what was expected. The two phrases made of words are translated; tokens
        // such as ':' are shown as they stand.
        what = fill(XP_PICK(language, kImportOczekiwano),
                    {{"expected", r.field == "the end of the text" ? std::string(XP_PICK(language, kImportKoniec))
                                  : r.field == "a JSON value"     ? std::string(XP_PICK(language, kImportWartoscJson))
                                                                  : r.field},
                     {"found", r.found.empty() ? std::string(XP_PICK(language, kImportKoniecTekstu))
                                               : "'" + r.found + "'"}});
        break;
    case DesignStatus::NotObject: return XP_PICK(language, kProjektNieObiekt);
    case DesignStatus::UnknownField: {
        std::string names;
        for (const std::string_view n : kFields)
            names += (names.empty() ? "" : ", ") + std::string(n);
        what = fill(XP_PICK(language, kProjektNieznanePole), {{"field", field}, {"names", names}});
        break;
    }
    case DesignStatus::Twice: what = fill(XP_PICK(language, kProjektDwaRazy), {{"field", field}}); break;
    case DesignStatus::WrongValue:
        what = fill(XP_PICK(language, kProjektZlaWartosc),
                    {{"field", field}, {"what", value_words(r, language)}});
        break;
    case DesignStatus::BadFormula:
        // Falls back to the English reason if no Polish one was stored.
        what = field + ": " +
               (language == Language::Polish && !r.found_polish.empty() ? r.found_polish : r.found);
        break;
    case DesignStatus::Imported: return XP_PICK(language, kProjektWczytana);
    case DesignStatus::Missing: return fill(XP_PICK(language, kProjektBrakPola), {{"field", field}});
    case DesignStatus::NotWithCurve:
        return fill(XP_PICK(language, kProjektNieDoKrzywej), {{"field", field}});
    case DesignStatus::EndsAndScale:
        return fill(XP_PICK(language, kProjektKonceISkala), {{"field", field}});
    case DesignStatus::OneEnd: return XP_PICK(language, kProjektJedenKoniec);
    case DesignStatus::EndsOrder: return XP_PICK(language, kProjektKonceKolejnosc);
    }
    return fill(XP_PICK(language, kImportWiersz), {{"line", line}, {"what", what}});
}

TableRequest design_request(const Design& d)
{
    const Curve curve = d.curve.value_or(Curve::Quadratic);
    Shape shape;
    switch (curve) {
    // Quadratic keeps the Shape as it was default-constructed.
    case Curve::Quadratic: break;
    case Curve::Linear: shape = shape::Linear{}; break;
    case Curve::Power: shape = shape::Power{.exponent = d.exponent.value_or(0)}; break;
    case Curve::Exponential: shape = shape::Exponential{.growth = d.growth.value_or(0)}; break;
    case Curve::Formula: shape = shape::Formula{d.formula.value_or(Expression{})}; break;
    }
    Source source;
    // Both ends fix the scale by themselves, so speed and multiplier are left out here;
    // check_together has refused a design that gives both. `shape` is moved in one branch only.
    if (d.first && d.last) {
        source = Between{.shape = std::move(shape), .first = *d.first, .last = *d.last};
    } else {
        const Scale scale = scale_of(curve, {.speed = d.speed, .multiplier = d.multiplier});
        source = Scaled{.shape = std::move(shape),
                        .speed = scale.speed,
                        .multiplier = scale.multiplier.value_or(1)};
    }
    // The reader takes a rounding of 1 or more, so 0 here can only mean that none was given. The
    // design's name is no part of the request.
    return {.source = std::move(source),
            .levels = d.levels.value_or(0),
            .round = d.round.value_or(0),
            .earn = d.earn,
            .semicolon = d.semicolon};
}

}  // namespace xptable

// Reading a formula: a hand-written lexer and recursive descent, with every
// recursion counted against kMaxNesting before it happens.
#include "formula/formula_tree.h"
#include "formula/real_ops.h"
#include "texts/escaped.h"

#include <algorithm>
#include <utility>

namespace xptable::formula {

namespace {

enum class Tok {
    Number,
    Name,
    Plus,
    Minus,
    Star,
    Slash,
    Caret,
    Open,
    Close,
    Comma,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    End,
    // A plain character no rule takes, such as %. The lexer does not refuse it; the parser does,
    // where it wanted an operand, an operator or the end.
    Bad,
};

// A token is a half-open range of bytes, begin to end, in the text being read. Its words are taken
// from there when needed, and begin gives the column of an error.
struct Token {
    Tok kind = Tok::End;
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct Failure {};  // `error` holds why

// Used for reserved names and for the list of known names in an error. parse_name() compares
// against its own literals, so a new function has to be added in both places.
constexpr const char* kFunctions[] = {"floor", "ceil", "round", "abs", "min", "max", "if", "sum"};
constexpr const char* kKeywords[] = {"and", "or", "not"};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Names a sum variable may not take. parse_name() looks at variables before functions, so a
// variable called floor would hide the function, and one called level could never be reached.
bool reserved(std::string_view name)
{
    if (name == "level")
        return true;
    for (const char* f : kFunctions)
        if (name == f)
            return true;
    for (const char* k : kKeywords)
        if (name == k)
            return true;
    return false;
}

// Holds one token ahead: each parse function starts on the first token of its part and leaves tok_
// on the first one after it. Nodes are added children first. A Reader serves one run(), which
// moves the formula out; any error fills error_ and leaves by throwing Failure.
class Reader {
public:
    // Both the text and the error are only referred to, so they must outlive the Reader.
    Reader(std::string_view text, ReadError& error) : text_(text), error_(error) {}

    std::shared_ptr<Formula> run()
    {
        if (text_.size() > kMaxFormulaLength) {
            error_.kind = ReadError::TooLong;
            error_.column = column(kMaxFormulaLength);
            throw Failure{};
        }
        // Loads the first token; the parse functions expect tok_ to be filled already.
        next();
        formula_->root = parse_or();
        // The grammar stops at what it cannot use, so leftovers are caught here: 2 3 is refused at
        // column 3.
        if (tok_.kind != Tok::End)
            expected(ReadError::OperatorOrEnd);
        return std::move(formula_);
    }

private:
    // ---- errors ----
    int column(std::size_t at) const
    {
        // Counts characters, not bytes, from 1: UTF-8 continuation bytes add nothing. After a
        // two-byte letter at the start, at is 2 and the column is 2.
        int c = 1;
        for (std::size_t i = 0; i < at && i < text_.size(); ++i)
            c += (static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80;
        return c;
    }

    // For a place other than the start of the current token. The lexer needs it, as tok_ is not
    // yet complete while a token is being read.
    [[noreturn]] void expected(ReadError::Expectation what, std::size_t at)
    {
        error_.kind = ReadError::Expected;
        error_.expected = what;
        error_.column = column(at);
        throw Failure{};
    }
    [[noreturn]] void expected(ReadError::Expectation what) { expected(what, tok_.begin); }

    // A view into the text, not into the token, so it stays good after next(). parse_name() and
    // parse_sum() rely on that.
    std::string_view spelled() const { return text_.substr(tok_.begin, tok_.end - tok_.begin); }

    // A character no formula has (a letter of another alphabet, a control
    // byte): named where it stands, not as the name before it.
    [[noreturn]] void bad_character(std::size_t at)
    {
        std::size_t end = at + 1;
        // Takes in the continuation bytes too, so the message shows a whole UTF-8 character and
        // not its first byte.
        while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
            ++end;
        error_.kind = ReadError::BadCharacter;
        error_.column = column(at);
        error_.name = escaped(text_.substr(at, end - at));
        throw Failure{};
    }
    static bool foreign(char c)
    {
        // Plain char may be signed; without the cast, bytes from 0x80 up would compare as
        // negative.
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 || (b < 0x20 && c != '\t' && c != '\r' && c != '\n') || b == 0x7f;
    }

    // ---- tokens ----
    void next()
    {
        std::size_t i = pos_;
        while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r' ||
                                    text_[i] == '\n'))
            ++i;
        tok_.begin = i;
        // The end is a token like the others. Calling next() again stays on it, so parsers need no
        // test for running out of text.
        if (i == text_.size()) {
            tok_ = {Tok::End, i, i};
            pos_ = i;
            return;
        }
        const char c = text_[i];
        const char after = i + 1 < text_.size() ? text_[i + 1] : '\0';
        std::size_t end = i + 1;
        Tok kind = Tok::Bad;
        // A number has neither sign nor exponent. 1e3 becomes the number 1 and the name e3, which
        // the parser refuses at the e, where add_hint() looks for it.
        if (is_digit(c)) {
            while (end < text_.size() && is_digit(text_[end]))
                ++end;
            if (end < text_.size() && text_[end] == '.') {
                ++end;
                // A point must be followed by a digit: for 2. the error stands at column 3, just
                // past the point.
                if (end == text_.size() || !is_digit(text_[end]))
                    expected(ReadError::Digit, end);
                while (end < text_.size() && is_digit(text_[end]))
                    ++end;
            }
            kind = Tok::Number;
        } else if (is_letter(c)) {
            while (end < text_.size() && (is_letter(text_[end]) || is_digit(text_[end])))
                ++end;
            if (end < text_.size() && foreign(text_[end]))
                bad_character(end);
            kind = Tok::Name;
        } else if (foreign(c)) {
            bad_character(i);
        } else {
            switch (c) {
            case '+': kind = Tok::Plus; break;
            case '-': kind = Tok::Minus; break;
            case '*': kind = Tok::Star; break;
            case '/': kind = Tok::Slash; break;
            case '^': kind = Tok::Caret; break;
            case '(': kind = Tok::Open; break;
            case ')': kind = Tok::Close; break;
            case ',': kind = Tok::Comma; break;
            case '<':
                kind = after == '=' ? Tok::LessEqual : Tok::Less;
                break;
            case '>':
                kind = after == '=' ? Tok::GreaterEqual : Tok::Greater;
                break;
            case '=':
                if (after != '=')
                    expected(ReadError::Equals, i);
                kind = Tok::Equal;
                break;
            case '!':
                if (after != '=')
                    expected(ReadError::NotEquals, i);
                kind = Tok::NotEqual;
                break;
            default: break;
            }
            // end was set for a one-character token; these four take two.
            if (kind == Tok::LessEqual || kind == Tok::GreaterEqual || kind == Tok::Equal ||
                kind == Tok::NotEqual)
                end = i + 2;
        }
        tok_ = {kind, i, end};
        pos_ = end;
    }

    // Keywords come from the lexer as ordinary names and are told apart only by their spelling, so
    // case matters.
    bool at_name(std::string_view name) const { return tok_.kind == Tok::Name && spelled() == name; }

    // Checks the current token and steps past it; on a mismatch the error names the token found.
    void expect(Tok kind, ReadError::Expectation what)
    {
        if (tok_.kind != kind)
            expected(what);
        next();
    }

    // ---- nesting ----
    struct Nested {
        Reader& reader;
        Nested(Reader& r, std::size_t at) : reader(r)
        {
            // A constructor that throws runs no destructor, so depth_ would stay one too high.
            // That does no harm: the Failure ends the whole read.
            if (++reader.depth_ > kMaxNesting) {
                reader.error_.kind = ReadError::TooDeep;
                reader.error_.column = reader.column(at);
                throw Failure{};
            }
        }
        ~Nested() { --reader.depth_; }
        // A copy would lower depth_ a second time.
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
    };

    // ---- nodes ----
    std::uint32_t add(Node node, const std::vector<Child>& kids)
    {
        Formula& f = *formula_;
        // Taken before this node's children are appended. The children are themselves finished by
        // now, so one node's entries lie side by side and first and count are enough to find them.
        node.first = static_cast<std::uint32_t>(f.children.size());
        node.count = static_cast<std::uint32_t>(kids.size());
        for (const Child& k : kids) {
            const Node& child = f.nodes[k.node];
            node.uses_level = node.uses_level || child.uses_level;
            node.size += child.size;
            // free_depth is the depth of the outermost sum whose variable is still free in the
            // subtree, INT_MAX when there is none. For other nodes it is the least among the
            // children.
            if (node.op != Op::Sum)
                node.free_depth = std::min(node.free_depth, child.free_depth);
        }
        if (node.op == Op::Sum) {
            const Node& from = f.nodes[kids[0].node];
            const Node& to = f.nodes[kids[1].node];
            const Node& body = f.nodes[kids[2].node];
            // A body that uses this sum's variable alone leaves nothing free. In
            // sum(i,1,3,sum(j,1,i,j)) the inner body has depth 1, which is bound, but its upper
            // bound i has depth 0, so the inner sum gets 0 and the outer one INT_MAX.
            const int inner = body.free_depth < node.sum_depth ? body.free_depth : INT_MAX;
            node.free_depth = std::min({from.free_depth, to.free_depth, inner});
            // A total can be carried when its start and its terms are the same on every row; only
            // the upper bound may move. sum(k,1,level,k^2) qualifies, sum(k,1,level,k*level) does
            // not.
            node.carried = !from.uses_level && from.free_depth == INT_MAX && !body.uses_level &&
                           body.free_depth >= node.sum_depth;
        }
        node.invariant = !node.uses_level && node.free_depth == INT_MAX;
        f.children.insert(f.children.end(), kids.begin(), kids.end());
        // This may move the nodes in memory, so references into f.nodes taken above must not be
        // used after it.
        f.nodes.push_back(std::move(node));
        const auto id = static_cast<std::uint32_t>(f.nodes.size() - 1);
        return fold(id);
    }

    std::uint32_t leaf(Op op, Real value = Real())
    {
        Node node;
        node.op = op;
        node.value = std::move(value);
        node.uses_level = op == Op::Level;
        node.invariant = op == Op::Const;
        return add(std::move(node), {});
    }

    // Exact arithmetic on constants is done once, here, and charged to no
    // table; anything that would be refused or inexact is left for each row
    // to meet.
    std::uint32_t fold(std::uint32_t id)
    {
        Formula& f = *formula_;
        const Node& node = f.nodes[id];
        // Other operations on constants are left alone. They are still marked invariant, so the
        // evaluator caches them.
        if (node.op != Op::Add && node.op != Op::Mul && node.op != Op::Neg && node.op != Op::Pow)
            return id;
        // Children were folded when they were added, so constants work upwards: in 2*3+1 the
        // product is already the constant 6 when the sum is looked at, and it becomes 7.
        for (std::uint32_t i = 0; i < node.count; ++i)
            if (f.nodes[f.children[node.first + i].node].op != Op::Const)
                return id;
        // An operation that throws leaves the node as built. 1/0 can therefore be read, and is
        // refused only on a row that evaluates it.
        try {
            auto kid = [&](std::uint32_t i) -> const Real& {
                return f.nodes[f.children[node.first + i].node].value;
            };
            auto flag = [&](std::uint32_t i) { return f.children[node.first + i].flag; };
            Work uncounted;
            Real v;
            switch (node.op) {
            case Op::Neg: v = -kid(0); break;
            case Op::Pow: {
                v = power(kid(0), kid(1), kFirstPrecision, uncounted);
                break;
            }
            case Op::Add:
                v = flag(0) == kMinus ? -kid(0) : kid(0);
                // The name is qualified below because the Reader's own add() hides the one for
                // numbers.
                for (std::uint32_t i = 1; i < node.count; ++i)
                    v = flag(i) == kMinus ? subtract(v, kid(i), uncounted)
                                          : formula::add(v, kid(i), uncounted);
                break;
            default:
                v = kid(0);
                for (std::uint32_t i = 1; i < node.count; ++i)
                    v = flag(i) == kDivide ? divide(v, kid(i), uncounted)
                                           : multiply(v, kid(i), uncounted);
                break;
            }
            // 2^(1/2) stays a node, because its value depends on the precision asked for later.
            if (!v.is_exact())
                return id;
            // Its children stay in the vectors, unused: a small cost once.
            Node folded;
            folded.op = Op::Const;
            folded.invariant = true;
            folded.value = std::move(v);
            // Replaced in place, so the id stays valid. From here node refers to the new contents
            // and must not be read as the old operation.
            f.nodes[id] = std::move(folded);
        } catch (const Refusal&) {
        } catch (const NeedPrecision&) {
        }
        return id;
    }

    // A single operand is passed up without a wrapper, so a lone 7 goes through every level of the
    // grammar and still makes one node.
    std::uint32_t chain(Op op, std::vector<Child> kids)
    {
        if (kids.size() == 1 && kids[0].flag == 0)
            return kids[0].node;
        Node node;
        node.op = op;
        return add(std::move(node), kids);
    }

    // ---- grammar, loosest first ----
    std::uint32_t parse_or()
    {
        // Equal operators are gathered in a loop into one node with many children, so a long chain
        // neither recurses nor counts as nesting.
        std::vector<Child> kids{{parse_and(), 0}};
        while (at_name("or")) {
            next();
            kids.push_back({parse_and(), 0});
        }
        return chain(Op::Or, std::move(kids));
    }

    std::uint32_t parse_and()
    {
        std::vector<Child> kids{{parse_not(), 0}};
        while (at_name("and")) {
            next();
            kids.push_back({parse_not(), 0});
        }
        return chain(Op::And, std::move(kids));
    }

    std::uint32_t parse_not()
    {
        // not binds looser than a comparison: not 1 < 2 negates the whole comparison. It is not
        // accepted deeper down, so 1 + not 2 is refused as a missing operand.
        if (!at_name("not"))
            return parse_compare();
        Nested nested(*this, tok_.begin);
        next();
        Node node;
        node.op = Op::Not;
        return add(std::move(node), {{parse_not(), 0}});
    }

    static bool comparison(Tok t, Cmp& cmp)
    {
        switch (t) {
        case Tok::Less: cmp = Cmp::Less; return true;
        case Tok::LessEqual: cmp = Cmp::LessEqual; return true;
        case Tok::Greater: cmp = Cmp::Greater; return true;
        case Tok::GreaterEqual: cmp = Cmp::GreaterEqual; return true;
        case Tok::Equal: cmp = Cmp::Equal; return true;
        case Tok::NotEqual: cmp = Cmp::NotEqual; return true;
        default: return false;
        }
    }

    std::uint32_t parse_compare()
    {
        // All comparisons in a chain become one node, each operand carrying the sign in front of
        // it. 1 < 2 <= 3 is kept as 1, 2 with Less and 3 with LessEqual.
        std::vector<Child> kids{{parse_add(), 0}};
        Cmp cmp;
        while (comparison(tok_.kind, cmp)) {
            next();
            kids.push_back({parse_add(), static_cast<std::uint8_t>(cmp)});
        }
        return chain(Op::Compare, std::move(kids));
    }

    std::uint32_t parse_add()
    {
        std::vector<Child> kids{{parse_mul(), 0}};
        while (tok_.kind == Tok::Plus || tok_.kind == Tok::Minus) {
            // Read before next() replaces the token. The flag belongs to the operand after the
            // sign: 5 - 3 + 1 is kept as 5, 3 with kMinus and 1.
            const std::uint8_t flag = tok_.kind == Tok::Minus ? kMinus : 0;
            next();
            kids.push_back({parse_mul(), flag});
        }
        return chain(Op::Add, std::move(kids));
    }

    std::uint32_t parse_mul()
    {
        std::vector<Child> kids{{parse_unary(), 0}};
        while (tok_.kind == Tok::Star || tok_.kind == Tok::Slash) {
            const std::uint8_t flag = tok_.kind == Tok::Slash ? kDivide : 0;
            next();
            kids.push_back({parse_unary(), flag});
        }
        return chain(Op::Mul, std::move(kids));
    }

    // A sign binds looser than ^, because its operand is a whole power: -2^2 is -(2^2), that is
    // -4. Repeated signs recurse, so each one counts as nesting.
    std::uint32_t parse_unary()
    {
        if (tok_.kind != Tok::Minus && tok_.kind != Tok::Plus)
            return parse_power();
        Nested nested(*this, tok_.begin);
        const bool minus = tok_.kind == Tok::Minus;
        next();
        const std::uint32_t operand = parse_unary();
        // A plus sign leaves no node behind.
        if (!minus)
            return operand;
        Node node;
        node.op = Op::Neg;
        return add(std::move(node), {{operand, 0}});
    }

    std::uint32_t parse_power()
    {
        // The base is a primary, so a negative base needs brackets. The exponent goes through
        // parse_unary() and may have a sign: 2^-1 is accepted.
        const std::uint32_t base = parse_primary();
        if (tok_.kind != Tok::Caret)
            return base;
        Nested nested(*this, tok_.begin);
        next();
        const std::uint32_t exponent = parse_unary();  // right to left: 2^3^2 is 2^9
        Node node;
        node.op = Op::Pow;
        return add(std::move(node), {{base, 0}, {exponent, 0}});
    }

    // Gives the exact fraction. For 2.75 the 2 is taken in at the point; then 75 comes with p at
    // 100, so whole is 2 * 100 + 75 = 275 and scale is 100, which is 11/4.
    Real number() const
    {
        Int whole = 0;
        Int scale = 1;
        bool fraction = false;
        std::uint64_t chunk = 0;
        int chunk_digits = 0;
        auto flush = [&] {
            std::uint64_t p = 1;
            for (int i = 0; i < chunk_digits; ++i)
                p *= 10;
            whole = whole * p + chunk;
            if (fraction)
                scale *= p;
            chunk = 0;
            chunk_digits = 0;
        };
        for (char c : spelled()) {
            if (c == '.') {
                // The digits so far must be taken in before fraction is set, or they would enlarge
                // scale as well.
                flush();
                fraction = true;
                continue;
            }
            chunk = chunk * 10 + static_cast<std::uint64_t>(c - '0');
            // 18 digits and the factor 10^18 both fit in 64 bits, so the long numbers are
            // multiplied only once per 18 digits.
            if (++chunk_digits == 18)
                flush();
        }
        // Takes in the digits of a part-filled chunk. With none left, p is 1 and chunk 0, and
        // nothing changes.
        flush();
        Work uncounted;
        return Real::ratio(std::move(whole), std::move(scale), uncounted);
    }

    std::uint32_t parse_primary()
    {
        switch (tok_.kind) {
        case Tok::Number: {
            Real value;
            try {
                value = number();
            } catch (const Refusal&) {
                // Only a text past the length limit could get here.
                expected(ReadError::Operand);
            }
            // Only now, since number() reads the current token.
            next();
            return leaf(Op::Const, std::move(value));
        }
        case Tok::Open: {
            Nested nested(*this, tok_.begin);
            next();
            const std::uint32_t inner = parse_or();
            expect(Tok::Close, ReadError::Close);
            return inner;
        }
        case Tok::Name: return parse_name();
        default: expected(ReadError::Operand);
        }
    }

    std::uint32_t parse_name()
    {
        const std::string_view name = spelled();
        const std::size_t at = tok_.begin;
        // The order of the lookups is the rule for names: level first, then sum variables, then
        // keywords and functions.
        if (name == "level") {
            next();
            return leaf(Op::Level);
        }
        // From the innermost sum outwards, so where nested sums use the same name the nearest one
        // is meant.
        for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s) {
            if (s->name == name) {
                next();
                Node node;
                node.op = Op::Var;
                node.slot = s->slot;
                node.sum_depth = s->depth;
                // Marks the variable as free at its sum's depth; add() passes this up until the
                // node of that sum binds it.
                node.free_depth = s->depth;
                return add(std::move(node), {});
            }
        }
        for (const char* k : kKeywords)
            if (name == k)
                expected(ReadError::Operand);
        Op op;
        int arity = 1;  // 0: two or more
        if (name == "floor") {
            op = Op::Floor;
        } else if (name == "ceil") {
            op = Op::Ceil;
        } else if (name == "round") {
            op = Op::Round;
        } else if (name == "abs") {
            op = Op::Abs;
        } else if (name == "min" || name == "max") {
            op = name == "min" ? Op::Min : Op::Max;
            arity = 0;
        } else if (name == "if") {
            op = Op::If;
            arity = 3;
        } else if (name == "sum") {
            // Called with the word sum still as the current token; parse_sum() steps past it
            // itself.
            return parse_sum();
        } else {
            unknown(name, at);
        }
        next();
        Nested nested(*this, tok_.begin);
        expect(Tok::Open, ReadError::Open);
        std::vector<Child> kids{{parse_or(), 0}};
        // min and max need at least two arguments, so min(1) fails for want of a comma. With arity
        // 0 the loop further down does not run.
        if (arity == 0) {
            expect(Tok::Comma, ReadError::Comma);
            kids.push_back({parse_or(), 0});
            while (tok_.kind == Tok::Comma) {
                next();
                kids.push_back({parse_or(), 0});
            }
        }
        for (int i = 1; i < arity; ++i) {
            expect(Tok::Comma, ReadError::Comma);
            kids.push_back({parse_or(), 0});
        }
        expect(Tok::Close, ReadError::Close);
        Node node;
        node.op = op;
        return add(std::move(node), kids);
    }

    std::uint32_t parse_sum()
    {
        next();
        Nested nested(*this, tok_.begin);
        expect(Tok::Open, ReadError::Open);
        if (tok_.kind != Tok::Name)
            expected(ReadError::VariableName);
        const std::string_view name = spelled();
        // A variable starts with a small letter and has no capitals; digits and underscores may
        // follow. x_1 is accepted; X, aB and _x are not.
        bool lower = name[0] >= 'a' && name[0] <= 'z';
        for (char c : name)
            lower = lower && !(c >= 'A' && c <= 'Z');
        if (!lower || reserved(name)) {
            error_.kind = ReadError::BadVariable;
            error_.column = column(tok_.begin);
            error_.name = std::string(name);
            throw Failure{};
        }
        next();
        expect(Tok::Comma, ReadError::Comma);
        // Both bounds are read before the variable comes into scope. In sum(i,1,i,i) the second i
        // means an outer i, or is unknown when there is none.
        const std::uint32_t from = parse_or();
        expect(Tok::Comma, ReadError::Comma);
        const std::uint32_t to = parse_or();
        expect(Tok::Comma, ReadError::Comma);
        Node node;
        node.op = Op::Sum;
        // Slots are never reused, while depth counts only the enclosing sums: two sums side by
        // side have different slots and the same depth.
        node.slot = formula_->slots++;
        node.sum_depth = static_cast<int>(scopes_.size());
        ++formula_->sums;
        scopes_.push_back({std::string(name), node.slot, node.sum_depth});
        const std::uint32_t body = parse_or();
        // Out of scope again after the body. A Failure skips this, which does not matter because
        // the Reader is then finished.
        scopes_.pop_back();
        expect(Tok::Close, ReadError::Close);
        return add(std::move(node), {{from, 0}, {to, 0}, {body, 0}});
    }

    [[noreturn]] void unknown(std::string_view name, std::size_t at)
    {
        error_.kind = ReadError::UnknownName;
        error_.column = column(at);
        error_.name = std::string(name);
        std::string names = "level";
        // Nested sums may use one name twice; it is listed once.
        std::vector<std::string_view> seen;
        for (const Scope& s : scopes_) {
            if (std::find(seen.begin(), seen.end(), s.name) != seen.end())
                continue;
            seen.push_back(s.name);
            names += ", " + s.name;
        }
        for (const char* f : kFunctions)
            names += std::string(", ") + f;
        for (const char* k : kKeywords)
            names += std::string(", ") + k;
        // add_hint() splits this list at a comma and a space, so the separator must stay the same
        // in both places.
        error_.names = std::move(names);
        throw Failure{};
    }

    // A sum variable in reach. The entries run from the outermost sum inwards, and depth equals
    // the entry's place in scopes_.
    struct Scope {
        std::string name;
        int slot;
        int depth;
    };

    std::string_view text_;
    ReadError& error_;
    // The byte just past the current token, where next() goes on.
    std::size_t pos_ = 0;
    Token tok_;
    // The number of Nested objects alive, bounded by kMaxNesting to limit how deep the parser
    // recurses.
    int depth_ = 0;
    std::vector<Scope> scopes_;
    std::shared_ptr<Formula> formula_ = std::make_shared<Formula>();
};

}  // namespace

// A second look at a refused text for a slip a newcomer makes
// (formula_hints.cpp).
void add_hint(std::string_view text, ReadError& error);

std::shared_ptr<const Formula> read(std::string_view text, ReadError& error)
{
    // Cleared first, so an error left from an earlier read is not reported after a good one.
    error = ReadError{};
    try {
        return Reader(text, error).run();
    } catch (const Failure&) {
        // Runs only on a refused text, once kind and column are filled in, since the hint is
        // worked out from them. Exceptions other than Failure, such as running out of memory, go
        // on to the caller.
        add_hint(text, error);
        return nullptr;
    }
}

// Goes by what is written, not by the value: level*0 counts as using the level.
bool uses_level(const Formula& formula) { return formula.nodes[formula.root].uses_level; }

}  // namespace xptable::formula

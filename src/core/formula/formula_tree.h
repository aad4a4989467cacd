// A read formula: nodes in one vector, children by index. Chains of + - or
// * / or comparisons are one node each, so long formulas stay shallow.
#pragma once

#include "formula/formula.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace xptable::formula {

enum class Op : std::uint8_t {
    Const,
    Level,
    Var,
    Add,      // children flagged kMinus are subtracted
    Mul,      // children flagged kDivide divide
    Neg,
    Pow,      // base, exponent
    Compare,  // each child's flag: how it compares with the one before
    And,
    Or,
    Not,
    Floor,
    Ceil,
    Round,
    Abs,
    Min,
    Max,
    If,   // condition, then, else
    Sum,  // from, to, body
};

enum class Cmp : std::uint8_t { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

inline constexpr std::uint8_t kMinus = 1;
inline constexpr std::uint8_t kDivide = 1;

struct Child {
    std::uint32_t node;
    std::uint8_t flag;
};

struct Node {
    Op op = Op::Const;
    std::uint32_t first = 0;  // children: Formula::children[first, first + count)
    std::uint32_t count = 0;
    int slot = -1;            // Var: its sum's slot; Sum: its own
    int sum_depth = 0;        // Var and Sum: how many sums enclose the sum
    int free_depth = INT_MAX; // the outermost sum whose variable is used unbound here
    std::uint32_t size = 1;   // nodes in this subtree
    bool uses_level = false;
    bool invariant = false;   // neither level nor a variable: the same in every row
    bool carried = false;     // Sum: its total can carry from row to row
    Real value;               // Const
};

class Formula {
public:
    std::vector<Node> nodes;
    std::vector<Child> children;
    std::uint32_t root = 0;
    int slots = 0;  // sum variables
    int sums = 0;   // Sum nodes
};

}  // namespace xptable::formula

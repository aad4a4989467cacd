"""Exact tables for formulas, computed apart from the program: each formula
written out by hand as a Python function of integers and fractions (integer
k-th roots for fractional powers), never by reading the formula's text.

FORMULAS maps a name to (formula text, function); rows(name, levels, mf)
gives round_half_up(mf * f(level)) for levels 1..levels-1, the rows the
program must write for that formula.

    python3 tests/cli/formula_reference.py            # checks known entries
    python3 tests/cli/formula_reference.py NAME LEVELS MF   # the rows, one a line
"""

import sys

from fractions import Fraction

import reference


# floor(n ** (1/k)) for integers n >= 0: the same integer root the curves'
# reference uses.
iroot = reference._iroot


def half_up(x):
    """The nearest whole number to a Fraction (or int), halves going up."""
    x = Fraction(x)
    return (2 * x.numerator + x.denominator) // (2 * x.denominator)


def floor(x):
    x = Fraction(x)
    return x.numerator // x.denominator


# Every function gives mf * f(level) already rounded half up, since the
# fractional powers need mf inside the root to stay exact.

def published(level, mf):
    """floor(sum(k, 1, level, floor(k + 300 * 2^(k/7))) / 4): the well-known
    MMO table, whose level 1 starts at 0 points, so its level n is entry
    n - 1 here. floor(300 * 2^(k/7)) is the 7th root of 300^7 * 2^k, floored."""
    total = sum(k + iroot(300 ** 7 * 2 ** k, 7) for k in range(1, level + 1))
    return half_up(mf * floor(Fraction(total, 4)))


def piecewise_cubic(level, mf):
    if level < 50:
        f = floor(Fraction(level ** 3, 5)) + 10 * level
    else:
        f = floor(Fraction(6, 5) * level ** 3 - 3 * level ** 2)
    return half_up(mf * f)


def clamped_polynomial(level, mf):
    """The cubic dips below 0 from level 5 to 9, where only 50 * level counts."""
    f = 50 * level + max(Fraction(0),
                         Fraction(3, 2) * level ** 3 - Fraction(81, 4) * level ** 2 + 60 * level)
    return half_up(mf * f)


def halves(level, mf):
    return half_up(mf * (Fraction(1, 2) * level ** 2 + Fraction(9, 4) * level))


def power_2_5(level, mf):
    """mf * level^(5/2), half up: floor(2x) is the square root of
    4 mf^2 level^5, floored (x is irrational unless level is a square)."""
    return (iroot(4 * mf * mf * level ** 5, 2) + 1) // 2


def cube_root(level, mf):
    """1000 * level^(1/3) * mf: floor(2x) is the cube root of (2000 mf)^3 level."""
    return (iroot((2000 * mf) ** 3 * level, 3) + 1) // 2


FORMULAS = {
    "published": ("floor(sum(k, 1, level, floor(k + 300 * 2^(k/7))) / 4)", published),
    "piecewise_cubic": ("if(level < 50, floor(level^3/5) + 10*level, floor(1.2*level^3 - 3*level^2))",
                        piecewise_cubic),
    "clamped_polynomial": ("50*level + max(0, 1.5*level^3 - 20.25*level^2 + 60*level)",
                           clamped_polynomial),
    "halves": ("0.5*level^2 + 2.25*level", halves),
    "power_2_5": ("level^2.5", power_2_5),
    "cube_root": ("1000 * level^(1/3)", cube_root),
}


def rows(name, levels, mf=1):
    """Rows for levels 1..levels-1 of the named formula."""
    _, function = FORMULAS[name]
    return [function(level, mf) for level in range(1, levels)]


def _self_check():
    table = rows("published", 99)
    # The published table's own entries: its level n is our level n - 1,
    # table[n - 2] here.
    assert table[99 - 2] == 13034431, table[99 - 2]
    assert table[92 - 2] == 6517253, table[92 - 2]
    assert table[:3] == [83, 174, 276], table[:3]
    assert half_up(Fraction(-5, 2)) == -2
    assert rows("halves", 5, 1) == [3, 7, 11, 17]  # 2.75, 6.5, 11.25, 17
    assert power_2_5(4, 1) == 32 and power_2_5(2, 1) == 6
    assert cube_root(8, 1) == 2000


if __name__ == "__main__":
    _self_check()
    if len(sys.argv) == 4:
        for value in rows(sys.argv[1], int(sys.argv[2]), int(sys.argv[3])):
            print(value)
    else:
        for name, (text, _) in FORMULAS.items():
            sample = rows(name, 11, 3)
            print(f"{name}: {text}\n  mf 3, levels 1..10: {sample}")

"""Exact experience tables, computed apart from the program with Python's
integers and fractions: the values the program must write, for every curve.

rows(...) gives rows 0..levels, the last one being what level `levels` would
need (checked against the limit like any other, written as 1073741824).
"""

from fractions import Fraction

LIMIT = 1073741824
FACTOR = {"fast": 1, "normal": 3, "slow": 5}


def _iroot(n, k):
    """floor(n ** (1/k)) for integers."""
    if n == 0:
        return 0
    x = 1 << -(-n.bit_length() // k)
    while True:
        y = ((k - 1) * x + n // x ** (k - 1)) // k
        if y >= x:
            break
        x = y
    while x ** k > n:
        x -= 1
    while (x + 1) ** k <= n:
        x += 1
    return x


def _half_up(x):
    """The nearest whole number to a Fraction, halves going up."""
    return (2 * x.numerator + x.denominator) // (2 * x.denominator)


def curve_value(curve, mf, i, exponent=None, growth=None):
    """Level i's points before rounding to significant digits. `exponent` and
    `growth` are decimal strings such as "2.5"."""
    if mf == 0:
        return 0  # (1 + g)^i for a million levels would take all day
    if curve == "quadratic":
        return i * i * mf
    if curve == "linear":
        return i * mf
    if curve == "power":
        p = Fraction(exponent)
        # mf * i^(a/b), half up: floor(2x) is the b-th root of (2 mf)^b * i^a.
        two_x = _iroot((2 * mf) ** p.denominator * i ** p.numerator, p.denominator)
        return (two_x + 1) // 2
    if curve == "exponential":
        g = Fraction(growth) / 100
        return _half_up(mf * ((1 + g) ** i - 1) / g)
    raise ValueError(curve)


def round_significant(value, digits):
    if not digits or value < 10 ** digits:
        return value
    scale = 10 ** (len(str(value)) - digits)
    return (value + scale // 2) // scale * scale


def smallest_significant_above(value, digits):
    """The smallest number above `value` written with at most `digits`
    significant digits: count up in the unit of the `digits`-th digit."""
    n = value + 1
    unit = 10 ** max(0, len(str(n)) - digits)
    return n + (-n) % unit


def rows(speed, levels, multiplier, curve="quadratic", exponent=None, growth=None, digits=0):
    mf = multiplier * FACTOR[speed]
    unrounded = []
    out = []
    for i in range(levels + 1):
        unrounded.append(curve_value(curve, mf, i, exponent, growth))
        v = round_significant(unrounded[i], digits)
        # No two levels need the same points unless their unrounded values do.
        if i and v <= out[-1]:
            v = (smallest_significant_above(out[-1], digits)
                 if unrounded[i] > unrounded[i - 1] else out[-1])
        out.append(v)
        if v > LIMIT:  # rows never decrease: the rest fail too
            break
    return out


def first_over(values):
    """(level, value) of the first row over the limit, or None."""
    for i, v in enumerate(values):
        if v > LIMIT:
            return i, v
    return None


def pawn(values, name="LevelXP"):
    """The Pawn array of a passing table, as bytes."""
    entries = [f"{v}," for v in values[:-1]] + ["1073741824}"]
    lines = ["".join(entries[k:k + 20]) for k in range(0, len(entries), 20)]
    return (f"new {name}[{len(values)}] = {{\n" + "\n".join(lines)).encode()


def between(levels, first, last, shape):
    """Rows 0..levels for chosen ends: `shape` is the curve's exact value at
    multiplier 1 (a Fraction), row i is first + (last - first) *
    (f(i) - f(1)) / (f(levels - 1) - f(1)), half up; row 0 is 0."""
    f1, fn = shape(1), shape(levels - 1)
    return [0] + [_half_up(first + (last - first) * (shape(i) - f1) / (fn - f1))
                  for i in range(1, levels + 1)]


def hours(values, earn):
    """(each, total) in hundredths of an hour for levels 0..len(values)-2:
    level i takes (row i - row i-1) / earn(i - 1) hours, the total is the
    exact sum, each rounded half up to two decimals."""
    each, total, running = [0], [0], Fraction(0)
    for i in range(1, len(values) - 1):
        h = Fraction(values[i] - values[i - 1]) / earn(i - 1)
        running += h
        each.append(_half_up(100 * h))
        total.append(_half_up(100 * running))
    return each, total


def hundredths(h):
    return f"{h // 100}.{h % 100:02d}"

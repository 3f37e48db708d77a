"""How the Calc engine shows the library's numbers: rounding noise as 0,
counts in words.

This module does not import uno.
"""
import math


NOISE = 1e-9


def is_zero(v, scale=1.0):
    return abs(v) <= NOISE * max(1.0, scale)


def shown(v, scale=1.0):
    """A report value after the display rule: within 1e-9 of 0, relative to
    scale (at least 1), it is 0."""
    if v is None or isinstance(v, str) or math.isnan(v):
        return v
    return 0.0 if is_zero(v, scale) else v


def row_scale(row, rhs, x):
    return max([1.0, abs(rhs)] + [abs(a * v) for a, v in zip(row, x)])


def column_scale(model, j):
    return max([1.0, abs(model.c[j])] + [abs(r[j]) for r in model.rows])


def plural(n, word, words=None):
    """'1 subproblem', '2 subproblems'."""
    return "%d %s" % (n, word if n == 1 else (words or word + "s"))

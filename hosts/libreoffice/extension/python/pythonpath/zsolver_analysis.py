"""What the Calc engine works out beside the library's answer, as zsolve
does: rounding noise shown as 0, whether another optimum really exists, and
the sensitivity report of an integer model with its integer variables fixed
at the solution.

The library's result 2 (OptimalAlternative) says that a non-basic column of
its final tableau has a reduced cost of exactly 0; that column is often an
artificial one or the idle half of a free variable, and then says nothing
about the model. alternatives() solves the model again, held to its optimal
face (every priced column kept where it is), and answers True only when a
column of no cost can move the solution there.

This module does not import uno.
"""
import math

import zsolver_lib as zl

NOISE = 1e-9
MOST_FREE_CANDIDATES = 10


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


def _slack(relation, activity, rhs):
    if relation == zl.LESS_EQUAL:
        return rhs - activity
    if relation == zl.GREATER_EQUAL:
        return activity - rhs
    return 0.0


def library_rows(model):
    """The tableau's rows as (coefficients, rhs, relation): the model's rows,
    then x >= 0 and x <= 1 per binary, as the library appends them."""
    n = len(model.c)
    rows = list(zip(model.rows, model.rhs, map(zl.binding_relation, model.relations)))
    for j in model.binaries:
        unit = [0.0] * n
        unit[j] = 1.0
        rows += [(unit, 0.0, zl.GREATER_EQUAL), (unit, 1.0, zl.LESS_EQUAL)]
    return rows


def _row_prices(model, outcome):
    """The library's row items for the rows as written: a row with a
    negative right-hand side is held negated in its tableau."""
    out = []
    for (row, rhs, _), item in zip(library_rows(model), outcome.sensitivity_rows or ()):
        value, inc, dec = item
        if rhs < 0:
            value, inc, dec = -value, dec, inc
        out.append((value, inc, dec))
    return out


def alternatives(lib, model, options, outcome):
    """True when another optimal solution exists, False when the optimum is
    unique, None when not checked (an integer model, or no report)."""
    if model.integers or model.binaries or outcome.sensitivity_variables is None:
        return None
    x, n = outcome.solution, len(model.c)
    sigma = [item[0] for item in outcome.sensitivity_variables]
    prices = _row_prices(model, outcome)
    held = [False] * n
    grow = [0.0] * n
    candidates, free = False, []
    for j in range(n):
        if not is_zero(x[j]):
            continue
        if not is_zero(sigma[j], column_scale(model, j)):
            held[j] = True
        elif options.non_negative:
            grow[j] += 1.0
            candidates = True
        else:
            free.append(j)
    equal = []
    for i, (row, rhs, rel) in enumerate(zip(model.rows, model.rhs, model.relations)):
        rel = zl.binding_relation(rel)
        activity = sum(a * v for a, v in zip(row, x))
        scale = max(1.0, abs(rhs))
        if rel == zl.EQUAL or not is_zero(_slack(rel, activity, rhs), scale):
            equal.append(rel == zl.EQUAL)
            continue
        if not is_zero(prices[i][0], scale):
            equal.append(True)
            continue
        equal.append(False)
        sign = 1.0 if rel == zl.GREATER_EQUAL else -1.0
        for j in range(n):
            grow[j] += sign * row[j]
        candidates = True
    if len(free) > MOST_FREE_CANDIDATES:
        return None  # two solves each: past a few, not checked
    directions = [grow] if candidates else []
    for j in free:
        for sign in (1.0, -1.0):
            d = [0.0] * n
            d[j] = sign
            directions.append(d)
    if not directions:
        return False
    keep = [j for j in range(n) if not held[j]]
    if not keep:
        return False
    face = zl.Model(c=[0.0] * len(keep),
                    rows=[[row[j] for j in keep] for row in model.rows],
                    rhs=list(model.rhs),
                    relations=[zl.EQUAL if e else r for e, r in zip(equal, model.relations)],
                    maximize=True)
    size = max([1.0] + [abs(v) for v in x])
    for d in directions:
        face.c = [d[j] for j in keep]
        before = sum(d[j] * x[j] for j in keep)
        again = lib.solve(face, zl.Options(non_negative=options.non_negative))
        if again.result == zl.UNBOUNDED:
            return True
        if again.result not in zl.SOLVED:
            return None
        if sum(c * v for c, v in zip(face.c, again.solution)) - before > 1e-6 * size:
            return True
    return False


def fixed_integer_report(lib, model, options, outcome):
    """The sensitivity report of an integer model at its solution: the model
    with every integer and binary variable held at its (rounded) value by an
    = row of its own, solved again by the library. Returns (variables, rows)
    as the Outcome holds them, each variable's reduced cost the price of its
    own row (its cost ranges those of a non-basic column), and the rows the
    model's; None when that solve does not reach the solution."""
    n, m = len(model.c), len(model.rows)
    fixed = sorted(set(model.integers) | set(model.binaries))
    rows, rhs, rel = list(model.rows), list(model.rhs), list(model.relations)
    for j in fixed:
        unit = [0.0] * n
        unit[j] = 1.0
        rows.append(unit)
        rhs.append(float(round(outcome.solution[j])))
        rel.append(zl.EQUAL)
    again = lib.solve(zl.Model(c=list(model.c), rows=rows, rhs=rhs, relations=rel,
                               constant=model.constant, maximize=model.maximize),
                      options, reports=True)
    if again.result not in zl.SOLVED or again.sensitivity_variables is None:
        return None
    scale = max([1.0] + [abs(v) for v in outcome.solution])
    if any(not is_zero(a - b, scale) for a, b in zip(again.solution, outcome.solution)):
        return None
    variables = [list(item) for item in again.sensitivity_variables]
    for k, j in enumerate(fixed):
        value, _, _ = again.sensitivity_rows[m + k]
        if rhs[m + k] < 0:
            value = -value
        d = variables[j][0] + value
        variables[j] = [d, zl.NO_LIMIT if d > 0 else abs(d),
                        abs(d) if d > 0 else zl.NO_LIMIT]
    return [tuple(v) for v in variables], list(again.sensitivity_rows[:m])

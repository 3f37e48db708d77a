"""Every bad argument raises the documented exception, naming the argument,
before the library sees anything."""
import pytest

import zsolver
from zsolver.pulp import ZSOLVER

GOOD = dict(c=[1, 2], A_ub=[[1, 1]], b_ub=[4], A_eq=None, b_eq=None, bounds=None,
            integrality=None)
NAN = float("nan")
INF = float("inf")

CASES = [
    # (changes to GOOD, or extra keyword arguments), exception, words of the message
    (dict(c=[]), ValueError, "c is empty"),
    (dict(c=[[1, 2]]), ValueError, "c must be one-dimensional"),
    (dict(c=[1, NAN]), ValueError, "c contains NaN"),
    (dict(c=[1, INF]), ValueError, "c contains an infinite"),
    (dict(c="12"), TypeError, "c must be a sequence"),
    (dict(c=[1, "x"]), TypeError, "c must hold real numbers"),
    (dict(c=[1, 1j]), TypeError, "c must hold real numbers"),
    (dict(A_ub=[[1, 1], [1]], b_ub=[1, 2]), ValueError, "A_ub is ragged"),
    (dict(A_ub=[[1, 1, 1]]), ValueError, "A_ub has 3 columns, expected 2"),
    (dict(A_ub=[1, 1]), ValueError, "A_ub must be two-dimensional"),
    (dict(A_ub=[[1, NAN]]), ValueError, "A_ub[0, 1] is nan"),
    (dict(A_ub=[[1, INF]]), ValueError, "A_ub[0, 1] is inf"),
    (dict(A_ub=[["a", 1]]), TypeError, "A_ub must hold real numbers"),
    (dict(b_ub=[4, 5]), ValueError, "b_ub has 2 entries, expected 1"),
    (dict(b_ub=[NAN]), ValueError, "b_ub contains NaN"),
    (dict(b_ub=[INF]), ValueError, "b_ub contains an infinite"),
    (dict(b_ub=None), ValueError, "A_ub is given without b_ub"),
    (dict(A_ub=None), ValueError, "b_ub is given without A_ub"),
    (dict(A_eq=[[1, 1]]), ValueError, "A_eq is given without b_eq"),
    (dict(A_eq=[[1, 1]], b_eq=[1, 2]), ValueError, "b_eq has 2 entries, expected 1"),
    (dict(A_eq=[[1, 1], [2]], b_eq=[1, 2]), ValueError, "A_eq is ragged"),
    (dict(bounds=[(0, 1)] * 3), ValueError, "bounds has 3 pairs, expected 2"),
    (dict(bounds=[(0, 1, 2), (0, 1)]), ValueError, "bounds[0] has 3 values"),
    (dict(bounds=[(0, NAN), (0, 1)]), ValueError, "bounds[0]: a bound is NaN"),
    (dict(bounds=[(INF, None), (0, 1)]), ValueError, "bounds[0]: the lower bound is +inf"),
    (dict(bounds=[(0, 1), (0, -INF)]), ValueError, "bounds[1]: the upper bound is -inf"),
    (dict(bounds=[(0, "1"), (0, 1)]), TypeError, "bounds[0]: a bound must be a number"),
    (dict(bounds=[5, (0, 1)]), TypeError, "bounds[0] must be a pair"),
    (dict(bounds="01"), TypeError, "bounds must be a pair"),
    (dict(integrality=[1, 1, 1]), ValueError, "integrality has 3 entries, expected 2"),
    (dict(integrality=[2, 0]), ValueError, "semi-continuous variables are not supported"),
    (dict(integrality=[0.5, 0]), ValueError, "integrality[0] is 0.5"),
    (dict(integrality=[NAN, 0]), ValueError, "integrality contains NaN"),
    (dict(maximize="yes"), TypeError, "maximize must be True or False"),
    (dict(engine="simplex"), ValueError, "engine must be None, 'tableau' or 'revised'"),
    (dict(engine=1), TypeError, "engine must be None"),
    (dict(time_limit=0), ValueError, "time_limit must be > 0"),
    (dict(time_limit=-1), ValueError, "time_limit must be > 0"),
    (dict(time_limit=NAN), ValueError, "time_limit is NaN"),
    (dict(time_limit="5"), TypeError, "time_limit must be a number"),
    (dict(mip_gap=1.0), ValueError, "mip_gap must be < 1"),
    (dict(mip_gap=-0.1), ValueError, "mip_gap must be >= 0"),
    (dict(mip_gap=[0.1]), TypeError, "mip_gap must be a number"),
]


@pytest.mark.parametrize("change, error, words", CASES, ids=[w for _, _, w in CASES])
def test_bad_argument_raises(change, error, words):
    kwargs = dict(GOOD, **change)
    with pytest.raises(error) as info:
        zsolver.linprog(**kwargs)
    assert words in str(info.value)
    with pytest.raises(error):
        zsolver.Solve(**kwargs)


def test_engine_the_library_cannot_choose():
    if zsolver.has_engine_choice:
        for engine in ("tableau", "revised"):
            assert zsolver.linprog(engine=engine, **GOOD).status == 0
    else:
        with pytest.raises(NotImplementedError, match="engine='revised'.*SolverSetEngine"):
            zsolver.linprog(engine="revised", **GOOD)


@pytest.mark.parametrize("kwargs, error, words", [
    (dict(engine="fast"), ValueError, "engine must be"),
    (dict(timeLimit=-1), ValueError, "time_limit must be > 0"),
    (dict(gapRel=2), ValueError, "mip_gap must be < 1"),
])
def test_pulp_solver_options(kwargs, error, words):
    with pytest.raises(error, match=words):
        ZSOLVER(**kwargs)


def test_a_closed_solve_refuses_to_run():
    s = zsolver.Solve(**GOOD)
    s.close()
    s.close()  # twice is harmless
    with pytest.raises(ValueError, match="closed"):
        s.run()
    s = zsolver.Solve(**GOOD)
    s.run()
    with pytest.raises(ValueError, match="already run"):
        list(s.steps())


@pytest.mark.parametrize("make, error, words", [
    (lambda x, y: (x + float("nan") * y <= 4, 0), ValueError, "a coefficient of the problem is NaN"),
    (lambda x, y: (x + y <= float("nan"), 0), ValueError, "a right-hand side of the problem is NaN"),
    (lambda x, y: (x + y <= 4, float("inf")), ValueError, "a coefficient of the problem is infinite"),
])
def test_pulp_bad_models(make, error, words):
    import pulp
    prob = pulp.LpProblem("bad", pulp.LpMinimize)
    x, y = pulp.LpVariable("x", 0), pulp.LpVariable("y", 0)
    row, cost = make(x, y)
    prob += x + cost * y
    prob += row
    with pytest.raises(error, match=words):
        prob.solve(ZSOLVER())



def test_odd_arguments_raise_only_the_documented_errors():
    """Arguments drawn from a pool of odd values (wrong shapes, kinds, NaN,
    empty, nested, sparse, None): each call either solves or raises
    TypeError or ValueError, nothing else."""
    import numpy as np
    import scipy.sparse as sp
    rng = np.random.default_rng(0)
    pool = [None, [], [[]], 0, 1.5, -1, "a", b"x", [1], [1, 2], [[1, 2]], [[1], [2]], [[1, 2], [3]],
            np.zeros((2, 2)), np.ones(3), np.array([np.nan, 1]), np.array([1, np.inf]),
            [(0, None)], [(None, None), (0, 1)], (0, 1), (1, 0), [(0, 1, 2)], np.eye(2)[:, :1],
            sp.csr_matrix(np.eye(2)), sp.csr_matrix((0, 2)), [True, False], {"a": 1}, object(),
            [1j, 2], np.array([[1, 2]], dtype=np.float32).T, [[None, 1]], float("nan")]
    names = ["c", "A_ub", "b_ub", "A_eq", "b_eq", "bounds", "integrality"]
    outcomes = {"solved": 0, "TypeError": 0, "ValueError": 0}
    for _ in range(600):
        kwargs = dict(c=[1, 2])
        for name in rng.choice(names, size=int(rng.integers(1, 4)), replace=False):
            kwargs[name] = pool[int(rng.integers(len(pool)))]
        for extra in ("maximize", "time_limit", "mip_gap", "engine"):
            if rng.random() < 0.1:
                kwargs[extra] = pool[int(rng.integers(len(pool)))]
        try:
            zsolver.linprog(**kwargs)
            outcomes["solved"] += 1
        except (TypeError, ValueError) as e:
            outcomes[type(e).__name__] += 1
            assert str(e)
        except NotImplementedError:  # an engine the library cannot choose
            assert not zsolver.has_engine_choice
    assert outcomes["TypeError"] and outcomes["ValueError"] and outcomes["solved"]

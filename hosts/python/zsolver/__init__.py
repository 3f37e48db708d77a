"""zsolver for Python: linear and mixed-integer programs solved by the
zsolver library through ctypes.

    import zsolver
    res = zsolver.linprog([-1, -2], A_ub=[[1, 1]], b_ub=[4], bounds=(0, 3))
    res.fun        # -7.0
    zsolver.library_path   # the library file in use

`linprog` follows scipy.optimize.linprog's conventions, `Solve` is the same
solve driven step by step, and `zsolver.pulp.ZSOLVER` is a PuLP solver.
"""
from . import _lib
from ._solve import ENGINES, OptimizeResult, Solve, State

try:
    _library = _lib.load()
except OSError as e:
    raise ImportError(str(e)) from None

library_path = _library.path
library_version = _library.version
has_engine_choice = _library.SolverSetEngine is not None
__version__ = "0.1.0"
__all__ = ["linprog", "Solve", "State", "OptimizeResult", "ENGINES", "library_path",
           "library_version", "has_engine_choice"]


def linprog(c, A_ub=None, b_ub=None, A_eq=None, b_eq=None, bounds=None, integrality=None, *,
            maximize=False, engine=None, time_limit=None, mip_gap=0.0):
    """Minimises (or with maximize=True maximises) c @ x subject to
    A_ub @ x <= b_ub, A_eq @ x == b_eq and the bounds, with the columns
    that `integrality` marks integer.

    Arguments as scipy.optimize.linprog's: c a vector; A_ub, A_eq dense
    (nested lists, numpy arrays of any real dtype and layout) or
    scipy.sparse matrices with one column per entry of c; b_ub, b_eq
    finite vectors; bounds None (every x >= 0), one (lower, upper) pair for
    every column or a sequence of pairs, None or +-inf for no bound;
    integrality as scipy.optimize.milp's (0 continuous, 1 integer; a scalar
    applies to every column). engine None (the library's default),
    'tableau' or 'revised'; time_limit in seconds (None: none); mip_gap the
    relative gap that ends an integer search (0: the optimum is proven).

    Returns an OptimizeResult: x, fun, status (0 optimal, 1 time limit, 2
    infeasible, 3 unbounded, 4 the library failed), success, message, nit,
    mip_node_count; for integer models mip_dual_bound and mip_gap; after an
    optimum ineqlin, eqlin, lower, upper (each with residual and marginals,
    SciPy's signs), reduced_costs, sensitivity (variables: n x 3 array of
    reduced cost, allowable increase and decrease of its cost; constraints:
    one row per row of A_ub then A_eq, shadow price, allowable increase and
    decrease of its right-hand side; inf where unlimited) and limits (n x 4:
    lower limit, upper limit, objective at each). For an integer model the
    prices and the sensitivity report are those of the model with its
    integer columns fixed at the solution, and an integer column's limits
    are integers. Raises TypeError or ValueError naming the argument
    that is wrong."""
    with Solve(c, A_ub, b_ub, A_eq, b_eq, bounds, integrality, maximize=maximize,
               engine=engine, time_limit=time_limit, mip_gap=mip_gap) as s:
        return s.run()

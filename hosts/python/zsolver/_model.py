"""The model in the caller's terms, checked argument by argument, and its
translation onto the library's rows.

A Model is: n columns with lower and upper bounds (-inf/+inf for none) and
an integer flag; m rows lo <= a.x <= hi (lo == hi an equality, one side
infinite a one-sided row, both infinite a free row); an objective c with a
constant and a sense. Every array is float64 and C-contiguous once checked.

The library knows rows of three relations, variables that are >= 0 unless
they have a lower-bound entry (which makes them free: the tableau then
holds two columns for one, and the idle one caps cost and right-hand-side
ranges), integer and binary lists. Its bound entries do not limit the
solution. So the translation moves every column that has a finite bound
onto x' >= 0 and writes the rest of its bounds as rows:

    l finite                       x = l + x'   (x' <= u - l a row when u
                                   is finite, = 0 when l = u)
    l = -inf, u finite             x = u - x'
    l = -inf, u = inf              a lower-bound entry -inf: a free column

An integer column's bounds are first rounded inwards (ceil l, floor u), so
that x' stays integer. The shifts go into the right-hand sides and the
objective constant; prices per unit of a right-hand side are unchanged by
them, and a reflected column's reduced cost and cost range change sign.
Each bound row also gets an upper-bound entry, which lets the integer
search cut off a branch beyond it. Model rows come first, in order (a
ranged row as a >= row then a <= row, a free row dropped), then the bound
rows in column order; `Translation.origin` says which model row or column
each library row stands for, so that prices can be folded back.
"""
import math
import numbers

import numpy as np

LESS_EQUAL, EQUAL, GREATER_EQUAL = 1, 2, 3


def _is_sparse(value):
    return hasattr(value, "tocsr") and hasattr(value, "toarray") and hasattr(value, "shape")


def as_vector(value, name, length=None, allow_inf=False):
    """A 1-D float64 array from a sequence or array of real numbers; raises
    TypeError (not numbers) or ValueError (shape, NaN, infinity) naming
    `name`."""
    if isinstance(value, (str, bytes)):
        raise TypeError("%s must be a sequence of numbers, not %s" % (name, type(value).__name__))
    try:
        arr = np.asarray(value)
    except ValueError as e:  # ragged nesting (numpy >= 1.24)
        raise ValueError("%s is ragged: %s" % (name, e)) from None
    if arr.dtype == object:
        try:
            arr = arr.astype(np.float64)
        except (TypeError, ValueError):
            raise TypeError("%s must hold real numbers only" % name) from None
    if arr.dtype.kind not in "biuf":
        raise TypeError("%s must hold real numbers, not %s" % (name, arr.dtype))
    arr = np.ascontiguousarray(arr, dtype=np.float64)
    if arr.ndim == 0:
        arr = arr.reshape(1)
    if arr.ndim != 1:
        raise ValueError("%s must be one-dimensional, not of shape %s" % (name, arr.shape))
    if length is not None and arr.shape[0] != length:
        raise ValueError("%s has %d entries, expected %d" % (name, arr.shape[0], length))
    if np.isnan(arr).any():
        raise ValueError("%s contains NaN (entry %d)" % (name, int(np.flatnonzero(np.isnan(arr))[0])))
    if not allow_inf and np.isinf(arr).any():
        raise ValueError("%s contains an infinite value (entry %d)"
                         % (name, int(np.flatnonzero(np.isinf(arr))[0])))
    return arr


class Csr:
    """A matrix by rows, compressed (the library's row-wise sparse form):
    row i's entries are data[indptr[i]:indptr[i + 1]] in the columns
    indices[...]. Only what the package needs: shape, @ a vector, scaling
    the columns, and a dense copy."""

    def __init__(self, shape, indptr, indices, data):
        self.shape = (int(shape[0]), int(shape[1]))
        self.indptr = np.ascontiguousarray(indptr, dtype=np.int64)
        self.indices = np.ascontiguousarray(indices, dtype=np.int64)
        self.data = np.ascontiguousarray(data, dtype=np.float64)

    def __matmul__(self, x):
        out = np.zeros(self.shape[0])
        rows = np.repeat(np.arange(self.shape[0]), np.diff(self.indptr))
        # np.add.at sums each row's products in their stored order.
        np.add.at(out, rows, self.data * x[self.indices])
        return out

    def scale_columns(self, factor):
        return Csr(self.shape, self.indptr, self.indices, self.data * factor[self.indices])

    def toarray(self):
        out = np.zeros(self.shape)
        rows = np.repeat(np.arange(self.shape[0]), np.diff(self.indptr))
        np.add.at(out, (rows, self.indices), self.data)
        return out


def vstack(parts, columns):
    """Rows of the parts (dense arrays or Csr) one after the other: a Csr
    when any part is one, else a dense array."""
    if not any(isinstance(p, Csr) for p in parts):
        return np.ascontiguousarray(np.vstack(parts)) if parts else np.zeros((0, columns))
    indptr, indices, data, offset = [np.zeros(1, dtype=np.int64)], [], [], 0
    for p in parts:
        if not isinstance(p, Csr):
            r, c = np.nonzero(p)
            p = Csr(p.shape, np.concatenate([[0], np.cumsum(np.bincount(r, minlength=p.shape[0]))]),
                    c, p[r, c])
        indptr.append(p.indptr[1:] + offset)
        indices.append(p.indices)
        data.append(p.data)
        offset += p.indptr[-1]
    rows = sum(p.shape[0] for p in parts)
    return Csr((rows, columns), np.concatenate(indptr), np.concatenate(indices),
               np.concatenate(data))


def as_matrix(value, name, columns):
    """A dense 2-D float64 array (C order) from a nested sequence or any
    numpy array, or a Csr from a scipy.sparse matrix (never made dense
    here); `columns` columns, finite entries."""
    if _is_sparse(value):
        if value.shape[1] != columns:
            raise ValueError("%s has %d columns, expected %d (one per entry of c)"
                             % (name, value.shape[1], columns))
        if value.dtype.kind not in "biuf":
            raise TypeError("%s must hold real numbers, not %s" % (name, value.dtype))
        csr = value.tocsr()
        csr.sum_duplicates()
        out = Csr(csr.shape, csr.indptr, csr.indices, csr.data)
        bad = np.flatnonzero(~np.isfinite(out.data))
        if bad.size:
            k = bad[0]
            i = int(np.searchsorted(out.indptr, k, side="right") - 1)
            raise ValueError("%s[%d, %d] is %s" % (name, i, out.indices[k], out.data[k]))
        return out
    if isinstance(value, (str, bytes)):
        raise TypeError("%s must be a matrix of numbers, not %s" % (name, type(value).__name__))
    try:
        arr = np.asarray(value)
    except ValueError as e:
        raise ValueError("%s is ragged: %s" % (name, e)) from None
    if arr.dtype == object:
        try:
            arr = arr.astype(np.float64)
        except (TypeError, ValueError):
            raise ValueError("%s is ragged or holds something other than numbers"
                             % name) from None
    if arr.dtype.kind not in "biuf":
        raise TypeError("%s must hold real numbers, not %s" % (name, arr.dtype))
    arr = np.ascontiguousarray(arr, dtype=np.float64)
    if arr.ndim == 1 and arr.shape[0] == 0:
        arr = arr.reshape(0, columns)
    if arr.ndim != 2:
        raise ValueError("%s must be two-dimensional, not of shape %s" % (name, arr.shape))
    if arr.shape[1] != columns:
        raise ValueError("%s has %d columns, expected %d (one per entry of c)"
                         % (name, arr.shape[1], columns))
    if not np.isfinite(arr).all():
        i, j = np.argwhere(~np.isfinite(arr))[0]
        raise ValueError("%s[%d, %d] is %s" % (name, i, j, arr[i, j]))
    return arr


def _bound_value(v, name, default):
    if v is None:
        return default
    if isinstance(v, bool) or not isinstance(v, (numbers.Real, np.floating, np.integer)):
        raise TypeError("%s: a bound must be a number or None, not %r" % (name, v))
    v = float(v)
    if math.isnan(v):
        raise ValueError("%s: a bound is NaN" % name)
    return v


def as_bounds(bounds, n, name="bounds"):
    """(lower, upper) arrays from SciPy's forms: None (0, inf for every
    column), one pair for all, a sequence of n pairs, or an (n, 2) array;
    None or +-inf for no bound."""
    lower = np.zeros(n)
    upper = np.full(n, np.inf)
    if bounds is None:
        return lower, upper
    if isinstance(bounds, (str, bytes)):
        raise TypeError("%s must be a pair or a sequence of pairs" % name)
    if isinstance(bounds, np.ndarray):
        if bounds.ndim == 1:
            bounds = [tuple(bounds.tolist())]
        else:
            bounds = [tuple(r) for r in bounds.tolist()]
    else:
        try:
            bounds = list(bounds)
        except TypeError:
            raise TypeError("%s must be a pair or a sequence of pairs" % name) from None
    # One pair for every column: (l, u) of two numbers or None.
    if len(bounds) == 2 and all(b is None or not hasattr(b, "__len__") for b in bounds):
        pairs = [tuple(bounds)] * n
    elif len(bounds) == 1 and n != 1 and hasattr(bounds[0], "__len__"):
        pairs = [tuple(bounds[0])] * n
    else:
        pairs = bounds
    if len(pairs) != n:
        raise ValueError("%s has %d pairs, expected %d (one per entry of c)" % (name, len(pairs), n))
    for j, pair in enumerate(pairs):
        if isinstance(pair, (str, bytes)) or not hasattr(pair, "__len__"):
            raise TypeError("%s[%d] must be a pair (lower, upper), not %r" % (name, j, pair))
        if len(pair) != 2:
            raise ValueError("%s[%d] has %d values, expected 2 (lower, upper)" % (name, j, len(pair)))
        lo = _bound_value(pair[0], "%s[%d]" % (name, j), -np.inf)
        hi = _bound_value(pair[1], "%s[%d]" % (name, j), np.inf)
        if lo == np.inf:
            raise ValueError("%s[%d]: the lower bound is +inf" % (name, j))
        if hi == -np.inf:
            raise ValueError("%s[%d]: the upper bound is -inf" % (name, j))
        lower[j], upper[j] = lo, hi
    return lower, upper


def as_integrality(integrality, n):
    """A boolean mask from scipy.optimize.milp's integrality: None, a
    scalar for every column or one value per column, 0 continuous and 1
    integer (2 and 3, semi-continuous and semi-integer, are not supported)."""
    if integrality is None:
        return np.zeros(n, dtype=bool)
    arr = as_vector(integrality, "integrality")
    if arr.shape[0] == 1 and n != 1:
        arr = np.full(n, arr[0])
    if arr.shape[0] != n:
        raise ValueError("integrality has %d entries, expected %d (one per entry of c)"
                         % (arr.shape[0], n))
    bad = np.flatnonzero((arr != 0) & (arr != 1))
    if bad.size:
        v = arr[bad[0]]
        if v in (2, 3):
            raise ValueError("integrality[%d] is %g: semi-continuous variables are not "
                             "supported" % (bad[0], v))
        raise ValueError("integrality[%d] is %g, expected 0 (continuous) or 1 (integer)"
                         % (bad[0], v))
    return arr == 1


class Model:
    """A checked model; see the module's comment. A is a dense array or a
    Csr; `row_lower`/`row_upper` are the rows' limits."""

    def __init__(self, c, A, row_lower, row_upper, lower, upper, integer,
                 maximize=False, constant=0.0):
        self.c, self.A = c, A
        self.row_lower, self.row_upper = row_lower, row_upper
        self.lower, self.upper = lower, upper
        self.integer = integer
        self.maximize = bool(maximize)
        self.constant = float(constant)

    @property
    def n(self):
        return self.c.shape[0]

    @property
    def m(self):
        return self.A.shape[0]

    def fixed_at(self, x):
        """This model with every integer column fixed at round(x): the LP
        whose prices an integer solution has."""
        lower, upper = self.lower.copy(), self.upper.copy()
        v = np.round(x[self.integer])
        lower[self.integer] = v
        upper[self.integer] = v
        return Model(self.c, self.A, self.row_lower, self.row_upper, lower, upper,
                     np.zeros(self.n, dtype=bool), self.maximize, self.constant)


class Translation:
    """The library's problem for a Model, in three forms that give the
    engine the same rows in the same order and the same entries:

    - whole, for ZSolverLoadDenseModel/ZSolverLoadSparseModel: `matrix`
      (A' = A with reflected columns negated, dense or Csr), `cost`,
      `constant`, `col_lower`/`col_upper` (of x'), `row_lower`/`row_upper`
      (shifted), `kind`;
    - `model_rows()`: the kept model rows once each, with binding bounds
      for ZSolverSetColumnBounds (`column_bounds`) and ZSolverSetRowBounds
      (the ranged rows);
    - `library_rows()`: every row written here, with `lower_entries` and
      `upper_entries`, for a library without binding bounds.

    x = shift + sign * x' maps the library's columns back. `origin[k]` is
    ("row", i) or ("bound", j) for the engine's row k, `b[k]` its
    right-hand side and `relations[k]` its relation (the library reports a
    row with a negative right-hand side multiplied by -1)."""

    def __init__(self, model):
        n = model.n
        lower, upper = model.lower.copy(), model.upper.copy()
        lower[model.integer] = np.ceil(lower[model.integer])
        upper[model.integer] = np.floor(upper[model.integer])
        shift = np.zeros(n)
        sign = np.ones(n)
        up = np.full(n, np.inf)  # x' <= up
        free = np.zeros(n, dtype=bool)
        for j in range(n):
            if lower[j] > -np.inf:
                shift[j], up[j] = lower[j], upper[j] - lower[j]
            elif upper[j] < np.inf:
                shift[j], sign[j] = upper[j], -1.0
            else:
                free[j] = True
        self.n, self.shift, self.sign, self.up, self.free = n, shift, sign, up, free
        self.conflict = bool((up < 0).any())
        if isinstance(model.A, Csr):
            self.matrix = model.A.scale_columns(sign)
        else:
            self.matrix = np.ascontiguousarray(model.A * sign)
        moved = model.A @ shift if model.m else np.zeros(0)
        equal = model.row_lower == model.row_upper
        self.row_lower = np.where(equal, model.row_upper - moved, model.row_lower - moved)
        self.row_upper = model.row_upper - moved
        self.col_lower = np.where(free, -np.inf, 0.0)
        self.col_upper = up
        self.cost = np.ascontiguousarray(model.c * sign)
        self.constant = model.constant + float(model.c @ shift)
        self.kind = model.integer.astype(np.int32)
        self.integers = [int(j) for j in np.flatnonzero(model.integer)]
        self.lower_entries = [(int(j), -np.inf) for j in np.flatnonzero(free)]
        self.upper_entries = [(int(j), up[j]) for j in range(n) if up[j] < np.inf]
        self.column_bounds = sorted([(j, -np.inf, np.inf) for j, _ in self.lower_entries]
                                    + [(j, 0.0, u) for j, u in self.upper_entries])
        # The engine's rows.
        b, rel, origin = [], [], []
        for i in range(model.m):
            lo, hi = self.row_lower[i], self.row_upper[i]
            if equal[i]:
                b.append(hi), rel.append(EQUAL), origin.append(("row", i))
                continue
            if lo > -np.inf:
                b.append(lo), rel.append(GREATER_EQUAL), origin.append(("row", i))
            if hi < np.inf:
                b.append(hi), rel.append(LESS_EQUAL), origin.append(("row", i))
        for j, u in self.upper_entries:
            b.append(u), rel.append(EQUAL if u == 0 else LESS_EQUAL), origin.append(("bound", j))
        self.b = np.array(b, dtype=np.float64)
        self.relations = np.array(rel, dtype=np.int32)
        self.origin = origin

    def _dense(self):
        return self.matrix.toarray() if isinstance(self.matrix, Csr) else self.matrix

    def model_rows(self):
        """(A, b, relations, ranged) of the model rows that have a limit,
        once each; `ranged` lists (row, lower, upper) of those with two."""
        keep = np.flatnonzero((self.row_lower > -np.inf) | (self.row_upper < np.inf))
        lo, hi = self.row_lower[keep], self.row_upper[keep]
        b = np.where(hi < np.inf, hi, lo)
        rel = np.where(lo == hi, EQUAL, np.where(hi < np.inf, LESS_EQUAL, GREATER_EQUAL))
        ranged = [(k, lo[k], hi[k]) for k in range(keep.size) if -np.inf < lo[k] < hi[k] < np.inf]
        A = np.ascontiguousarray(self._dense()[keep].reshape(keep.size, self.n))
        return A, np.ascontiguousarray(b, dtype=np.float64), rel.astype(np.int32), ranged

    def library_rows(self):
        """The dense A of every engine row (model rows, then bound rows)."""
        dense = self._dense()
        rows = []
        for kind, i in self.origin:
            if kind == "row":
                rows.append(dense[i])
            else:
                e = np.zeros(self.n)
                e[i] = 1.0
                rows.append(e)
        return np.ascontiguousarray(np.array(rows, dtype=np.float64).reshape(len(rows), self.n))

    def column_values(self, x):
        """The model's x from the library's x'."""
        return self.shift + self.sign * x

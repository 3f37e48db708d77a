"""zsolver as a Calc Solver engine: a UNO component of the service
com.sun.star.sheet.Solver, which the Solver dialog lists under its
ComponentDescription.

The dialog (or a macro) sets Document, Objective, Variables, Constraints and
Maximize, and the options through XPropertySet, calls solve(), then reads
Success, ResultValue, Solution and, on failure, StatusDescription. solve()
reads the model off the cells (zsolver_model), hands it to the library
through ctypes (zsolver_lib), writes the solution into the variable cells
and, when asked, the report sheets (zsolver_sheets). When the solve does not
succeed every variable cell gets its old content back.
"""
import math
import traceback

import uno
import unohelper
from com.sun.star.beans import XPropertySet, XPropertySetInfo, UnknownPropertyException
from com.sun.star.lang import XServiceInfo, IllegalArgumentException
from com.sun.star.sheet import XSolver, XSolverDescription

import zsolver_lib as zl
import zsolver_model as zm
import zsolver_sheets

IMPLEMENTATION_NAME = "org.zsolver.comp.Calc.ZSolver"
SERVICE_NAMES = ("com.sun.star.sheet.Solver",)
DESCRIPTION = "zsolver Linear Solver"

# The options the dialog shows. Only booleans and doubles: the dialog edits
# those two types, and a whole number from Python would not reach it as a
# 32-bit integer.
#   name: (type, default, description, check)
OPTIONS = {
    "NonNegative": ("boolean", False, "Assume variables as non-negative", None),
    "Integer": ("boolean", False, "Assume variables as integer", None),
    "TimeLimit": ("double", 100.0, "Solving time limit (seconds, 0: none)", "count"),
    "IterationLimit": ("double", 0.0, "Iteration limit (simplex passes, 0: none)", "count"),
    "SubproblemLimit": ("double", 8000.0,
                        "Branch-and-bound subproblem limit (0: none)", "count"),
    "IntegerTolerance": ("double", 0.01,
                         "Relative integer optimality gap (0.01 = 1%, 0: exact)", "fraction"),
    "WriteReports": ("boolean", False,
                     "Write answer, sensitivity and limits reports as new sheets", None),
}

_library = None


def library():
    global _library
    if _library is None:
        _library = zl.Library()
    return _library


def status_text(outcome, model):
    """The result in words, for StatusDescription."""
    r = outcome.result
    if r == zl.OPTIMAL:
        return "Solved: the solution is optimal."
    if r == zl.OPTIMAL_ALTERNATIVE:
        return "Solved: the solution is optimal; other solutions reach the same objective value."
    if r == zl.INFEASIBLE:
        if (model.integers or model.binaries) and outcome.subproblems > 0:
            return ("Infeasible: no solution satisfies all constraints and integer conditions "
                    "(%d subproblems searched)." % outcome.subproblems)
        return "Infeasible: no solution satisfies all constraints."
    if r == zl.UNBOUNDED:
        return "Unbounded: the objective can be improved without limit."
    if r == zl.ITERATION_LIMIT:
        return ("Iteration limit reached after %d iterations: the solve stopped before "
                "the end." % outcome.iterations)
    if r == zl.TIME_LIMIT:
        return ("Time limit reached after %.1f seconds: the solve stopped before the end."
                % outcome.seconds)
    if r == zl.SUBPROBLEM_LIMIT:
        return ("Subproblem limit reached after %d subproblems: the search stopped before "
                "the end." % outcome.subproblems)
    if r == zl.INVALID_MODEL:
        return "Refused model: the library did not accept the model's dimensions."
    if r == zl.OUT_OF_MEMORY:
        return "Out of memory: the model is too large for this engine."
    if r == zl.BOUNDS_CONFLICT:
        return "Refused model: a variable's lower bound exceeds its upper bound."
    if r == zl.BINARY_BOUNDS_CONFLICT:
        return "Refused model: a binary variable's bounds leave neither 0 nor 1."
    return "Failed: the solve stopped with result %d (%s)." % (r, zl.RESULT_NAMES.get(r, "unknown"))


def options_for_library(values):
    return zl.Options(
        non_negative=bool(values["NonNegative"]),
        max_iterations=zl.whole_count(values["IterationLimit"]),
        max_subproblems=zl.whole_count(values["SubproblemLimit"]),
        time_limit_seconds=zl.whole_count(values["TimeLimit"]),
        integer_tolerance=float(values["IntegerTolerance"]))


class PropertySetInfo(unohelper.Base, XPropertySetInfo):
    def __init__(self):
        self.properties = tuple(
            uno.createUnoStruct("com.sun.star.beans.Property", name, handle,
                                uno.getTypeByName(kind), 0)
            for handle, (name, (kind, _, _, _)) in enumerate(OPTIONS.items()))

    def getProperties(self):
        return self.properties

    def getPropertyByName(self, name):
        for p in self.properties:
            if p.Name == name:
                return p
        raise UnknownPropertyException(name, self)

    def hasPropertyByName(self, name):
        return name in OPTIONS


class ZSolver(unohelper.Base, XSolver, XSolverDescription, XPropertySet, XServiceInfo):
    def __init__(self, ctx, *args):
        self.ctx = ctx
        self.Document = None
        self.Objective = None
        self.Variables = ()
        self.Constraints = ()
        self.Maximize = True
        self._success = False
        self._result_value = 0.0
        self._solution = ()
        self._status = ""
        self._options = {name: option[1] for name, option in OPTIONS.items()}
        self.last_outcome = None

    # --- XSolver results (read-only attributes)

    @property
    def Success(self):
        return self._success

    @property
    def ResultValue(self):
        return self._result_value

    @property
    def Solution(self):
        return self._solution

    # --- XSolverDescription

    @property
    def ComponentDescription(self):
        return DESCRIPTION

    @property
    def StatusDescription(self):
        return self._status

    def getPropertyDescription(self, name):
        option = OPTIONS.get(name)
        return option[2] if option else ""

    # --- XPropertySet

    def getPropertySetInfo(self):
        return PropertySetInfo()

    def setPropertyValue(self, name, value):
        option = OPTIONS.get(name)
        if option is None:
            raise UnknownPropertyException(name, self)
        kind, _, _, check = option
        if kind == "boolean":
            if not isinstance(value, bool):
                raise IllegalArgumentException("%s takes a boolean" % name, self, 1)
        else:
            if isinstance(value, bool) or not isinstance(value, (int, float)):
                raise IllegalArgumentException("%s takes a number" % name, self, 1)
            value = float(value)
            bad = math.isnan(value) or value < 0 or (check == "fraction" and value >= 1)
            if bad:
                raise IllegalArgumentException(
                    "%s must be %s" % (name, "at least 0 and below 1" if check == "fraction"
                                       else "0 or more"), self, 1)
        self._options[name] = value

    def getPropertyValue(self, name):
        if name not in OPTIONS:
            raise UnknownPropertyException(name, self)
        return self._options[name]

    def addPropertyChangeListener(self, name, listener):
        pass

    def removePropertyChangeListener(self, name, listener):
        pass

    def addVetoableChangeListener(self, name, listener):
        pass

    def removeVetoableChangeListener(self, name, listener):
        pass

    # --- XServiceInfo

    def getImplementationName(self):
        return IMPLEMENTATION_NAME

    def supportsService(self, name):
        return name in SERVICE_NAMES

    def getSupportedServiceNames(self):
        return SERVICE_NAMES

    # --- the solve

    def solve(self):
        self._success = False
        self._result_value = 0.0
        self._solution = ()
        self.last_outcome = None
        try:
            self._status = self._solve()
        except (zm.ModelError, zl.LibraryUnavailable) as e:
            self._status = str(e)
        except Exception as e:  # never let the dialog see a Python error
            traceback.print_exc()
            self._status = "Failed: %s" % e

    def _solve(self):
        sheet_model = zm.SheetModel(self.Document, self.Objective, self.Variables,
                                    self.Constraints, bool(self._options["Integer"]))
        doc = self.Document
        was_auto = doc.isAutomaticCalculationEnabled()
        sheet_model.save()
        done = False
        try:
            doc.enableAutomaticCalculation(True)
            model = sheet_model.probe()
            model.maximize = bool(self.Maximize)
            outcome = library().solve(model, options_for_library(self._options),
                                      reports=bool(self._options["WriteReports"]))
            # -0.0 (a negated zero of a minimisation) would read "-0" in a cell.
            outcome.solution = [v + 0.0 for v in outcome.solution]
            self.last_outcome = outcome
            status = status_text(outcome, model)
            if outcome.result not in zl.SOLVED:
                return status
            sheet_model.set_variables(outcome.solution)
            f, lefts, rights = sheet_model.check(outcome.solution, "the solution")
            if self._options["WriteReports"]:
                zsolver_sheets.write_reports(doc, sheet_model, model, outcome, lefts, rights,
                                             status)
            self._result_value = f
            self._solution = tuple(outcome.solution)
            self._success = True
            done = True
            return status
        finally:
            if not done:
                sheet_model.restore()
            doc.enableAutomaticCalculation(was_auto)


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(ZSolver, IMPLEMENTATION_NAME, SERVICE_NAMES)

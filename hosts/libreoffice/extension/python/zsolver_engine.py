"""zsolver as a Calc Solver engine: a UNO component of the service
com.sun.star.sheet.Solver, which the Solver dialog lists under its
ComponentDescription.

The dialog (or a macro) sets Document, Objective, Variables, Constraints and
Maximize, and the options through XPropertySet, calls solve(), then reads
Success, ResultValue, Solution and, on failure, StatusDescription. solve()
reads the model off the cells (zsolver_model) and hands it to the library
through ctypes (zsolver_lib); every variable cell gets its old content back
and the probes leave no undo step. Writing the solution is the dialog's
(as with Calc's own engines), and one undo step holds its writes
(PendingStep). The report sheets (zsolver_sheets) are written on request,
by a menu command, into the active document.
"""
import math
import traceback

import uno
import unohelper
from com.sun.star.beans import XPropertySet, XPropertySetInfo, UnknownPropertyException
from com.sun.star.lang import XServiceInfo, XSingleComponentFactory, IllegalArgumentException
from com.sun.star.sheet import XSolver, XSolverDescription
from com.sun.star.awt import XCallback
from com.sun.star.document import XUndoManagerListener
from com.sun.star.task import XJob, XJobExecutor

import zsolver_analysis as za
import zsolver_lib as zl
import zsolver_model as zm
import zsolver_sheets

IMPLEMENTATION_NAME = "org.zsolver.comp.Calc.ZSolver"
SERVICE_NAMES = ("com.sun.star.sheet.Solver",)
# The command behind Tools > Add-Ons > "zsolver: Reports of the Last Solve".
REPORTS_NAME = "org.zsolver.comp.Calc.ZSolverReports"
# The job that keeps Calc's own engine the default (Jobs.xcu).
STARTUP_NAME = "org.zsolver.comp.Calc.ZSolverStartup"
DESCRIPTION = "zsolver Linear Solver"

# The options the dialog shows. Only booleans and doubles: the dialog lists
# only options whose value is a boolean, a 32-bit integer or a double, and a
# whole number from Python crosses as the smallest integer type that holds
# it (8 bits for 100), so it would not be listed; nor can a Python component
# hand out an explicit 32-bit value (pyuno refuses a uno.Any as a return
# value). The time limit is named Timeout, the name Calc's progress window
# looks for; that window reads it only as a 32-bit integer, so it shows no
# limit for this engine. There is no subproblem limit by default: the time
# limit bounds a search.
# Values are checked when the solve starts, so that a value out of range
# gets a message (the dialog drops an option whose setPropertyValue raises,
# without a word).
#   name: (type, default, description, check)
OPTIONS = {
    "NonNegative": ("boolean", False, "Assume variables as non-negative", None),
    "Integer": ("boolean", False, "Assume variables as integer", None),
    "Timeout": ("double", 100.0, "Solving time limit (seconds, 0: none)", "count"),
    "IterationLimit": ("double", 0.0, "Iteration limit (simplex passes, 0: none)", "count"),
    "SubproblemLimit": ("double", 0.0,
                        "Branch-and-bound subproblem limit (0: none)", "count"),
    "RevisedEngine": ("boolean", True,
                      "Revised simplex engine (off: tableau; integer models: always tableau)",
                      None),
    "IntegerTolerance": ("double", 0.0,
                         "Relative integer optimality gap (0: exact optimum, 0.01 = 1%)",
                         "fraction"),
}

def option_problem(values):
    """The message for the first option whose value cannot be used, or None."""
    for name, (_, _, description, check) in OPTIONS.items():
        if check is None:
            continue
        value = values[name]
        if check == "fraction":
            ok = math.isfinite(value) and 0 <= value < 1
            rule = "at least 0 and below 1 (0.01 is 1 %)"
        else:
            ok = not math.isnan(value) and value >= 0
            rule = "0 or more"
        if not ok:
            return ('The option "%s" must be %s; it is %.10g. Nothing was solved.'
                    % (description, rule, value))
    return None


def percent(ratio):
    return "%.3g %%" % (ratio * 100.0)


_library = None


def library():
    global _library
    if _library is None:
        _library = zl.Library()
    return _library


def stopped_with_incumbent(outcome):
    """A limit stopped the integer search after it had found an integer
    solution: that solution is the answer, not proven optimal."""
    return outcome.result in zl.LIMITS and outcome.has_incumbent


def best_found_text(outcome, why):
    """The status of a stopped search's incumbent: best found, not proven
    optimal, and by how much the optimum may still be better."""
    return ("Best solution found, not proven optimal: %s. The optimum may be better "
            "by up to %s (best bound %s, gap %s)."
            % (why, "%.10g" % abs(outcome.bound - outcome.incumbent_value),
               "%.10g" % outcome.bound, percent(outcome.gap)))


def status_text(outcome, model, tolerance=0.0):
    """The result in words, for StatusDescription."""
    r = outcome.result
    gap_stopped = (r in zl.SOLVED and outcome.searched and outcome.has_incumbent
                   and outcome.gap is not None and outcome.gap > 0)
    if gap_stopped:
        return ("Solved: the solution is optimal within %s of the best bound "
                "(gap tolerance %s)." % (percent(outcome.gap), percent(tolerance)))
    if stopped_with_incumbent(outcome):
        why = {zl.ITERATION_LIMIT: "the iteration limit stopped the search",
               zl.TIME_LIMIT: "the time limit stopped the search after %.1f seconds"
                              % outcome.seconds,
               zl.SUBPROBLEM_LIMIT: "the subproblem limit stopped the search"}[r]
        return best_found_text(outcome, "%s (%s)"
                               % (why, za.plural(outcome.subproblems, "subproblem")))
    text = _plain_status(outcome, model)
    if r in zl.LIMITS and (model.integers or model.binaries):
        text += (" No integer solution was found (%s)."
                 % za.plural(outcome.subproblems, "subproblem"))
    return text


def _plain_status(outcome, model):
    r = outcome.result
    if r == zl.OPTIMAL:
        return "Solved: the solution is optimal."
    if r == zl.OPTIMAL_ALTERNATIVE:
        # Result 2 alone is no evidence of a tie (the column of no cost may
        # be one that cannot move the solution): only a checked one is
        # reported.
        if outcome.alternatives:
            return ("Solved: the solution is optimal; other solutions reach the same "
                    "objective value.")
        return "Solved: the solution is optimal."
    if r == zl.INFEASIBLE:
        if (model.integers or model.binaries) and outcome.subproblems > 0:
            return ("Infeasible: no solution satisfies all constraints and integer conditions "
                    "(%s searched)." % za.plural(outcome.subproblems, "subproblem"))
        return "Infeasible: no solution satisfies all constraints."
    if r == zl.UNBOUNDED:
        return "Unbounded: the objective can be improved without limit."
    if r == zl.ITERATION_LIMIT:
        return ("Iteration limit reached after %s: the solve stopped before "
                "the end." % za.plural(outcome.iterations, "iteration"))
    if r == zl.TIME_LIMIT:
        return ("Time limit reached after %.1f seconds: the solve stopped before the end."
                % outcome.seconds)
    if r == zl.SUBPROBLEM_LIMIT:
        return ("Subproblem limit reached after %s: the search stopped before "
                "the end." % za.plural(outcome.subproblems, "subproblem"))
    if r == zl.INVALID_MODEL:
        return "Refused model: the library did not accept the model's dimensions."
    if r == zl.OUT_OF_MEMORY:
        return "Out of memory: the model is too large for this engine."
    if r == zl.BOUNDS_CONFLICT:
        return "Refused model: a variable's lower bound exceeds its upper bound."
    if r == zl.BINARY_BOUNDS_CONFLICT:
        return "Refused model: a binary variable's bounds leave neither 0 nor 1."
    if r == zl.FAILED and outcome.failure_reason:
        return "Failed: the solve stopped with result 9 (Failed): %s." % outcome.failure_reason
    return "Failed: the solve stopped with result %d (%s)." % (r, zl.RESULT_NAMES.get(r, "unknown"))


def options_for_library(values):
    return zl.Options(
        non_negative=bool(values["NonNegative"]),
        max_iterations=zl.whole_count(values["IterationLimit"]),
        max_subproblems=zl.whole_count(values["SubproblemLimit"]),
        time_limit_seconds=zl.whole_count(values["Timeout"]),
        integer_tolerance=float(values["IntegerTolerance"]),
        revised_engine=bool(values["RevisedEngine"]))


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
        kind = option[0]
        if kind == "boolean":
            if not isinstance(value, bool):
                raise IllegalArgumentException("%s takes a boolean" % name, self, 1)
        else:
            if isinstance(value, bool) or not isinstance(value, (int, float)):
                raise IllegalArgumentException("%s takes a number" % name, self, 1)
            # Kept as given: solve() refuses a value out of range with a
            # message (option_problem).
            value = float(value)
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
        problem = option_problem(self._options)
        if problem:
            return problem
        close_pending_step()
        sheet_model = zm.SheetModel(self.Document, self.Objective, self.Variables,
                                    self.Constraints, bool(self._options["Integer"]))
        doc = self.Document
        # The probes write the variable cells; every cell gets its content
        # back, and the probes' undo steps are taken back off the stack, so
        # the solve itself leaves no trace in the document. (Locking the undo
        # manager does not hold: Calc unlocks it at the first cell write.)
        undo = doc.getUndoManager() if hasattr(doc, "getUndoManager") else None
        steps = len(undo.getAllUndoActionTitles()) if undo is not None else 0
        if undo is not None:
            undo.enterUndoContext("Solve")
        try:
            status = self._solve_in(doc, sheet_model)
        finally:
            if undo is not None:
                undo.leaveUndoContext()
                if len(undo.getAllUndoActionTitles()) > steps:
                    undo.undo()
                    undo.clearRedo()
        if self._success and stopped_with_incumbent(self.last_outcome):
            # The dialog shows any success as "Solving successfully finished"
            # and never shows StatusDescription then; only a box of the
            # engine's own, before the dialog's, tells the user that the
            # answer is unproven. (A failure would lose the solution: the
            # dialog restores the cells after one.) Shown before the undo
            # step opens: the box's own event loop must not close it.
            show_message(self.ctx, "The answer is not proven optimal.\n\n" + status,
                         "WARNINGBOX")
        if self._success and undo is not None:
            open_pending_step(self.ctx, undo, len(self._solution))
        return status

    def _solve_in(self, doc, sheet_model):
        was_auto = doc.isAutomaticCalculationEnabled()
        sheet_model.save()
        try:
            doc.enableAutomaticCalculation(True)
            model = sheet_model.probe()
            model.maximize = bool(self.Maximize)
            options = options_for_library(self._options)
            outcome = library().solve(model, options, reports=True)
            if stopped_with_incumbent(outcome):
                # The best integer solution found is the answer to keep.
                outcome.solution = list(outcome.incumbent)
                outcome.objective = outcome.incumbent_value
            # -0.0 (a negated zero of a minimisation) would read "-0" in a cell.
            outcome.solution = [v + 0.0 for v in outcome.solution]
            self.last_outcome = outcome
            status = status_text(outcome, model,
                                 float(self._options["IntegerTolerance"]))
            if outcome.result not in zl.SOLVED and not stopped_with_incumbent(outcome):
                return status
            # The solution in the cells only to check it and read the rows'
            # sides there: the caller (the Solver dialog) writes it.
            sheet_model.set_variables(outcome.solution)
            f, lefts, rights = sheet_model.check(outcome.solution, "the solution")
            remember_solve(dict(doc=doc, sheet_model=sheet_model, model=model,
                                options=options, outcome=outcome, lefts=lefts,
                                rights=rights, status=status))
            self._result_value = f
            self._solution = tuple(outcome.solution)
            self._success = True
            return status
        finally:
            sheet_model.restore()
            doc.enableAutomaticCalculation(was_auto)


class PendingStep(unohelper.Base, XUndoManagerListener, XCallback):
    """The undo step of a solve's solution. The Solver dialog writes the
    solution cell by cell after solve() returns, each write an undo step of
    its own (Calc keeps 100), so this holds an undo context open from the
    end of the solve until as many cells have been written as the solution
    has values: one Ctrl+Z then undoes the solve whatever its size. A caller
    that writes nothing at once (a macro reading Solution) gets the context
    closed at the next idle moment of the office's main loop, which comes
    only after the dialog's writes, as those follow the solve on that
    thread without a break; so does the next solve."""

    def __init__(self, undo, writes):
        self.undo, self.writes, self.seen, self.is_open = undo, writes, 0, True
        undo.addUndoManagerListener(self)
        undo.enterUndoContext("Solve")

    def close(self):
        global pending_step
        if pending_step is self:
            pending_step = None
        if not self.is_open:
            return
        self.is_open = False
        try:
            self.undo.removeUndoManagerListener(self)
            self.undo.leaveUndoContext()
        except Exception:  # the document was closed meanwhile
            pass

    # XUndoManagerListener
    def undoActionAdded(self, event):
        if self.is_open and event.UndoContextDepth >= 1:
            self.seen += 1
            if self.seen >= self.writes:
                self.close()

    def actionUndone(self, event):
        self.close()

    def actionRedone(self, event):
        self.close()

    def allActionsCleared(self, event):
        pass

    def redoActionsCleared(self, event):
        pass

    def resetAll(self, event):
        self.close()

    def enteredContext(self, event):
        pass

    def enteredHiddenContext(self, event):
        pass

    def leftContext(self, event):
        pass

    def leftHiddenContext(self, event):
        pass

    def cancelledContext(self, event):
        pass

    def disposing(self, event):
        self.is_open = False

    # XCallback: the main loop's next idle moment.
    def notify(self, data):
        if self.seen == 0:
            self.close()


pending_step = None


def close_pending_step():
    if pending_step is not None:
        pending_step.close()


def open_pending_step(ctx, undo, writes):
    global pending_step
    close_pending_step()
    if writes == 0:
        return
    pending_step = PendingStep(undo, writes)
    try:
        ctx.ServiceManager.createInstanceWithContext(
            "com.sun.star.awt.AsyncCallback", ctx).addCallback(pending_step, None)
    except Exception:  # no main loop to wait for: close it now
        traceback.print_exc()
        pending_step.close()


# The last successful solve of each open document, for the report command:
# the Solver dialog asks its user whether to keep the solution after the
# engine has returned, and tells the engine nothing, so the reports are
# written only on request and only while the variable cells still hold the
# solution.
last_solves = []


def remember_solve(solve):
    global last_solves
    kept = []
    for other in last_solves:
        try:
            if other["doc"] is solve["doc"] or other["doc"] == solve["doc"]:
                continue
            other["doc"].getURL()  # raises once the document is closed
        except Exception:
            continue
        kept.append(other)
    last_solves = kept + [solve]


def solve_of(doc):
    for solve in reversed(last_solves):
        if solve["doc"] == doc:
            return solve
    return None


def document_title(doc):
    try:
        return doc.getCurrentController().getFrame().getTitle()
    except Exception:
        return doc.getURL() or "the document"


def write_last_reports(doc):
    """Writes the report sheets of the active document's last successful
    solve into that document, if the user kept its solution, as one undo
    step. Returns a message for the user that says where they went."""
    solve = solve_of(doc) if doc is not None else None
    if solve is None:
        return "zsolver has no successful solve of this document to report on."
    sm, outcome = solve["sheet_model"], solve["outcome"]
    try:
        kept = sm.holds(outcome.solution)
    except Exception:  # the cells are gone
        return "The cells of the last zsolver solve of this document are gone."
    if not kept:
        return ("The variable cells no longer hold the solution of the last zsolver "
                "solve of this document (it was not kept, or the cells changed since): "
                "no reports were written.")
    undo = doc.getUndoManager()
    undo.enterUndoContext("zsolver reports")
    try:
        names = zsolver_sheets.write_reports(doc, sm, solve["model"], outcome, solve["lefts"],
                                             solve["rights"], solve["status"])
    finally:
        undo.leaveUndoContext()
    return ("zsolver wrote the reports into %s, on the sheets %s."
            % (document_title(doc), ", ".join('"%s"' % n for n in names)))


class ZSolverReports(unohelper.Base, XJobExecutor, XServiceInfo):
    """The menu command: writes the reports of the last solve, on request."""

    def __init__(self, ctx, *args):
        self.ctx = ctx
        self.message = ""

    def trigger(self, event):
        desktop = self.ctx.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", self.ctx)
        doc = desktop.getCurrentComponent()
        if doc is None or not hasattr(doc, "getSheets"):
            self.message = "zsolver writes its reports into a Calc document: make one active."
        else:
            self.message = write_last_reports(doc)
        show_message(self.ctx, self.message)

    def getImplementationName(self):
        return REPORTS_NAME

    def supportsService(self, name):
        return name == REPORTS_NAME

    def getSupportedServiceNames(self):
        return (REPORTS_NAME,)


def show_message(ctx, text, kind="INFOBOX"):
    """A message box over the current document's window, when it is shown
    (a hidden or headless office gets none)."""
    try:
        desktop = ctx.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", ctx)
        frame = desktop.getCurrentFrame()
        window = frame.getContainerWindow() if frame is not None else None
        if window is None or not window.isVisible():
            return
        box = window.getToolkit().createMessageBox(
            window, uno.Enum("com.sun.star.awt.MessageBoxType", kind), 1,
            "zsolver", text)
        box.execute()
    except Exception:
        traceback.print_exc()


class ZSolverFactory(unohelper.Base, XSingleComponentFactory, XServiceInfo):
    """The engine's factory as ZSolverStartup hands it to the service
    manager."""

    def createInstanceWithContext(self, ctx):
        return ZSolver(ctx)

    def createInstanceWithArgumentsAndContext(self, args, ctx):
        return ZSolver(ctx, *args)

    def getImplementationName(self):
        return IMPLEMENTATION_NAME

    def supportsService(self, name):
        return name in SERVICE_NAMES

    def getSupportedServiceNames(self):
        return SERVICE_NAMES


def put_after_calcs_engines(ctx):
    """The service manager lists the implementations of a service in the
    order it learnt them, and answers a request for the service with the
    first: at a start of the office it has learnt the installed extensions'
    before its own, so this engine would be the one the Solver dialog
    preselects and the one createInstance("com.sun.star.sheet.Solver")
    gives. Taken out and handed back as a factory, it is learnt last.
    Returns whether it moved."""
    smgr = ctx.ServiceManager
    names = []
    found = smgr.createContentEnumeration(SERVICE_NAMES[0])
    while found.hasMoreElements():
        names.append(found.nextElement().getImplementationName())
    if IMPLEMENTATION_NAME not in names or names[-1] == IMPLEMENTATION_NAME:
        return False
    smgr.remove(IMPLEMENTATION_NAME)
    smgr.insert(ZSolverFactory())
    return True


class ZSolverStartup(unohelper.Base, XJob, XServiceInfo):
    """The job run at every start of the office (Jobs.xcu, OnStartApp)."""

    def __init__(self, ctx, *args):
        self.ctx = ctx

    def execute(self, args):
        try:
            put_after_calcs_engines(self.ctx)
        except Exception:
            traceback.print_exc()
        return None

    def getImplementationName(self):
        return STARTUP_NAME

    def supportsService(self, name):
        return name == STARTUP_NAME

    def getSupportedServiceNames(self):
        return (STARTUP_NAME,)


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(ZSolver, IMPLEMENTATION_NAME, SERVICE_NAMES)
g_ImplementationHelper.addImplementation(ZSolverReports, REPORTS_NAME, (REPORTS_NAME,))
g_ImplementationHelper.addImplementation(ZSolverStartup, STARTUP_NAME, (STARTUP_NAME,))

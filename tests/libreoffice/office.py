"""A private headless LibreOffice for the tests: its own profile in a
temporary folder, a named pipe of its own, its own process group, and a kill
that always runs (close(), at exit, and by the watchdog). The folder also
holds the file pgid with the process group's id."""
import atexit
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

import uno
import unohelper
from com.sun.star.beans import PropertyValue
from com.sun.star.task import XInteractionHandler
from com.sun.star.ucb import XCommandEnvironment, XProgressHandler

SOFFICE = os.environ.get("ZSOLVER_SOFFICE", "/usr/lib/libreoffice/program/soffice")


def props(**values):
    out = []
    for name, value in values.items():
        p = PropertyValue()
        p.Name, p.Value = name, value
        out.append(p)
    return tuple(out)


class _Approve(unohelper.Base, XInteractionHandler):
    """Answers the extension manager's questions with "approve", as a user
    clicking OK would. (The request itself cannot be read here: this pyuno
    fails to convert the exceptions it carries.)"""

    def handle(self, request):
        approve = uno.getTypeByName("com.sun.star.task.XInteractionApprove")
        for c in request.getContinuations():
            if c.queryInterface(approve):
                c.select()
                return


class _Silent(unohelper.Base, XProgressHandler):
    def push(self, status):
        pass

    def update(self, status):
        pass

    def pop(self):
        pass


class _Environment(unohelper.Base, XCommandEnvironment):
    def getInteractionHandler(self):
        return _Approve()

    def getProgressHandler(self):
        return _Silent()


class Office:
    def __init__(self, start_timeout=90):
        self.dir = tempfile.mkdtemp(prefix="zsolver-lo-")
        self.log = open(os.path.join(self.dir, "soffice.log"), "wb")
        self._start(start_timeout)
        atexit.register(self.kill)

    def restart(self, start_timeout=90):
        """Ends the office and starts it again on the same profile, as a user
        does when LibreOffice asks for a restart after an installation."""
        self.disarm()
        try:
            self.desktop.terminate()
            self.proc.wait(timeout=30)
        except Exception:
            pass
        self.kill()
        self._start(start_timeout)

    def _start(self, start_timeout):
        self.pipe = "zsolver_test_%d_%d" % (os.getpid(), int(time.time() * 1000) % 100000)
        self.proc = subprocess.Popen(
            [SOFFICE, "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
             "--nolockcheck", "-env:UserInstallation=" + uno.systemPathToFileUrl(
                 os.path.join(self.dir, "profile")),
             "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
            start_new_session=True)
        # The process group, for a caller that must clean up after a run that
        # was killed before close() could run.
        with open(os.path.join(self.dir, "pgid"), "w") as f:
            f.write("%d\n" % self.proc.pid)
        self._watchdog = None
        self._killed = False
        try:
            self.ctx = self._connect(start_timeout)
            self.smgr = self.ctx.ServiceManager
            self.desktop = self.create("com.sun.star.frame.Desktop")
        except BaseException:
            self.kill()
            raise

    def _connect(self, timeout):
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        url = "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe
        deadline = time.monotonic() + timeout
        while True:
            if self.proc.poll() is not None:
                raise RuntimeError("soffice ended with %s before accepting" % self.proc.returncode)
            try:
                return resolver.resolve(url)
            except Exception:
                if time.monotonic() > deadline:
                    raise RuntimeError("soffice did not accept within %d s" % timeout)
                time.sleep(0.2)

    def create(self, name):
        return self.smgr.createInstanceWithContext(name, self.ctx)

    def singleton(self, name):
        return self.ctx.getValueByName("/singletons/" + name)

    def install_extension(self, path):
        """Adds the .oxt for this profile's user, as Tools > Extension Manager
        does."""
        manager = self.singleton("com.sun.star.deployment.ExtensionManager")
        return manager.addExtension(uno.systemPathToFileUrl(os.path.abspath(path)), (),
                                    "user", None, _Environment())

    def new_calc(self):
        return self.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                                 props(Hidden=True))

    def load(self, path):
        return self.desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_blank", 0,
                                                 props(Hidden=True))

    def arm(self, seconds):
        """Kills the office unless disarm() follows within the given time, so
        that a hanging call fails the test instead of stalling the run."""
        self.disarm()
        self._watchdog = threading.Timer(seconds, self.kill)
        self._watchdog.daemon = True
        self._watchdog.start()

    def disarm(self):
        if self._watchdog is not None:
            self._watchdog.cancel()
            self._watchdog = None

    def alive(self):
        return not self._killed and self.proc.poll() is None

    def kill(self):
        """Ends the whole process group: soffice, oosplash and soffice.bin.
        Once only: afterwards the group's id may belong to someone else."""
        if self._killed:
            return
        self._killed = True
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(timeout=5)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass

    def close(self):
        self.disarm()
        try:
            if self.alive():
                self.arm(15)
                self.desktop.terminate()
        except Exception:
            pass
        self.disarm()
        self.kill()
        self.log.close()
        if not os.environ.get("ZSOLVER_KEEP_PROFILE"):
            shutil.rmtree(self.dir, ignore_errors=True)

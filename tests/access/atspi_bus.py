"""A private accessibility desktop for the tests: a session bus of its own
(dbus-daemon --session), the accessibility bus and registry on it
(at-spi-bus-launcher, at-spi2-registryd) with the desktop's accessibility
switch on, and the program started on it.

Nothing of the machine's own session is touched: the environment variables
that name buses are replaced before anything connects.
"""
import os
import shutil
import subprocess
import tempfile
import time

LAUNCHER_PATHS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]


class Deadline:
    def __init__(self, seconds):
        self.end = time.monotonic() + seconds

    def left(self):
        return self.end - time.monotonic()

    def wait(self, what, test, step=0.05):
        """Waits until test() is true (returns its value) or fails with `what`."""
        while True:
            value = test()
            if value:
                return value
            if self.left() <= 0:
                raise AssertionError("timed out waiting for " + what)
            time.sleep(step)


def _launcher():
    for p in LAUNCHER_PATHS:
        if os.path.exists(p):
            return p
    raise RuntimeError("at-spi-bus-launcher not found (Debian at-spi2-core)")


class PrivateDesktop:
    def __init__(self):
        self.tmp = tempfile.mkdtemp(prefix="oxa-atspi-")
        self.procs = []
        for var in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ.pop(var, None)
        os.environ["XDG_RUNTIME_DIR"] = self.tmp
        os.environ["GSETTINGS_BACKEND"] = "memory"
        os.environ["NO_AT_BRIDGE"] = "1"  # the test's own toolkit stays off the bus
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                  stdout=subprocess.PIPE, text=True)
        self.procs.append(daemon)
        address = daemon.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon gave no address")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        self.procs.append(subprocess.Popen([_launcher(), "--launch-immediately"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        Deadline(20).wait("the accessibility bus", self._bus_up, 0.1)
        self.set_switch(True)

    def _bus_up(self):
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.a11y.Bus.GetAddress"], capture_output=True, text=True)
        return r.returncode == 0

    def set_switch(self, on):
        """The desktop's accessibility switch (org.a11y.Status IsEnabled)."""
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:" + ("true" if on else "false")], check=True, capture_output=True)

    def start(self, args, **kw):
        p = subprocess.Popen(args, **kw)
        self.procs.append(p)
        return p

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

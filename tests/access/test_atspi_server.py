"""The program against oxa-sim, driven as a screen reader's user would:
START, the login form's fields found by their labels and typed into, the
connect button pressed through its action; then a switch found by its row's
name is toggled through its action and the change is seen on the wire
(oxa-sim's log), a value oxa-sim pushes arrives as a state event, and a
notice it sends opens as an alert.
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_bus import Deadline, PrivateDesktop  # noqa: E402
import test_atspi_demo as common  # noqa: E402

PROGRAM = os.environ.get("OXA_PROGRAM", "")
SIM = os.environ.get("OXA_SIM", "")
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e")
desktop = None
sim = None
sim_log = None


def setUpModule():
    global desktop, sim, sim_log, app, pyatspi
    desktop = PrivateDesktop()
    common.desktop = desktop
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import GLib
    import pyatspi as _pyatspi
    pyatspi = common.pyatspi = _pyatspi
    common.GLib = GLib
    common.shot_dir = desktop.tmp
    sim_log = os.path.join(desktop.tmp, "sim.log")
    sim = desktop.start([SIM, "--port", "0", "--users", os.path.join(DATA, "users.txt"),
                         "--interface", os.path.join(DATA, "home.xml"), "--log", sim_log],
                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)

    def listening():
        # "listening ADDR:PORT", the first line of its log.
        try:
            with open(sim_log, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if "listening " in line:
                        return line.strip().rsplit(":", 1)[1]
        except OSError:
            return None
        return None
    port = Deadline(30).wait("oxa-sim listening", listening, 0.05)
    cfg = os.path.join(desktop.tmp, "config")
    os.makedirs(cfg)
    desktop.start([PROGRAM, "--config-dir", cfg, "--size", "320x480"])
    app = Deadline(60).wait("the program in the registry", common.find_app, 0.2)
    common.app = app
    login(port)


def tearDownModule():
    if desktop:
        desktop.close()


def type_text(text):
    subprocess.run(["xdotool", "search", "--name", "oxa remote", "windowfocus", "--sync", "type", "--delay", "20",
                    text], check=True, capture_output=True, timeout=30)


def login(port):
    find, wait = common.find, common.wait
    start = wait("START", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "START"))
    start.queryAction().doAction(0)
    form = wait("the login form", lambda: find(app, pyatspi.ROLE_DIALOG, "LOGIN"))
    for label, text in (("OXA ip address", "127.0.0.1:" + port), ("user", "alice"), ("password", "wonderland")):
        role = pyatspi.ROLE_PASSWORD_TEXT if label == "password" else pyatspi.ROLE_ENTRY
        field = wait(label, lambda: find(form, role, label))
        field.queryComponent().grabFocus()
        wait(label + " focused", lambda: common.has(field, pyatspi.STATE_FOCUSED))
        type_text(text)
        if role == pyatspi.ROLE_ENTRY:
            wait(label + " typed", lambda: field.queryText().getText(0, -1) == text)
    find(form, pyatspi.ROLE_PUSH_BUTTON, "connect").queryAction().doAction(0)
    wait("the server's menu", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Lights"), 60)


def log_has(text):
    try:
        with open(sim_log, encoding="utf-8", errors="replace") as f:
            return text in f.read()
    except OSError:
        return False


class Wire(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        find, wait = common.find, common.wait
        find(app, pyatspi.ROLE_PUSH_BUTTON, "Lights").queryAction().doAction(0)
        cls.window = wait("the Lights window", lambda: find(app, pyatspi.ROLE_PANEL, "Lights"))

    def test_1_switch_toggled_through_its_action_goes_on_the_wire(self):
        hall = common.wait("the Hall switch", lambda: common.find(self.window, pyatspi.ROLE_TOGGLE_BUTTON, "Hall"))
        self.assertFalse(common.has(hall, pyatspi.STATE_CHECKED))
        self.assertTrue(hall.queryAction().doAction(0))
        common.wait("the change on the wire", lambda: log_has("sid=5 value=01"))
        common.wait("the switch checked", lambda: common.has(hall, pyatspi.STATE_CHECKED))

    def test_2_value_pushed_by_the_server_arrives_as_an_event(self):
        kitchen = common.wait("the Kitchen switch",
                              lambda: common.find(self.window, pyatspi.ROLE_TOGGLE_BUTTON, "Kitchen"))
        self.assertFalse(common.has(kitchen, pyatspi.STATE_CHECKED))
        events = common.Events("object:state-changed:checked")
        try:
            sim.stdin.write("set 6 01\n")
            sim.stdin.flush()
            got = events.wait_for("the pushed value's event", lambda e: e[1].name == "Kitchen" and e[2] == 1)
        finally:
            events.close()
        self.assertTrue(common.has(got[1], pyatspi.STATE_CHECKED))

    def test_3_a_notice_is_announced_as_an_alert(self):
        events = common.Events("window:create")
        try:
            sim.stdin.write("info 1 The garage door is open\n")
            sim.stdin.flush()
            got = events.wait_for("the notice's window", lambda e: e[1].getRole() == pyatspi.ROLE_ALERT)
        finally:
            events.close()
        self.assertIn("The garage door is open", got[1].description)


if __name__ == "__main__":
    unittest.main(verbosity=2)

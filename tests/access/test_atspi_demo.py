"""The program as a screen reader meets it: a private accessibility bus and
registry, the program started on it, driven through pyatspi.

From the welcome window DEMO is pressed through its action and the demo's
menu shows; in the demo's first window a switch is found by its row's name,
read and toggled, and the picture changes where its extents say it is; a
dimmer is set through the Value interface; Tab moves the accessible focus;
a value the demo's home pushes arrives as an event.
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_bus import Deadline, PrivateDesktop  # noqa: E402

PROGRAM = os.environ.get("OXA_PROGRAM", "")
desktop = None


def setUpModule():
    global desktop, pyatspi, GLib, app, shot_dir
    desktop = PrivateDesktop()
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import GLib as _GLib
    import pyatspi as _pyatspi
    pyatspi, GLib = _pyatspi, _GLib
    cfg = os.path.join(desktop.tmp, "config")
    os.makedirs(cfg)
    shot_dir = desktop.tmp
    desktop.start([PROGRAM, "--config-dir", cfg, "--size", "320x480"])
    app = Deadline(60).wait("the program in the registry", find_app, 0.2)


def tearDownModule():
    if desktop:
        desktop.close()


def find_app():
    desk = pyatspi.Registry.getDesktop(0)
    for i in range(desk.childCount):
        a = desk.getChildAtIndex(i)
        if a is not None and a.name == "oxa remote":
            return a
    return None


def find(node, role, name=None):
    """The first node (depth first) of that role and name under node."""
    if node is None:
        return None
    try:
        if node.getRole() == role and (name is None or node.name == name):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), role, name)
            if found is not None:
                return found
    except Exception:  # a node gone while walking: not found this time
        return None
    return None


def pump():
    ctx = GLib.MainContext.default()
    while ctx.iteration(False):
        pass


def wait(what, test, seconds=30):
    def step():
        pump()
        return test()
    return Deadline(seconds).wait(what, step, 0.05)


def has(node, state):
    return node.getState().contains(state)


def screenshot(name):
    """The whole X screen, as PIL image."""
    from PIL import Image
    path = os.path.join(shot_dir, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=True, capture_output=True)
    return Image.open(path).convert("RGB")


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.x + e.width, e.y + e.height)


def changed_fraction(a, b, box):
    """The share of pixels in box that differ between two screenshots."""
    ca, cb = a.crop(box), b.crop(box)
    pa, pb = ca.load(), cb.load()
    w, h = ca.size
    diff = sum(1 for y in range(h) for x in range(w)
               if max(abs(p - q) for p, q in zip(pa[x, y], pb[x, y])) > 24)
    return diff / float(max(1, w * h))


class Events:
    """The events of some types that arrive while it is registered."""

    def __init__(self, *types):
        self.seen = []
        self.types = types
        for t in types:
            pyatspi.Registry.registerEventListener(self.on_event, t)

    def on_event(self, e):
        self.seen.append((e.type, e.source, e.detail1, e.any_data))

    def close(self):
        for t in self.types:
            pyatspi.Registry.deregisterEventListener(self.on_event, *([t]))

    def wait_for(self, what, test, seconds=30):
        return wait(what, lambda: next((e for e in self.seen if test(e)), None), seconds)


class T1Welcome(unittest.TestCase):
    def test_demo_pressed_through_its_action_opens_the_menu(self):
        welcome = wait("the welcome window", lambda: find(app, pyatspi.ROLE_PANEL, "Welcome"))
        demo = find(welcome, pyatspi.ROLE_PUSH_BUTTON, "DEMO")
        self.assertIsNotNone(demo)
        self.assertTrue(has(demo, pyatspi.STATE_SHOWING))
        self.assertEqual(demo.queryAction().nActions, 1)
        frame = find(app, pyatspi.ROLE_FRAME)
        box = extents(welcome)
        self.assertGreater(box[2] - box[0], 100)
        button = extents(demo)
        before = screenshot("welcome")
        events = Events("window:create")
        try:
            self.assertTrue(demo.queryAction().doAction(0))
            menu = wait("the demo's menu", lambda: find(frame, pyatspi.ROLE_PANEL, "Menu"))
            self.assertIsNotNone(find(menu, pyatspi.ROLE_PUSH_BUTTON, "Rooms"))
            events.wait_for("the menu's window:create", lambda e: e[1].name == "Menu")
        finally:
            events.close()
        # The frame shows the menu where the welcome window was.
        def menu_shown():
            now = screenshot("menu")
            return changed_fraction(before, now, button) > 0.1 and changed_fraction(before, now, box) > 0.03
        wait("a frame with the menu", menu_shown)
        self.assertIsNone(find(app, pyatspi.ROLE_PANEL, "Welcome"))


class T2Window(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        menu = wait("the menu", lambda: find(app, pyatspi.ROLE_PANEL, "Menu"))
        find(menu, pyatspi.ROLE_PUSH_BUTTON, "Rooms").queryAction().doAction(0)
        rooms = wait("the Rooms submenu", lambda: find(app, pyatspi.ROLE_PANEL, "Rooms"))
        living = wait("Living room", lambda: find(rooms, pyatspi.ROLE_PUSH_BUTTON, "Living room"))
        living.queryAction().doAction(0)
        cls.window = wait("the Living room window", lambda: find(app, pyatspi.ROLE_PANEL, "Living room"))

    def test_1_switch_found_by_its_row_reads_and_toggles(self):
        light = wait("the Ceiling light switch",
                     lambda: find(self.window, pyatspi.ROLE_TOGGLE_BUTTON, "Ceiling light"))
        wait("the switch on screen", lambda: has(light, pyatspi.STATE_SHOWING))
        self.assertTrue(has(light, pyatspi.STATE_CHECKED))  # value="1" in the demo
        box = extents(light)
        self.assertGreater(box[2] - box[0], 10)
        before = screenshot("switch-on")
        events = Events("object:state-changed:checked")
        try:
            action = light.queryAction()
            self.assertEqual(action.getName(0), "toggle")
            self.assertTrue(action.doAction(0))
            events.wait_for("checked turning off", lambda e: e[1].name == "Ceiling light" and e[2] == 0)
        finally:
            events.close()
        self.assertFalse(has(light, pyatspi.STATE_CHECKED))
        # The picture changed inside the switch's extents.
        wait("the switch's picture to change",
             lambda: changed_fraction(before, screenshot("switch-off"), box) > 0.05)

    def test_2_dimmer_set_through_value(self):
        dimmer = wait("the Sofa dimmer", lambda: find(self.window, pyatspi.ROLE_SLIDER, "Sofa dimmer"))
        value = dimmer.queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue), (0.0, 100.0))
        self.assertAlmostEqual(value.currentValue, 40.0, delta=0.5)  # value="0.4" in the demo
        events = Events("object:property-change:accessible-value")
        try:
            value.currentValue = 75.0
            events.wait_for("the value's change", lambda e: e[1].name == "Sofa dimmer")
        finally:
            events.close()
        wait("the dimmer at 75", lambda: abs(dimmer.queryValue().currentValue - 75.0) < 0.5)

    def test_3_tab_moves_the_accessible_focus(self):
        events = Events("object:state-changed:focused")
        try:
            subprocess.run(["xdotool", "search", "--name", "oxa remote", "windowfocus", "--sync", "key", "Tab"],
                           check=True, capture_output=True, timeout=20)
            got = events.wait_for("a focus event", lambda e: e[2] == 1)
        finally:
            events.close()
        self.assertTrue(has(got[1], pyatspi.STATE_FOCUSED))
        self.assertTrue(has(got[1], pyatspi.STATE_FOCUSABLE))

    def test_0_value_pushed_by_the_home_arrives_as_an_event(self):
        # The demo's home moves the room's temperature toward its set point
        # every few seconds.
        temp = wait("the Temperature row", lambda: find(self.window, pyatspi.ROLE_LABEL, "Temperature"))
        first = temp.description
        events = Events("object:property-change:accessible-description")
        try:
            got = events.wait_for("the temperature's change",
                                  lambda e: e[1].name == "Temperature", seconds=40)
        finally:
            events.close()
        self.assertNotEqual(got[1].description, first)
        self.assertIn("\u00b0C", got[1].description)


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""Orca reads the program: Orca (Debian orca) runs on the private
accessibility desktop with its speech going through speech-dispatcher to a
file (the generic output module, whose command appends each text it is given
to the file; the dummy module plays a fixed recording and keeps no text), and a key that moves the program's focus makes Orca say the
focused control's name.
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_bus import Deadline, PrivateDesktop  # noqa: E402
import test_atspi_demo as common  # noqa: E402

PROGRAM = os.environ.get("OXA_PROGRAM", "")
MODULES = "/usr/lib/speech-dispatcher-modules"

SPEECHD_CONF = """CommunicationMethod "unix_socket"
SocketPath "{socket}"
AudioOutputMethod "alsa"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
LanguageDefaultModule "en" "file"
"""
FILE_CONF = """GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {spoken}"
GenericCmdDependency "printf"
AddVoice "en" "MALE1" "x"
DefaultVoice "x"
GenericLanguage "en" "en" "utf-8"
"""


def missing():
    for p in ("/usr/bin/orca", "/usr/bin/speech-dispatcher", MODULES + "/sd_generic"):
        if not os.path.exists(p):
            return p
    return None


@unittest.skipIf(missing(), "Orca or speech-dispatcher not installed")
class OrcaSmoke(unittest.TestCase):
    def setUp(self):
        self.desktop = PrivateDesktop()
        self.addCleanup(self.desktop.close)
        common.desktop = self.desktop
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import GLib
        import pyatspi
        common.pyatspi, common.GLib = pyatspi, GLib
        tmp = self.desktop.tmp
        self.spoken = os.path.join(tmp, "spoken.txt")
        conf = os.path.join(tmp, "speechd")
        os.makedirs(os.path.join(conf, "modules"))
        socket = os.path.join(tmp, "speechd.sock")
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF.format(socket=socket))
        with open(os.path.join(conf, "modules", "file.conf"), "w") as f:
            f.write(FILE_CONF.format(spoken=self.spoken))
        # The generic module still opens a sound device: ALSA's null one.
        alsa = os.path.join(tmp, "asound.conf")
        with open(alsa, "w") as f:
            f.write("pcm.!default {\n  type null\n}\n")
        self.desktop.start(["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-m", MODULES, "-c", "unix_socket",
                            "-S", socket, "-L", tmp, "-P", os.path.join(tmp, "speechd.pid")],
                           env=dict(os.environ, ALSA_CONFIG_PATH=alsa),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        Deadline(20).wait("speech-dispatcher's socket", lambda: os.path.exists(socket), 0.05)
        cfg = os.path.join(tmp, "config")
        os.makedirs(cfg)
        self.desktop.start([PROGRAM, "--config-dir", cfg, "--size", "320x480", "--demo"])
        self.app = Deadline(60).wait("the program in the registry", common.find_app, 0.2)
        common.app = self.app
        home = os.path.join(tmp, "home")
        os.makedirs(home)
        env = dict(os.environ, HOME=home, SPEECHD_ADDRESS="unix_socket:" + socket)
        env.pop("NO_AT_BRIDGE", None)
        self.orca_log = os.path.join(tmp, "orca.log")
        self.desktop.start(["orca", "--replace", "--debug-file=" + self.orca_log], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def orca_up():
            desk = pyatspi.Registry.getDesktop(0)
            return any(desk.getChildAtIndex(i) is not None and desk.getChildAtIndex(i).name == "orca"
                       for i in range(desk.childCount))
        try:
            Deadline(60).wait("Orca in the registry", orca_up, 0.2)
        except AssertionError:
            with open(self.orca_log, errors="replace") as f:
                print(f.read()[-3000:])
            raise

    def said(self):
        try:
            with open(self.spoken, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def test_orca_says_the_focused_control(self):
        pyatspi = common.pyatspi
        common.wait("the demo's menu", lambda: common.find(self.app, pyatspi.ROLE_PUSH_BUTTON, "Rooms"), 60)
        # Orca speaks what gets the focus: the ring moves onto the menu's
        # icons one at a time.
        for _ in range(30):
            subprocess.run(["xdotool", "search", "--name", "oxa remote", "windowfocus", "--sync", "key", "Down"],
                           check=True, capture_output=True, timeout=20)
            try:
                common.wait("Orca saying an icon's name",
                            lambda: any(n in self.said() for n in ("Rooms", "Heating", "Scenes")), 2)
                break
            except AssertionError:
                continue
        self.assertTrue(any(n in self.said() for n in ("Rooms", "Heating", "Scenes")), self.said())
        print("Orca said:", self.said()[-200:].replace("\n", " | "))


if __name__ == "__main__":
    unittest.main(verbosity=2)

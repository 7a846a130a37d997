// Start-up: the program's folders, the window resource, and the real
// oxa-remote program under the X server of the test run (xvfb-run): it opens
// its 320 × 480 stage and draws it, quits with 0 when its window
// is closed, and refuses to start from a path too long for its buffers.
// (The backdrop colour itself is checked by the display loop's own tests.)
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/HXKeyring.h"
#include "app/LoginFile.h"
#include "app/RasterStage.h"
#include "platform/CredentialStoreFile.h"
#include "support/OxaSimProcess.h"
#include "model/SettingsFile.h"
#include "model/vglobe.h"
#include "support/FrameCapture.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "support/Waits.h"

namespace {

// A fresh folder under the build tree, removed with its content afterwards.
struct TempDir : TempFolder {
  TempDir() : TempFolder(OXA_BUILD_DIR, "startup-") {}
  const std::string& path() const { return Dir(); }
};

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- folders ---------------------------------------------------------------

TEST(StartupPathsTest, FoldersComeFromTheProgramPath) {
  TempDir t;
  ASSERT_FALSE(t.path().empty());
  ASSERT_EQ(mkdir((t.path() + "/bin").c_str(), 0755), 0);
  writeFile(t.path() + "/CMakeCache.txt", "");  // a build tree
  char real[PATH_MAX];
  ASSERT_NE(realpath(t.path().c_str(), real), nullptr);
  const std::string root = real;

  std::string error;
  const std::string prg = t.path() + "/bin/oxa-remote";
  ASSERT_TRUE(vglobe::SetPaths(prg.c_str(), &error)) << error;
  EXPECT_EQ(std::string(vglobe::gprg), prg);
  EXPECT_EQ(std::string(vglobe::gprgdir), root + "/bin/");
  EXPECT_EQ(std::string(vglobe::gwork), root + "/bin/") << "in a build tree settings go next to the program";
  EXPECT_EQ(std::string(vglobe::gdata), root + "/Resources/");

  // A relative path ("./oxa-remote") resolves against the current folder.
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  ASSERT_EQ(chdir((t.path() + "/bin").c_str()), 0);
  const bool ok = vglobe::SetPaths("./oxa-remote", &error);
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(std::string(vglobe::gprg), "./oxa-remote");
  EXPECT_EQ(std::string(vglobe::gdata), root + "/Resources/");

  // Found through the PATH (no "/"): the running executable's folder.
  ASSERT_TRUE(vglobe::SetPaths("oxa-remote", &error)) << error;
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  ASSERT_GT(n, 0);
  exe[n] = '\0';
  std::string exeDir(exe);
  exeDir = exeDir.substr(0, exeDir.rfind('/') + 1);
  EXPECT_EQ(std::string(vglobe::gprgdir), exeDir);
}

TEST(StartupPathsTest, PathsThatDoNotFitTheirBuffersAreRefused) {
  TempDir t;
  ASSERT_FALSE(t.path().empty());
  // A program folder that fits (255 bytes with its "/") while its resource
  // folder ("/Resources/" instead of "/bin/") does not.
  char real[PATH_MAX];
  ASSERT_NE(realpath(t.path().c_str(), real), nullptr);
  std::string dir = real;
  dir += "/" + std::string(250 - dir.size() - 5, 'd') + "/bin";
  ASSERT_EQ(dir.size(), 250u);
  ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);

  struct Case {
    std::string argv0;
    const char* what;
  } cases[] = {
      {std::string(300, 'x'), "the program path"},
      {dir + "/oxa", "the resource folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(vglobe::SetPaths(c.argv0.c_str(), &error));
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    EXPECT_EQ(vglobe::gprg[0], '\0') << "nothing half-filled";
    EXPECT_EQ(vglobe::gdata[0], '\0');
  }
}

// Where the program's folder cannot take the settings, they go to the user's
// configuration folder, made on demand.
TEST(StartupPathsTest, SettingsFallBackToTheUserConfigFolder) {
  TempDir t;
  ASSERT_FALSE(t.path().empty());
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  setenv("XDG_CONFIG_HOME", (t.path() + "/xdg").c_str(), 1);
  EXPECT_EQ(vglobe::WorkFolderFor("/no/such/folder/"), t.path() + "/xdg/oxa-remote/");
  struct stat st {};
  EXPECT_EQ(stat((t.path() + "/xdg/oxa-remote").c_str(), &st), 0);

  setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  setenv("HOME", t.path().c_str(), 1);
  EXPECT_EQ(vglobe::WorkFolderFor("/no/such/folder/"), t.path() + "/.config/oxa-remote/");

  // An installed program (no build tree around it) never writes next to
  // itself, even where it could (root): settings in the configuration folder,
  // the error log in the state folder, each made with its parents on demand.
  ASSERT_EQ(system(("mkdir -p '" + t.path() + "/usr/lib/oxa-remote/bin'").c_str()), 0);
  const std::string installed = t.path() + "/usr/lib/oxa-remote/bin/";
  setenv("XDG_CONFIG_HOME", (t.path() + "/cfg").c_str(), 1);
  setenv("XDG_STATE_HOME", (t.path() + "/home/.local/state").c_str(), 1);
  EXPECT_FALSE(vglobe::IsBuildTree(installed));
  EXPECT_EQ(vglobe::WorkFolderFor(installed), t.path() + "/cfg/oxa-remote/");
  EXPECT_EQ(vglobe::StateFolderFor(installed), t.path() + "/home/.local/state/oxa-remote/");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(vglobe::StateFolderFor(installed), t.path() + "/.local/state/oxa-remote/");
  // A build tree keeps both beside the program.
  writeFile(t.path() + "/usr/lib/oxa-remote/CMakeCache.txt", "");
  EXPECT_TRUE(vglobe::IsBuildTree(installed));
  EXPECT_EQ(vglobe::WorkFolderFor(installed), installed);
  EXPECT_EQ(vglobe::StateFolderFor(installed), installed);

  if (oldXdg) {
    setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  if (oldHome) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

// ---- window resource -------------------------------------------------------

TEST(StartupStageTest, WindowResourceGivesTheStageSize) {
  TempDir t;
  ASSERT_FALSE(t.path().empty());
  struct Case {
    const char* name;
    const char* content;  // null: no file
    bool ok;
    int width, height;
  } cases[] = {
      {"missing", nullptr, true, 320, 480},
      {"panel", "<window width=\"480\" height=\"800\"/>", true, 480, 800},
      {"not xml", "<window width=", false, 320, 480},
      {"other root", "<stage width=\"480\" height=\"800\"/>", false, 320, 480},
      {"no height", "<window width=\"480\"/>", false, 320, 480},
      {"words", "<window width=\"wide\" height=\"800\"/>", false, 320, 480},
      {"too small", "<window width=\"0\" height=\"480\"/>", false, 320, 480},
      {"huge", "<window width=\"320\" height=\"100000\"/>", false, 320, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = t.path() + "/" + c.name + ".xml";
    if (c.content) writeFile(path, c.content);
    RasterStage stage;
    std::string error;
    EXPECT_EQ(LoadRasterStage(path, &stage, &error), c.ok);
    EXPECT_EQ(stage.width, c.width);
    EXPECT_EQ(stage.height, c.height);
    if (!c.ok) {
      EXPECT_NE(error.find(path), std::string::npos) << error;
    }
  }
}

// ---- the real program ------------------------------------------------------

const std::string kProgram = std::string(OXA_BUILD_DIR) + "/bin/oxa-remote";

// A started oxa-remote: its pid and its standard error and output in files
// (the output in the error file's name + ".out").
struct Child {
  pid_t pid = -1;
  std::string stderrPath;
  std::string stdoutPath() const { return stderrPath + ".out"; }
};

// `display`: the X display to use; empty keeps the test's, "-" means none.
// `args`: the options after the program's name.
Child spawn(const std::string& argv0, const std::string& exe, const std::string& errPath,
            const std::string& display = "", const std::vector<std::string>& args = {}) {
  Child c;
  c.stderrPath = errPath;
  std::vector<const char*> argv{argv0.c_str()};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  c.pid = fork();
  if (c.pid == 0) {
    int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
    int out = open(c.stdoutPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) dup2(out, 1);
    // A program outside a build tree keeps its files in the user's folders:
    // the test's own, never the real ones.
    const std::string dir = errPath.substr(0, errPath.rfind('/'));
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    if (display == "-")
      unsetenv("DISPLAY");
    else if (!display.empty())
      setenv("DISPLAY", display.c_str(), 1);
    execv(exe.c_str(), const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  return c;
}

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof(buf), p)) out += buf;
    pclose(p);
  }
  return out;
}

// The threads' stacks of a running process, through gdb when the machine has
// it: what a test prints when the program hangs.
std::string threadStacks(pid_t pid) {
  if (access("/usr/bin/gdb", X_OK) != 0) return "(no gdb for the stacks)";
  return run("gdb -p " + std::to_string(pid) +
             " -batch -ex 'thread apply all bt 16' 2>/dev/null | grep -E '^(Thread|#)'");
}

// The exit status, or -1 when it did not end within `seconds` (then killed,
// its stacks first put into `stacks` when given).
int waitExit(pid_t pid, int seconds, std::string* stacks = nullptr) {
  int status = 0;
  if (testwait::Eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(seconds)))
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (stacks) *stacks = threadStacks(pid);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// The program's window, found by its process id (0 when not there yet), on
// the test's display or on `display`.
unsigned long findWindow(pid_t pid, int seconds, const std::string& display = "") {
  const std::string env = display.empty() ? "" : "DISPLAY=" + display + " ";
  unsigned long id = 0;
  testwait::Eventually(
      [&] {
        const std::string ids =
            run(env + "xdotool search --all --pid " + std::to_string(pid) + " --name '^oxa remote$' 2>/dev/null");
        id = std::strtoul(ids.c_str(), nullptr, 10);
        return id != 0;
      },
      std::chrono::seconds(seconds));
  return id;
}

// Asks the window to close the way a window manager does (WM_DELETE_WINDOW),
// through libX11 loaded at run time so the tests need no X11 development files.
bool closeWindow(unsigned long window) {
  struct ClientMessage {
    int type;
    unsigned long serial;
    int send_event;
    void* display;
    unsigned long window;
    unsigned long message_type;
    int format;
    long data[5];
  };
  union Event {
    int type;
    ClientMessage client;
    long pad[24];
  };
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto openDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto internAtom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(x11, "XInternAtom"));
  auto sendEvent = reinterpret_cast<int (*)(void*, unsigned long, int, long, Event*)>(dlsym(x11, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFlush"));
  auto closeDisplay = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
  bool ok = false;
  if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
    if (void* d = openDisplay(nullptr)) {
      Event ev;
      std::memset(&ev, 0, sizeof(ev));
      ev.client.type = 33;  // ClientMessage
      ev.client.window = window;
      ev.client.message_type = internAtom(d, "WM_PROTOCOLS", 0);
      ev.client.format = 32;
      ev.client.data[0] = static_cast<long>(internAtom(d, "WM_DELETE_WINDOW", 0));
      ok = sendEvent(d, window, 0, 0, &ev) != 0;
      flush(d);
      closeDisplay(d);
    }
  }
  dlclose(x11);
  return ok;
}

// The window's _NET_WM_ICON property (width, height, then ARGB pixels, for
// each picture), read through libX11 loaded at run time.
std::vector<unsigned long> windowIcon(unsigned long window) {
  std::vector<unsigned long> out;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return out;
  using GetProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  auto openDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto internAtom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(x11, "XInternAtom"));
  auto getProperty = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
  auto xfree = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFree"));
  auto closeDisplay = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
  if (openDisplay && internAtom && getProperty && xfree && closeDisplay) {
    if (void* d = openDisplay(nullptr)) {
      unsigned long type = 0, count = 0, after = 0;
      int format = 0;
      unsigned char* data = nullptr;
      // Format-32 items come back as longs, whatever their size on the wire.
      if (getProperty(d, window, internAtom(d, "_NET_WM_ICON", 0), 0, 1 << 20, 0, 0 /* AnyPropertyType */, &type,
                      &format, &count, &after, &data) == 0 &&
          data) {
        if (format == 32) {
          const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
          out.assign(items, items + count);
        }
        xfree(data);
      }
      closeDisplay(d);
    }
  }
  dlclose(x11);
  return out;
}

// A screenshot of the window, retried until `accept` likes it (the first
// frames may not be there yet), on the test's display or on `display`.
FrameImage screenshot(unsigned long window, const std::string& path, bool (*accept)(const FrameImage&),
                      const std::string& display = "") {
  const std::string env = display.empty() ? "" : "DISPLAY=" + display + " ";
  FrameImage shot;
  testwait::Eventually(
      [&] {
        run(env + "timeout 10 import -window " + std::to_string(window) + " png:" + path + " 2>/dev/null");
        return LoadPng(path, &shot, nullptr) && accept(shot);
      },
      std::chrono::seconds(20));
  return shot;
}

// The program has drawn its stage: an X window nobody draws into stays black,
// while every frame starts from the stage's backdrop colour and the shell
// draws its picture and windows over it; most of the stage is then not black.
bool drawnStage(const FrameImage& f) {
  if (f.Empty()) return false;
  size_t black = 0;
  for (size_t i = 0; i + 3 < f.rgba.size(); i += 4)
    if (f.rgba[i] == 0 && f.rgba[i + 1] == 0 && f.rgba[i + 2] == 0) ++black;
  return black * 2 < f.rgba.size() / 4;
}

// The build tree's layout under `root` around a link to the program: bin/
// and a copy of the built Resources/. Returns the link, empty on failure.
std::string programTree(const std::string& root) {
  if (mkdir((root + "/bin").c_str(), 0755) != 0) return std::string();
  if (std::system(("cp -R '" OXA_RESOURCES_DIR "' '" + root + "/Resources'").c_str()) != 0) return std::string();
  const std::string link = root + "/bin/oxa-remote";
  if (symlink(kProgram.c_str(), link.c_str()) != 0) return std::string();
  return link;
}

// Standard error's lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string l; std::getline(s, l);) out.push_back(l);
  return out;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(access(kProgram.c_str(), X_OK), 0) << kProgram << " is not built"; }
};

TEST_F(ProgramTest, OpensTheStageAndQuitsCleanlyWhenClosed) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server (run the tests under xvfb-run)";
  TempDir t;
  const std::string err = t.path() + "/stderr.txt";
  Child c = spawn(kProgram, kProgram, err);
  ASSERT_GT(c.pid, 0);
  const unsigned long win = findWindow(c.pid, 20);
  if (!win) {
    waitExit(c.pid, 0);
    FAIL() << "no window; stderr: " << readFile(err);
  }
  const std::string geometry = run("xdotool getwindowgeometry " + std::to_string(win));
  EXPECT_NE(geometry.find("Geometry: 320x480"), std::string::npos) << geometry;

  const FrameImage shot = screenshot(win, t.path() + "/stage.png", &drawnStage);
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 480);
  EXPECT_TRUE(drawnStage(shot)) << "the program has not drawn its stage";

  // The video and sound libraries wait for the first camera: none of them is
  // mapped on the first screen.
  const std::string maps = readFile("/proc/" + std::to_string(c.pid) + "/maps");
  ASSERT_FALSE(maps.empty());
  for (const char* lib : {"libavcodec", "libavformat", "libswscale", "libopenal"})
    EXPECT_EQ(maps.find(lib), std::string::npos) << lib << " is loaded at start";

  // The window shows the program's own icon: among its pictures, the 48 × 48
  // one is the hicolor icon of that size, pixel for pixel.
  FrameImage hicolor;
  ASSERT_TRUE(LoadPng(std::string(OXA_BUILD_DIR) + "/icons/48x48/oxa-remote.png", &hicolor, nullptr));
  const std::vector<unsigned long> icon = windowIcon(win);
  bool found = false;
  for (size_t at = 0; at + 2 <= icon.size() && !found;) {
    const size_t w = icon[at], h = icon[at + 1];
    if (w == 48 && h == 48 && at + 2 + w * h <= icon.size()) {
      found = true;
      for (size_t i = 0; i < w * h; ++i) {
        const uint8_t* p = &hicolor.rgba[4 * i];
        const unsigned long argb = (static_cast<unsigned long>(p[3]) << 24) | (static_cast<unsigned long>(p[0]) << 16) |
                                   (static_cast<unsigned long>(p[1]) << 8) | p[2];
        if ((icon[at + 2 + i] & 0xffffffffUL) != argb) {
          ADD_FAILURE() << "icon pixel " << i << " differs from the hicolor icon";
          break;
        }
      }
    }
    at += 2 + w * h;
  }
  EXPECT_TRUE(found) << "no 48x48 picture in the window's icon (" << icon.size() << " items)";

  ASSERT_TRUE(closeWindow(win));
  EXPECT_EQ(waitExit(c.pid, 30), 0) << readFile(err);
}

// The window resource sets the stage; SIGTERM, SIGINT and SIGHUP end the
// program as closing its window does: at once, status 0, the window's place
// saved in its settings.
TEST_F(ProgramTest, WindowResourceSetsTheStageAndSignalsQuitCleanly) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server (run the tests under xvfb-run)";
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    // The build tree's layout around a link to the program: bin/ and Resources/.
    TempDir t;
    const std::string link = programTree(t.path());
    ASSERT_FALSE(link.empty());
    writeFile(t.path() + "/Resources/window.xml", "<window width=\"400\" height=\"300\"/>");

    Child c = spawn(link, link, t.path() + "/stderr.txt");
    ASSERT_GT(c.pid, 0);
    const unsigned long win = findWindow(c.pid, 20);
    if (!win) {
      waitExit(c.pid, 0);
      FAIL() << "no window; stderr: " << readFile(c.stderrPath);
    }
    const std::string geometry = run("xdotool getwindowgeometry " + std::to_string(win));
    EXPECT_NE(geometry.find("Geometry: 400x300"), std::string::npos) << geometry;
    kill(c.pid, sig);
    std::string stacks;
    EXPECT_EQ(waitExit(c.pid, 15, &stacks), 0) << readFile(c.stderrPath) << stacks;
    HXSettings saved;
    EXPECT_TRUE(hx_read_settings(t.path() + "/config/oxa-remote/settings.xml", saved)) << "no settings saved";
    EXPECT_TRUE(saved.has_geometry);
    EXPECT_EQ(saved.win_width, 400);
    EXPECT_EQ(saved.win_height, 300);
  }
}

// A resource the program needs that is missing or unusable ends the start
// with one line naming it and saying how to get it, status 1, before any
// window opens (so no display is given at all).
TEST_F(ProgramTest, AMissingResourceIsOneLineAndStatusOne) {
  struct Case {
    const char* name;
    const char* file;
    const char* damage;  // shell command run in the resource folder
    const char* why;
    bool buildTree;  // a CMakeCache.txt beside Resources/: a build tree
  } cases[] = {
      {"catalogue missing", "func.xml", "rm func.xml", "is missing", true},
      {"font missing", "HelveticaBold.ttf", "rm HelveticaBold.ttf", "is missing", false},
      {"keyboard layout empty", "keyboard.xml", ": > keyboard.xml", "is empty", true},
      {"big atlas is a folder", "icons_menu_up_big.vpg", "rm icons_menu_up_big.vpg && mkdir icons_menu_up_big.vpg",
       "is not a file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    const std::string link = programTree(t.path());
    ASSERT_FALSE(link.empty());
    char real[PATH_MAX];
    ASSERT_NE(realpath(t.path().c_str(), real), nullptr);
    ASSERT_EQ(std::system(("cd '" + t.path() + "/Resources' && " + c.damage).c_str()), 0);
    if (c.buildTree) writeFile(t.path() + "/CMakeCache.txt", "");

    Child child = spawn(link, link, t.path() + "/stderr.txt", "-");
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(waitExit(child.pid, 20), 1);
    const std::vector<std::string> err = lines(readFile(child.stderrPath));
    ASSERT_EQ(err.size(), 1u) << readFile(child.stderrPath);
    const std::string& line = err[0];
    EXPECT_NE(line.find(std::string(real) + "/Resources/" + c.file + " " + c.why), std::string::npos) << line;
    const std::string remedy =
        c.buildTree ? "cmake --build " + std::string(real) + " --target oxa_skin" : "reinstall oxa-remote";
    EXPECT_NE(line.find(remedy), std::string::npos) << line;
  }
}

// An X server of the test's own, on a free display number; ended at the end
// unless the test ends it first.
class PrivateXServer {
 public:
  explicit PrivateXServer(const std::string& logPath) : log_(logPath) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      int logFd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (logFd >= 0) dup2(logFd, 2);
      // -noreset: the test looks for the program's window with short-lived
      // clients, and a server resets whenever its last client leaves; a
      // program connecting during that reset cannot open the display.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x640x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The display number and a newline, once the server is ready. Read up to
    // the newline: the server writes them separately and gives up when the
    // pipe closes between the two.
    std::string number;
    char ch = 0;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (ch == '\n' && !number.empty()) display_ = ":" + number;
  }
  ~PrivateXServer() { Kill(); }
  const std::string& Display() const { return display_; }
  std::string Log() const { return readFile(log_); }
  // Ends the server the way a session ends: it closes every connection and
  // removes its lock and socket, so the next server may take the same number.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const pid_t pid = pid_;
    if (!testwait::Eventually([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
  std::string display_;
};

// A display that goes away (X server ended or killed) ends the program
// with a message, every time, instead of leaving it hanging between its
// threads. Several rounds: which thread meets the broken connection first
// varies from run to run.
TEST_F(ProgramTest, LosingTheDisplayEndsTheProgram) {
  ASSERT_EQ(access("/usr/bin/Xvfb", X_OK), 0) << "needs Xvfb";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir t;
    PrivateXServer x(t.path() + "/xvfb.txt");
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    Child c = spawn(kProgram, kProgram, t.path() + "/stderr.txt", x.Display());
    ASSERT_GT(c.pid, 0);
    const unsigned long win = findWindow(c.pid, 20, x.Display());
    if (!win) {
      waitExit(c.pid, 0);
      FAIL() << "no window on " << x.Display() << "; stderr: " << readFile(c.stderrPath) << "\nX server: " << x.Log();
    }
    // Lost while it draws: the stage is on the screen first.
    EXPECT_TRUE(drawnStage(screenshot(win, t.path() + "/stage.png", &drawnStage, x.Display())));
    x.Kill();
    std::string stacks;
    EXPECT_EQ(waitExit(c.pid, 20, &stacks), 1) << "still running (or killed) after its display went away\n" << stacks;
    const std::string err = readFile(c.stderrPath);
    EXPECT_NE(err.find("oxa-remote: the display connection was lost; quitting"), std::string::npos) << err;
  }
}

// A program path longer than the 256-byte buffers: a clear refusal, not an
// overflow. Nothing is opened, so no display is needed.
TEST_F(ProgramTest, RefusesToStartFromATooLongPath) {
  TempDir t;
  std::string dir = t.path();
  while (dir.size() < 300) dir += "/" + std::string(60, 'p');
  ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
  const std::string link = dir + "/oxa-remote";
  ASSERT_EQ(symlink(kProgram.c_str(), link.c_str()), 0);

  Child c = spawn(link, link, t.path() + "/stderr.txt");
  ASSERT_GT(c.pid, 0);
  EXPECT_EQ(waitExit(c.pid, 30), 1);
  const std::string err = readFile(c.stderrPath);
  EXPECT_NE(err.find("oxa-remote: the program path is too long"), std::string::npos) << err;
  EXPECT_NE(err.find("not starting"), std::string::npos) << err;
}

// Without a display there is nothing to draw on: a clear refusal.
TEST_F(ProgramTest, RefusesToStartWithoutADisplay) {
  TempDir t;
  Child c = spawn(kProgram, kProgram, t.path() + "/stderr.txt", "-");
  ASSERT_GT(c.pid, 0);
  EXPECT_EQ(waitExit(c.pid, 30), 1);
  const std::string err = readFile(c.stderrPath);
  EXPECT_NE(err.find("oxa-remote: cannot open the display"), std::string::npos) << err;
}

// ---- the command line --------------------------------------------------------

// --help and --version answer without a display and exit 0; a bad option is
// one line on standard error and status 2, also before any display is opened
// (none is given, so a program that tried would fail with status 1).
TEST_F(ProgramTest, HelpVersionAndBadOptionsNeedNoDisplay) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // standard output starts with this (null: nothing printed)
    const char* err;  // the one line on standard error contains this (null: none)
  } cases[] = {
      {{"--help"}, 0, "Usage: oxa-remote", nullptr},
      {{"--version"}, 0, "oxa-remote " OXA_VERSION "\n", nullptr},
      {{"--demo", "--help"}, 0, "Usage:", nullptr},
      {{"--frobnicate"}, 2, nullptr, "oxa-remote: unrecognized option '--frobnicate'"},
      {{"--scale"}, 2, nullptr, "needs a value"},
      {{"--size", "wide"}, 2, nullptr, "invalid size 'wide'"},
      {{"stray"}, 2, nullptr, "unexpected argument 'stray'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TempDir t;
    Child child = spawn(kProgram, kProgram, t.path() + "/stderr.txt", "-", c.args);
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(waitExit(child.pid, 30), c.status) << readFile(child.stderrPath);
    const std::string out = readFile(child.stdoutPath());
    const std::vector<std::string> err = lines(readFile(child.stderrPath));
    if (c.out) {
      EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
      EXPECT_TRUE(err.empty()) << readFile(child.stderrPath);
    } else {
      EXPECT_TRUE(out.empty()) << out;
      ASSERT_EQ(err.size(), 1u) << readFile(child.stderrPath);
      EXPECT_NE(err[0].find(c.err), std::string::npos) << err[0];
    }
  }
}

// --config-dir: the settings are read from the folder named (made, 0700,
// with its parents) and the log is written there, not in the user's folders.
// The settings ask for the automatic login while no login is saved: the
// program then logs a warning, which shows both at once.
TEST_F(ProgramTest, ConfigDirHoldsTheSettingsAndTheLog) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server (run the tests under xvfb-run)";
  TempDir t;
  const std::string link = programTree(t.path());  // not a build tree: the user's folders by default
  ASSERT_FALSE(link.empty());
  const std::string cfg = t.path() + "/second-home/oxa";
  // An unusable folder (a file in its place) is one line and status 1.
  {
    writeFile(t.path() + "/a-file", "");
    Child c = spawn(link, link, t.path() + "/stderr0.txt", "-", {"--config-dir", t.path() + "/a-file/x"});
    ASSERT_GT(c.pid, 0);
    EXPECT_EQ(waitExit(c.pid, 30), 1);
    const std::vector<std::string> err = lines(readFile(c.stderrPath));
    ASSERT_EQ(err.size(), 1u) << readFile(c.stderrPath);
    EXPECT_NE(err[0].find("cannot use the configuration folder"), std::string::npos) << err[0];
  }

  ASSERT_EQ(std::system(("mkdir -p '" + cfg + "'").c_str()), 0);
  HXSettings settings;
  settings.show_welcome = false;
  settings.show_login = false;
  ASSERT_TRUE(hx_write_settings(cfg + "/settings.xml", settings));

  Child c = spawn(link, link, t.path() + "/stderr.txt", "", {"--config-dir=" + cfg});
  ASSERT_GT(c.pid, 0);
  const std::string log = cfg + "/obr_system.log";
  const bool logged =
      testwait::Eventually([&] { return readFile(log).find("No saved login to start with") != std::string::npos; },
                           std::chrono::seconds(30));
  const unsigned long win = findWindow(c.pid, 20);
  kill(c.pid, SIGTERM);
  EXPECT_EQ(waitExit(c.pid, 30), 0) << readFile(c.stderrPath);
  EXPECT_TRUE(logged) << "log: " << readFile(log) << "\nstderr: " << readFile(c.stderrPath);
  EXPECT_NE(win, 0u);
  struct stat st {};
  EXPECT_NE(stat((t.path() + "/config/oxa-remote/settings.xml").c_str(), &st), 0) << "nothing in the user's folder";
  EXPECT_NE(stat((t.path() + "/state/oxa-remote/obr_system.log").c_str(), &st), 0) << "no log in the user's folder";

  // A folder that is missing is made, with its parents, for its owner only.
  const std::string fresh = t.path() + "/third/home";
  Child d = spawn(link, link, t.path() + "/stderr2.txt", "", {"--config-dir", fresh});
  ASSERT_GT(d.pid, 0);
  const unsigned long win2 = findWindow(d.pid, 20);
  kill(d.pid, SIGTERM);
  EXPECT_EQ(waitExit(d.pid, 30), 0) << readFile(d.stderrPath);
  EXPECT_NE(win2, 0u);
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// --demo: the demo menu at once, without the welcome window that a fresh
// configuration would show first.
FrameImage gLastShot;
bool demoMenuShown(const FrameImage& f) {
  // Two captures alike (the menu has settled) that match the reference; when
  // the reference is being rewritten, the settled frame.
  const bool settled = drawnStage(f) && f.rgba == gLastShot.rgba;
  gLastShot = f;
  if (!settled) return false;
  const char* update = std::getenv("OXA_UPDATE_GOLDEN");
  if (update && *update && std::strcmp(update, "0") != 0) return true;
  return static_cast<bool>(golden::MatchesGolden("app", "program_demo_menu", f, 12));
}

TEST_F(ProgramTest, DemoOptionOpensTheDemoMenu) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server (run the tests under xvfb-run)";
  TempDir t;
  Child c = spawn(kProgram, kProgram, t.path() + "/stderr.txt", "", {"--demo", "--config-dir", t.path() + "/cfg"});
  ASSERT_GT(c.pid, 0);
  const unsigned long win = findWindow(c.pid, 20);
  if (!win) {
    waitExit(c.pid, 0);
    FAIL() << "no window; stderr: " << readFile(c.stderrPath);
  }
  gLastShot = FrameImage();
  const FrameImage shot = screenshot(win, t.path() + "/demo.png", &demoMenuShown);
  EXPECT_TRUE(golden::MatchesGolden("app", "program_demo_menu", shot, 12));
  kill(c.pid, SIGTERM);
  EXPECT_EQ(waitExit(c.pid, 30), 0) << readFile(c.stderrPath);
}

// A server that floods the program with notices while it is logged in: a
// signal still ends it at once (within 2 s, status 0).
TEST_F(ProgramTest, ASignalEndsTheProgramDuringANoticeFlood) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server (run the tests under xvfb-run)";
  TempDir t;
  OxaSimProcess sim;
  std::string error;
  ASSERT_TRUE(sim.Start({OXA_TEST_DATA_DIR "/net/users.txt", OXA_TEST_DATA_DIR "/net/interface.xml"}, &error)) << error;
  // A favourite login with its password in the program's own file: it logs
  // in by itself.
  const std::string cfg = t.path() + "/cfg";
  ASSERT_EQ(mkdir(cfg.c_str(), 0700), 0);
  HXSettings settings;
  settings.show_welcome = false;
  settings.show_login = false;
  settings.keep_passwords_in_file = true;
  ASSERT_TRUE(hx_write_settings(cfg + "/" + kSettingsFileName, settings));
  CredentialStoreFile store([&] { return cfg + "/" + hxkeyring::kPasswordFileName; });
  HXLoginEntry e;
  e.name = L"home";
  const std::string address = "127.0.0.1:" + std::to_string(sim.Port());
  e.local = std::wstring(address.begin(), address.end());
  e.user = L"alice";
  e.psw = L"wonderland";
  e.favorite = e.save_settings = e.save_psw = true;
  ASSERT_TRUE(hx_write_logins(cfg + "/" + kLoginFileName, {e}, &store));

  // The time measured is the program's own: under AddressSanitizer the leak
  // check at exit scans the whole heap (a second or more on a loaded
  // machine), and the program's leaks are checked by every other test.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string savedAsan = asan ? asan : "";
  ::setenv("ASAN_OPTIONS", (savedAsan + (savedAsan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  Child c = spawn(kProgram, kProgram, t.path() + "/stderr.txt", "", {"--config-dir", cfg});
  if (asan)
    ::setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
  else
    ::unsetenv("ASAN_OPTIONS");
  ASSERT_GT(c.pid, 0);
  if (sim.WaitForLine("user=alice ready", 60000) < 0) {
    waitExit(c.pid, 0);
    FAIL() << "the program did not log in; stderr: " << readFile(c.stderrPath)
           << "\nlog: " << readFile(cfg + "/obr_system.log");
  }
  const size_t mark = sim.LineCount();
  ASSERT_TRUE(sim.Control("flood 0 20000 flooded"));
  ASSERT_GE(sim.WaitForLine("flood sent 20000", 30000, mark), 0);
  kill(c.pid, SIGTERM);
  std::string stacks;
  EXPECT_EQ(waitExit(c.pid, 2, &stacks), 0) << "not ended within 2 s\n" << readFile(c.stderrPath) << stacks;
}

}  // namespace

#include "app/HXDemoHome.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "app/HXShell.h"
#include "base/VLog.h"
#include "gl/GLWindow.h"
#include "model/HXData.h"
#include "model/HomeSim.h"
#include "model/XMLString.h"
#include "model/vglobe.h"

namespace {

constexpr const char* kScenarioFile = "demo-scenario.txt";
// The simulation is asked for its changes this often; it changes each value
// at most once a second itself.
constexpr uint32_t kTickMs = 1000;

uint64_t nowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void dispatch(const std::vector<homesim::Change>& changes) {
  for (const homesim::Change& c : changes)
    HXData::DispatchServerValue(c.sid, c.value.data(), static_cast<long>(c.value.size()));
}

// The bindings' link while the demo runs: a user's change goes to the home on
// the display thread, and what follows from it comes back as server values.
// Only the display thread touches the home once it is started.
class DemoLink : public HXDataLink {
 public:
  void SetHome(std::shared_ptr<homesim::Home> home) {
    std::lock_guard<std::mutex> l(lock_);
    home_ = std::move(home);
  }
  std::shared_ptr<homesim::Home> GetHome() {
    std::lock_guard<std::mutex> l(lock_);
    return home_;
  }
  void RequestValue(int) override {}  // the starting values were given to every binding
  void SendChange(int sid, const void* data, long size) override {
    std::shared_ptr<homesim::Home> home = GetHome();
    if (!home || !data || size <= 0) return;
    const unsigned char* b = static_cast<const unsigned char*>(data);
    homesim::Bytes value(b, b + size);
    // Posted: the binding's lock is held here, and the home is the display thread's.
    GLWindow::gWinMng.Post([home, sid, value] {
      if (GetLinkHome() != home) return;  // the demo ended meanwhile
      const std::vector<homesim::Change> follows = home->Apply(sid, value.data(), value.size(), nowMs());
      // Echoed first, as a server does: every other row of the same
      // parameter shows the change too.
      HXData::DispatchServerValue(sid, value.data(), static_cast<long>(value.size()));
      dispatch(follows);
    });
  }
  static std::shared_ptr<homesim::Home> GetLinkHome();

 private:
  std::mutex lock_;
  std::shared_ptr<homesim::Home> home_;
};

DemoLink& demoLink() {
  static DemoLink* link = new DemoLink;  // lives until exit, like the session link
  return *link;
}

std::shared_ptr<homesim::Home> DemoLink::GetLinkHome() {
  return demoLink().GetHome();
}

std::atomic<uint64_t> gTimer{0};
std::atomic<bool> gLinkTaken{false};  // the bindings' link is the demo's

}  // namespace

namespace hxdemo {

void Prepare() {
  Stop();
  gLinkTaken = true;
  HXData::SetLink(&demoLink());
}

void Start(const std::string& dataDir, const std::string& interfaceXml) {
  if (!gLinkTaken) Stop();
  auto home = std::make_shared<homesim::Home>();
  std::vector<homesim::StartValue> start;
  std::string error;
  if (!homesim::StartValues(interfaceXml, &start, &error))
    vlog::Write(vlog::Severity::Warning, "shell", "demo.xml: " + error + " (later values are not set)");
  home->SetStartValues(start);
  const std::string path = dataDir + kScenarioFile;
  XMLString scenario;
  if (!scenario.Load(path))
    vlog::Write(vlog::Severity::Warning, "shell",
                "Demo scenario " + path + " can not be read: the demo shows its starting values, still");
  else if (!home->Load(scenario.GetXMLString(), &error))
    vlog::Write(vlog::Severity::Warning, "shell",
                "Demo scenario " + path + ", " + error + ": the demo shows its starting values, still");
  // The simulated time starts now (what the scenario derives, such as the
  // power, is taken at once).
  const bool drivers = home->HasDrivers();
  if (drivers) home->Advance(nowMs());
  // The bindings exist (the tree is built); their windows are made later and
  // read these values as they are created.
  dispatch(home->Values());
  demoLink().SetHome(home);
  gLinkTaken = true;
  HXData::SetLink(&demoLink());
  if (!drivers) return;
  auto self = std::make_shared<std::atomic<uint64_t>>(0);
  *self = GLWindow::gWinMng.Every(kTickMs, [home, self] {
    if (demoLink().GetHome() != home) {  // a later demo took over
      GLWindow::gWinMng.CancelTimer(self->load());
      return;
    }
    if (!vglobe::gdemo) {  // the demo ended by a way other than its logout
      Stop();
      return;
    }
    dispatch(home->Advance(nowMs()));
  });
  gTimer = self->load();
}

void Stop() {
  const uint64_t t = gTimer.exchange(0);
  if (t) GLWindow::gWinMng.CancelTimer(t);
  if (gLinkTaken.exchange(false) || demoLink().GetHome()) {
    demoLink().SetHome(nullptr);
    HXData::SetNetClient(&hxshell::TheShell().net);
  }
}

bool Running() {
  return gTimer.load() != 0;
}

}  // namespace hxdemo

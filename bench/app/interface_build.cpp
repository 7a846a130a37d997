// Building the interface tree from a large description, against TinyXML's
// parse of the same text alone; and server values dispatched to bindings.
#include "model/HXData.h"
#include "model/HXInterface.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// 20 submenus x 100 icons, each icon opening a window of 10 rows: 2,000
// windows and 20,000 control elements, about 5 MB.
const std::string& description() {
  // Built once, on the first call. The benchmarks fetch it before their timed loops, so generating
  // the text is never measured and both work on identical input.
  static const std::string text = [] {
    const char* rows[] = {
        "<switch iid=\"%I\" pid=\"%P\" sid=\"%S\" rev=\"0\">Ceiling light in the living room</switch>",
        "<thermo iid=\"%I\" pid=\"%P\" sid=\"%S\" step=\"0.5\"><name>Living room heating</name></thermo>",
        "<dropdown iid=\"%I\" pid=\"%P\" sid=\"%S\" "
        "ronly=\"0\"><name>Mode</name><parameters><item>Comfort</item><item>Eco</item><item>Off</item></parameters></"
        "dropdown>",
        "<rgb iid=\"%I\" pid=\"%P\" sid=\"%S\"><name>Shelf strip</name><onoff sid=\"%S\"/></rgb>",
        "<labelinfo iid=\"%I\" pid=\"%P\" sid=\"%S\" color0=\"00ff00\" color1=\"ff0000\" text0=\"closed\" "
        "text1=\"open\">Front door</labelinfo>",
        "<seeker iid=\"%I\" pid=\"%P\" sid1=\"%S\" sid2=\"%S\">Kitchen radio station</seeker>",
        "<scene iid=\"%I\" pid=\"%P\" sid=\"%S\" color=\"ff8000\">Evening mood</scene>",
        "<shutter iid=\"%I\" pid=\"%P\" sid=\"%S\">Garden shutter west side</shutter>",
        "<gfxinfo iid=\"%I\" pid=\"%P\" sid=\"%S\" color0=\"00ff00\" color1=\"ff0000\">Alarm state</gfxinfo>",
        "<pswswitch iid=\"%I\" pid=\"%P\" sid=\"%S\" rev=\"0\" psw=\"1234\">Garage door opener</pswswitch>",
    };
    // Servers describe their objects at length; the client ignores the rest.
    const std::string note =
        " note=\"installed 2019, channel 4 of the actuator in the distribution board, "
        "checked by the electrician at the last service visit\"";
    // The row is a copy, so the templates stay intact. sid is a reference and advances with every
    // %S; two of the rows hold two of them, so each window uses up 12 sids.
    auto fill = [&note](std::string row, int iid, int pid, int& sid) {
      // The first space follows the tag name, so the note becomes the first attribute.
      row.insert(row.find(' '), note);
      // Each search starts from the front again; this ends because the digits put in contain no
      // "%".
      for (size_t at; (at = row.find("%I")) != std::string::npos;) row.replace(at, 2, std::to_string(iid));
      for (size_t at; (at = row.find("%P")) != std::string::npos;) row.replace(at, 2, std::to_string(pid));
      for (size_t at; (at = row.find("%S")) != std::string::npos;) row.replace(at, 2, std::to_string(sid++));
      return row;
    };
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uinterface>\n<main iid=\"1\">\n";
    // Starts at 100 to stay clear of iid 1, which <main> uses.
    int iid = 100, sid = 1;
    for (int m = 0; m < 20; ++m) {
      // Each menu or window names its icon as pid, and the icon names the menu it sits in. The
      // first floor has icon 100 and menu 101; its first room has icon 102, window 103 and rows
      // 104 to 113, so the next room starts at 114.
      int icon = iid++, menu = iid++;
      s += "<icon iid=\"" + std::to_string(icon) + "\" pid=\"1\" index=\"3\">Floor " + std::to_string(m) + "</icon>\n";
      s += "<menu iid=\"" + std::to_string(menu) + "\" pid=\"" + std::to_string(icon) + "\">Floor</menu>\n";
      for (int w = 0; w < 100; ++w) {
        int wicon = iid++, win = iid++;
        s += "<icon iid=\"" + std::to_string(wicon) + "\" pid=\"" + std::to_string(menu) +
             "\" index=\"7\" color=\"a0c0ff\">Room " + std::to_string(w) + "</icon>\n";
        s += "<window iid=\"" + std::to_string(win) + "\" pid=\"" + std::to_string(wicon) + "\">Room number " +
             std::to_string(w) + " on floor " + std::to_string(m) + "</window>\n";
        for (int r = 0; r < 10; ++r) s += fill(rows[r], iid++, win, sid) + "\n";
      }
    }
    return s + "</main>\n</uinterface>\n";
  }();
  return text;
}

void BM_TinyXmlParseOnly(benchmark::State& state) {
  const std::string& xml = description();
  for (auto _ : state) {
    // Declared inside the loop, so freeing the document is timed along with the parse, to match
    // the build and free in BM_BuildAndFreeTree.
    TiXmlDocument doc;
    doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    benchmark::DoNotOptimize(doc.RootElement());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
  state.counters["MB"] = static_cast<double>(xml.size()) / 1e6;
}
BENCHMARK(BM_TinyXmlParseOnly)->Unit(benchmark::kMillisecond);

void BM_BuildAndFreeTree(benchmark::State& state) {
  const std::string& xml = description();
  for (auto _ : state) {
    HXMENUDESC* root = hx_build_tree(xml.c_str());
    if (!root) state.SkipWithError("no root");
    free_menu(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_BuildAndFreeTree)->Unit(benchmark::kMillisecond);

// ctx is the counter registered together with this callback.
void countValue(const void*, long, HXELEMENTTYPE, int, void* ctx) {
  ++*static_cast<long*>(ctx);
}

// Values from the server, each for one of N live bindings (linear dispatch).
void BM_DispatchServerValues(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Declared before the bindings, which hold its address, so that it outlives them.
  long delivered = 0;
  std::vector<std::unique_ptr<HXData>> live;
  for (int i = 0; i < n; ++i) {
    live.push_back(std::make_unique<HXData>(HXET_SWITCH, i));
    live.back()->SetServerChangeEvent(countValue, &delivered);
  }
  unsigned long sid = 0;
  unsigned char value = 0;
  for (auto _ : state) {
    HXData::_on_data_value(nullptr, sid, &value, 1);
    // 7919 shares no factor with 1000 or 10000, so every sid is hit once before any repeats, in
    // scattered order: for n = 1000 it goes 0, 919, 838. This averages the cost of a linear search
    // over near and far bindings.
    sid = (sid + 7919) % static_cast<unsigned long>(n);
    ++value;
  }
  // One item is one dispatched value, whatever the number of bindings.
  state.SetItemsProcessed(state.iterations());
  benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_DispatchServerValues)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

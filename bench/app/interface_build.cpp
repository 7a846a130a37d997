// Building the interface tree from a large description, against TinyXML's
// parse of the same text alone; and server values dispatched to bindings.
#include "model/HXData.h"
#include "model/HXInterface.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The names of the mixed-script description: Polish, Greek, Russian, Hebrew,
// Arabic, Chinese, Czech, Turkish and emoji in place of the English ones.
const std::pair<const char*, const char*> kMixedNames[] = {
    {"Ceiling light in the living room", "\xc5\x9awiat\xc5\x82o w salonie"},
    {"Living room heating", "\xce\x98\xce\xad\xcf\x81\xce\xbc\xce\xb1\xce\xbd\xcf\x83\xce\xb7"},
    {"Shelf strip", "\xd0\x9f\xd0\xbe\xd0\xb4\xd1\x81\xd0\xb2\xd0\xb5\xd1\x82\xd0\xba\xd0\xb0"},
    {"Front door", "\xd7\x93\xd7\x9c\xd7\xaa \xd7\x9b\xd7\xa0\xd7\x99\xd7\xa1\xd7\x94"},
    {"Kitchen radio station",
     "\xd8\xb1\xd8\xa7\xd8\xaf\xd9\x8a\xd9\x88 \xd8\xa7\xd9\x84\xd9\x85\xd8\xb7\xd8\xa8\xd8\xae"},
    {"Evening mood", "\xe6\x99\x9a\xe9\x97\xb4\xe6\xb0\x9b\xe5\x9b\xb4"},
    {"Garden shutter west side", "Roleta zahrada z\xc3\xa1pad"},
    {"Alarm state", "Alarm durumu \xf0\x9f\x9a\xa8"},
    {"Garage door opener", "Gar\xc3\xa1\xc5\xbe"},
    {">Room number ", ">\xd0\x9a\xd0\xbe\xd0\xbc\xd0\xbd\xd0\xb0\xd1\x82\xd0\xb0 "},
    {">Room ", ">\xe6\x88\xbf\xe9\x97\xb4 "},
    {">Floor", ">\xd7\xa7\xd7\x95\xd7\x9e\xd7\x94"},
    {">Comfort<", ">\xce\x9a\xce\xbf\xce\xbc\xcf\x86\xcf\x8c\xcf\x81<"},
};

// 20 submenus x 100 icons, each icon opening a window of 10 rows: 2,000
// windows and 20,000 control elements, about 5 MB; with `mixed`, the names in
// nine scripts and emoji.
const std::string& latinDescription();
// Returns a reference to a text built once and kept for the whole run, so callers may hold it and
// later calls cost nothing. The mixed text is derived from the Latin one by replacing names, so
// both describe the same tree with the same ids and differ only in their names and byte length.
const std::string& description(bool mixed = false) {
  if (!mixed) return latinDescription();
  static const std::string mixedText = [] {
    std::string s = latinDescription();
    // The table's order matters: ">Room number " has to come before ">Room ", which is also its
    // beginning. The other way round, window titles would become the short replacement followed by
    // a leftover "number".
    for (const auto& [from, to] : kMixedNames) {
      const std::string a = from, b = to;
      // Stepping on by the length of the replacement keeps the search from looking into text it
      // has just inserted.
      for (size_t at = 0; (at = s.find(a, at)) != std::string::npos; at += b.size()) s.replace(at, a.size(), b);
    }
    return s;
  }();
  return mixedText;
}

// The elements are written as siblings under main and linked only by pid: icon to main, menu to
// icon, room icon to menu, window to room icon, rows to window.
const std::string& latinDescription() {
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
    // Fills one row template. The row is taken by value, so the template stays intact for the next
    // window, while sid is a reference because a row may use more than one: rgb and seeker take
    // two each, so a window's ten rows use 12.
    auto fill = [&note](std::string row, int iid, int pid, int& sid) {
      // The first space follows the element name, so the note becomes the first attribute.
      row.insert(row.find(' '), note);
      for (size_t at; (at = row.find("%I")) != std::string::npos;) row.replace(at, 2, std::to_string(iid));
      for (size_t at; (at = row.find("%P")) != std::string::npos;) row.replace(at, 2, std::to_string(pid));
      // Each pass replaces the first remaining mark with a fresh number; the loop ends because
      // digits never bring in a new "%S".
      for (size_t at; (at = row.find("%S")) != std::string::npos;) row.replace(at, 2, std::to_string(sid++));
      return row;
    };
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uinterface>\n<main iid=\"1\">\n";
    // Ids run on without gaps or repeats, clear of main's 1. The first submenu has icon 100 and
    // menu 101, its first room icon 102, window 103 and rows 104 to 113; the next room starts at
    // 114.
    int iid = 100, sid = 1;
    for (int m = 0; m < 20; ++m) {
      int icon = iid++, menu = iid++;
      s += "<icon iid=\"" + std::to_string(icon) + "\" pid=\"1\" index=\"3\">Floor " + std::to_string(m) + "</icon>\n";
      s += "<menu iid=\"" + std::to_string(menu) + "\" pid=\"" + std::to_string(icon) + "\">Floor</menu>\n";
      for (int w = 0; w < 100; ++w) {
        int wicon = iid++, win = iid++;
        s += "<icon iid=\"" + std::to_string(wicon) + "\" pid=\"" + std::to_string(menu) +
             "\" index=\"7\" color=\"a0c0ff\">Room " + std::to_string(w) + "</icon>\n";
        s += "<window iid=\"" + std::to_string(win) + "\" pid=\"" + std::to_string(wicon) + "\">Room number " +
             std::to_string(w) + " on floor " + std::to_string(m) + "</window>\n";
        // The bound must match the number of templates in rows.
        for (int r = 0; r < 10; ++r) s += fill(rows[r], iid++, win, sid) + "\n";
      }
    }
    return s + "</main>\n</uinterface>\n";
  }();
  return text;
}

// Argument 1: the mixed-script description.
void BM_TinyXmlParseOnly(benchmark::State& state) {
  // Fetched before the loop, so generating the text is not timed.
  const std::string& xml = description(state.range(0) != 0);
  for (auto _ : state) {
    // Created inside the loop, so freeing the document is timed too, as free_menu is in
    // BM_BuildAndFreeTree.
    TiXmlDocument doc;
    doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    benchmark::DoNotOptimize(doc.RootElement());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
  state.counters["MB"] = static_cast<double>(xml.size()) / 1e6;
}
BENCHMARK(BM_TinyXmlParseOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BuildAndFreeTree(benchmark::State& state) {
  const std::string& xml = description(state.range(0) != 0);
  for (auto _ : state) {
    HXMENUDESC* root = hx_build_tree(xml.c_str());
    if (!root) state.SkipWithError("no root");
    free_menu(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_BuildAndFreeTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Counts deliveries; ctx is the address of the benchmark's counter.
void countValue(const void*, long, HXELEMENTTYPE, int, void* ctx) {
  ++*static_cast<long*>(ctx);
}

// Values from the server, each for one of N live bindings (linear dispatch).
void BM_DispatchServerValues(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Declared before live, so it is destroyed after the bindings that hold its address.
  long delivered = 0;
  std::vector<std::unique_ptr<HXData>> live;
  for (int i = 0; i < n; ++i) {
    live.push_back(std::make_unique<HXData>(HXET_SWITCH, i));
    live.back()->SetServerChangeEvent(countValue, &delivered);
  }
  unsigned long sid = 0;
  unsigned char value = 0;
  for (auto _ : state) {
    // A static call that is not given live; the vector only keeps the bindings alive.
    HXData::_on_data_value(nullptr, sid, &value, 1);
    // The stride shares no factor with 1000 or 10000, so every id is visited once before any
    // repeats, in scattered order: with 1000 bindings 0, 919, 838, 757. A count that is a multiple
    // of 7919 would stay at 0.
    sid = (sid + 7919) % static_cast<unsigned long>(n);
    // Wraps from 255 to 0, so successive values always differ.
    ++value;
  }
  state.SetItemsProcessed(state.iterations());
  benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_DispatchServerValues)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

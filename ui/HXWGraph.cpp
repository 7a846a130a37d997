#include "ui/HXWGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/VTranslate.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "ui/HXQuad.h"
#include "ui/HXWGraphChoice.h"

namespace {

constexpr unsigned kRGBA = 0x1908;
constexpr unsigned kTriangles = 0x0004;

const VRGBA kAccent{0x32, 0xA0, 0xFF, 255};
const VRGBA kPlot{38, 40, 46, 255};
const VRGBA kGap{24, 24, 28, 255};
const VRGBA kGrid{62, 65, 74, 255};
const VRGBA kLabel{175, 178, 188, 255};
// The band is the accent over the plot, mixed here: opaque draws let a frame
// repaint only what changed.
const VRGBA kBand{static_cast<uint8_t>(38 + (0x32 - 38) * 2 / 5), static_cast<uint8_t>(40 + (0xA0 - 40) * 2 / 5),
                  static_cast<uint8_t>(46 + (0xFF - 46) * 2 / 5), 255};

const char* const kChoiceText[HXWGraph::kChoices] = {N_("24 h"), N_("7 days"), N_("30 days")};

// UTF-8 (the history's labels and units) to the fonts' codes: the euro sign
// is drawn at 0x80.
std::wstring wide(const std::string& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned cp = c;
    int more = 0;
    if (c >= 0xF0)
      cp = c & 0x07, more = 3;
    else if (c >= 0xE0)
      cp = c & 0x0F, more = 2;
    else if (c >= 0xC0)
      cp = c & 0x1F, more = 1;
    ++i;
    for (; more > 0 && i < s.size(); --more, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    out.push_back(cp == 0x20AC ? wchar_t(0x80) : static_cast<wchar_t>(cp));
  }
  return out;
}

// Flat triangles in one colour each (four colour bytes, then x, y).
class Mesh {
 public:
  Mesh(int W, int H) : W_(static_cast<float>(W)), H_(static_cast<float>(H)), a_(W_ / H_) {}
  float X(float px) const { return -a_ + px * 2.0f * a_ / W_; }
  float Y(float py) const { return 1.0f - py * 2.0f / H_; }
  // A rectangle in window pixels (left, top, right, bottom).
  void Rect(const VRGBA& c, float l, float t, float r, float b) {
    Quad(c, X(l), Y(t), X(r), Y(t), X(r), Y(b), X(l), Y(b));
  }
  // A segment in window pixels `width` thick.
  void Segment(const VRGBA& c, float x0, float y0, float x1, float y1, float width) {
    const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    Quad(c, X(x0 + nx), Y(y0 + ny), X(x1 + nx), Y(y1 + ny), X(x1 - nx), Y(y1 - ny), X(x0 - nx), Y(y0 - ny));
  }
  void Quad(const VRGBA& c, float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
    const float pts[6][2] = {{ax, ay}, {bx, by}, {cx, cy}, {ax, ay}, {cx, cy}, {dx, dy}};
    float k;
    const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    std::memcpy(&k, bytes, 4);
    for (const auto& p : pts) {
      v_.push_back(k);
      v_.push_back(p[0]);
      v_.push_back(p[1]);
    }
  }
  void Into(GLObj& o) const {
    if (v_.empty())
      o.Dispose();
    else
      o.SetVertex(v_.data(), static_cast<unsigned>(v_.size() / 3), kTriangles, hxquad::kC4UB_V2F);
  }

 private:
  float W_, H_, a_;
  std::vector<float> v_;
};

}  // namespace

// --- the choices ---------------------------------------------------------------

HXWGraphChoice::HXWGraphChoice(HXWGraph* graph, int index, const wchar_t* text, int w, int h, int x, int y)
    : graph_(graph), index_(index), text_(text) {
  Create(w, h, graph);
  SetPositionLT(x, y);
}

void HXWGraphChoice::OnCreate(GLWindow*, GLCamera*) {
  fontLoaded_ = label_.Load((std::string(vglobe::gdata) + HXDEF::hxfont).c_str(), HXDEF::hxwtitle_height);
  shape();
}

void HXWGraphChoice::OnResize(GLWindow*, GLCamera*) {
  shape();
}

void HXWGraphChoice::shape() {
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = GetAspect();
  hxquad::ColorRect(back_, kPlot, -a, -1.0f, a, 1.0f);
  const float py = 2.0f / static_cast<float>(s.y);
  // The chosen one is underlined in the accent colour, three pixels thick.
  hxquad::ColorRect(edge_, kAccent, -a, -1.0f, a, -1.0f + 3 * py);
}

void HXWGraphChoice::OnDraw(GLWindow*, GLCamera*, long) {
  back_.Draw();
  if (chosen_ || GetPressed()) edge_.Draw();
  if (!fontLoaded_) return;
  if (chosen_)
    label_.SetColor(255, 255, 255, 255);
  else
    label_.SetColor(kLabel.r, kLabel.g, kLabel.b, 255);
  label_.Translate(0.0f, 0.0f, 0.0f);
  label_.Draw(text_.c_str());
}

void HXWGraphChoice::OnActivate() {
  if (graph_) graph_->Choose(static_cast<history::GraphRange>(index_));
}

// --- the window ----------------------------------------------------------------

HXWGraph::HXWGraph(const wchar_t* title, int w, int h, int x, int y) : HXWinBase(nullptr) {
  SetTitle(title, -1);
  Create(w, h, kRGBA, false, true, true, nullptr);
  SetPositionLT(x, y);
}

HXWGraph::Layout HXWGraph::layout() const {
  Layout l;
  const BiInt s = GetSize();
  // The client area: under the title bar, inside the frame.
  const int titleBar = GetTitleBarHeight() > 0 ? GetTitleBarHeight() : hxwin::PartHeight(gWGfxData, hxwin::kUpCorner);
  const int bottom = s.y - hxwin::PartHeight(gWGfxData, hxwin::kDownCorner);
  l.font = std::max(8, HXDEF::hxwtitle_height);
  l.small = std::max(8, l.font * 5 / 6);
  l.pad = std::max(4, l.font / 2);
  const int left = 2 + l.pad, right = s.x - 2 - l.pad;
  int y = titleBar + l.pad;
  l.choices = GLRect{left, y, right, y + l.font * 2};
  y = l.choices.bottom + l.pad;
  l.now = GLRect{left, y, right, y + l.font * 3 / 2};
  y = l.now.bottom + l.pad;
  // Below the plot: its time labels.
  l.plot = GLRect{left, y, right, std::max(y + 1, bottom - l.pad - l.small * 3 / 2)};
  return l;
}

GLRect HXWGraph::PlotRect() const {
  return layout().plot;
}

int HXWGraph::PlotColumns() const {
  const GLRect p = PlotRect();
  return std::max(0, p.right - p.left);
}

int HXWGraph::TickRoom() const {
  // "30 Sep" in the small font, with room around it.
  return std::max(1, layout().small * 4);
}

void HXWGraph::Choose(history::GraphRange range) {
  chosen_ = range;
  for (HXWGraphChoice* c : choices_)
    if (c) c->SetChosen(c->GetIndex() == static_cast<int>(range));
  hasGraph_ = false;
  graph_ = history::Graph();
  dirty_ = true;
  if (range_) range_(this, range, rangeUser_);
}

void HXWGraph::SetGraph(const history::Graph& graph) {
  if (graph.range != chosen_) return;  // an answer for a range left since
  graph_ = graph;
  hasGraph_ = true;
  dirty_ = true;
}

void HXWGraph::OnCreate(GLWindow* sender, GLCamera* cam) {
  HXWinBase::OnCreate(sender, cam);
  const std::string font = std::string(vglobe::gdata) + HXDEF::hxfont;
  const Layout l = layout();
  fontsLoaded_ = text_.Load(font.c_str(), l.font) && small_.Load(font.c_str(), l.small);
  for (int i = 0; i < kChoices; ++i) {
    choices_[i] = new HXWGraphChoice(this, i, trw(kChoiceText[i]).c_str(), 1, 1, 0, 0);
    choices_[i]->SetChosen(i == static_cast<int>(chosen_));
  }
  placeChoices();
  dirty_ = true;
}

void HXWGraph::OnResize(GLWindow* sender, GLCamera* cam) {
  HXWinBase::OnResize(sender, cam);
  placeChoices();
  dirty_ = true;
}

void HXWGraph::placeChoices() {
  const Layout l = layout();
  const int w = l.choices.right - l.choices.left, gap = l.pad / 2;
  const int each = std::max(1, (w - gap * (kChoices - 1)) / kChoices);
  for (int i = 0; i < kChoices; ++i) {
    if (!choices_[i]) continue;
    choices_[i]->SetSize(each, std::max(1, l.choices.bottom - l.choices.top));
    choices_[i]->SetPositionLT(l.choices.left + i * (each + gap), l.choices.top);
  }
}

namespace {
// A text's centre (window pixels) moved so that its left edge and its middle
// fall on whole pixels: glyphs drawn between pixels blur (a point vanishes).
float snapX(float cx, float w) {
  return std::floor(cx - w / 2 + 0.5f) + w / 2;
}
float snapY(float cy) {
  return std::floor(cy + 0.5f);
}
}  // namespace

// Meshes and labels for the graph and the window's size now.
void HXWGraph::build() {
  dirty_ = false;
  labels_.clear();
  now_.text.clear();
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const Layout l = layout();
  const GLRect p = l.plot;
  Mesh back(s.x, s.y), gaps(s.x, s.y), grid(s.x, s.y), band(s.x, s.y), line(s.x, s.y);
  back.Rect(kPlot, p.left, p.top, p.right, p.bottom);
  const history::Graph& g = graph_;
  const int n = static_cast<int>(g.columns.size());
  const float pw = static_cast<float>(p.right - p.left), ph = static_cast<float>(p.bottom - p.top);
  const float colW = n > 0 ? pw / static_cast<float>(n) : 1.0f;
  const double span = g.hi - g.lo > 0 ? g.hi - g.lo : 1.0;
  auto yOf = [&](double v) { return static_cast<float>(p.bottom) - static_cast<float>((v - g.lo) / span) * ph; };
  auto xOf = [&](double column) { return static_cast<float>(p.left) + static_cast<float>(column) * colW; };
  if (hasGraph_) {
    // Gaps: runs of empty columns, darker than the plot.
    for (int c = 0; c < n;) {
      if (!g.columns[c].gap) {
        ++c;
        continue;
      }
      int e = c;
      while (e < n && g.columns[e].gap) ++e;
      gaps.Rect(kGap, xOf(c), p.top, xOf(e), p.bottom);
      c = e;
    }
    // The value axis: a faint line per tick, its label just above it at the
    // plot's left edge.
    for (const history::ValueTick& t : g.valueTicks) {
      const float y = yOf(t.value);
      if (y < p.top - 0.5f || y > p.bottom + 0.5f) continue;
      grid.Rect(kGrid, p.left, y - 0.5f, p.right, y + 0.5f);
      const std::wstring text = wide(t.label);
      const float w = static_cast<float>(small_.GetStringSize(text.c_str()));
      const float ly = std::max(static_cast<float>(p.top) + l.small * 0.6f, y - l.small * 0.7f);
      labels_.push_back({grid.X(snapX(p.left + 3 + w / 2, w)), grid.Y(snapY(ly)), text});
    }
    // The time axis: a mark under the plot per tick, its label centred below
    // it and kept inside the window.
    for (const history::TimeTick& t : g.timeTicks) {
      const float x = xOf(t.x);
      grid.Rect(kGrid, x - 0.5f, p.top, x + 0.5f, p.bottom + l.small / 3);
      const std::wstring text = wide(t.label);
      const float w = static_cast<float>(small_.GetStringSize(text.c_str()));
      const float cx = std::clamp(x, 2.0f + w / 2, static_cast<float>(s.x) - 2.0f - w / 2);
      labels_.push_back({grid.X(snapX(cx, w)), grid.Y(snapY(p.bottom + l.small * 0.5f + l.small / 3 + 1)), text});
    }
    if (g.step) {
      // Bars of the time on, from the plot's floor.
      for (int c = 0; c < n; ++c) {
        const history::GraphColumn& col = g.columns[c];
        if (col.gap || col.on <= 0) continue;
        band.Rect(kAccent, xOf(c), yOf(col.on), xOf(c + 1), p.bottom);
      }
    } else {
      const float thick = 1.5f;
      for (int c = 0; c < n; ++c) {
        const history::GraphColumn& col = g.columns[c];
        if (col.gap) continue;
        // The band of the column's least and greatest value, a pixel at least.
        float top = yOf(col.max), bot = yOf(col.min);
        if (bot - top < 1.0f) top = (top + bot) / 2 - 0.5f, bot = top + 1.0f;
        band.Rect(kBand, xOf(c), top, xOf(c + 1), bot);
        const float x = xOf(c + 0.5), y = yOf(col.mean);
        if (col.joins) {
          const history::GraphColumn& prev = g.columns[c - 1];
          line.Segment(kAccent, xOf(c - 0.5), yOf(prev.mean), x, y, thick);
        }
        const bool next = c + 1 < n && g.columns[c + 1].joins;
        // A value joined to neither neighbour still shows as a dot.
        if (!col.joins && !next) line.Rect(kAccent, x - thick, y - thick, x + thick, y + thick);
      }
    }
    if (g.hasCurrent) {
      now_.text = wide(g.currentText);
    } else {
      // Nothing was kept in this range: say so rather than show a bare plot.
      const std::wstring text = trw("No history yet");
      const float w = static_cast<float>(small_.GetStringSize(text.c_str()));
      labels_.push_back({grid.X(snapX((p.left + p.right) / 2.0f, w)), grid.Y(snapY((p.top + p.bottom) / 2.0f)), text});
    }
  }
  back.Into(plotBack_);
  gaps.Into(gaps_);
  grid.Into(grid_);
  band.Into(band_);
  line.Into(line_);
  if (!now_.text.empty()) {
    const float w = static_cast<float>(text_.GetStringSize(now_.text.c_str()));
    now_.x = back.X(snapX(l.now.right - w / 2, w));
    now_.y = back.Y(snapY((l.now.top + l.now.bottom) / 2.0f));
  }
}

void HXWGraph::OnDraw(GLWindow* sender, GLCamera* cam, long arg) {
  HXWinBase::OnDraw(sender, cam, arg);
  if (dirty_) build();
  for (GLObj* o : {&plotBack_, &gaps_, &grid_, &band_, &line_})
    if (o->GetVertex().count > 0) o->Draw();
  if (!fontsLoaded_) return;
  small_.SetColor(kLabel.r, kLabel.g, kLabel.b, 255);
  for (const Label& lb : labels_) {
    small_.Translate(lb.x, lb.y, 0.0f);
    small_.Draw(lb.text.c_str());
  }
  if (!now_.text.empty()) {
    text_.SetColor(255, 255, 255, 255);
    text_.Translate(now_.x, now_.y, 0.0f);
    text_.Draw(now_.text.c_str());
  }
}

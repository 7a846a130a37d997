// A window that records what happens to it, for the window and input tests. The
// record outlives the window (the manager deletes windows), so it lives apart.
#pragma once

#include <string>
#include <vector>

#include <functional>

#include "gl/GLInclude.h"
#include "gl/GLObj.h"
#include "gl/GLWindow.h"

// Turns window callbacks into text entries of the form name.event, so a test can drive input and
// then check what arrived, how often and in what order. Probes may share one log, since the name
// prefix tells them apart. A probe keeps just a pointer to its log, so the log must outlive it.
// PaintWindow records nothing and gives tests known pixels to read back instead.
struct EventLog {
  std::vector<std::string> entries;
  bool focus = true;  // whether focus changes are recorded
  void Add(const std::string& s) { entries.push_back(s); }
  // Matches the whole entry, prefix included: "a.down" is found, "down" alone is not.
  bool Has(const std::string& s) const {
    for (const auto& e : entries)
      if (e == s) return true;
    return false;
  }
  size_t Count(const std::string& s) const {
    size_t n = 0;
    for (const auto& e : entries) n += e == s;
    return n;
  }
  void Clear() { entries.clear(); }
};

class ProbeWindow : public GLWindow {
 public:
  ProbeWindow(EventLog* log, std::string name) : log_(log), name_(std::move(name)) {}

  // Set by mouse down, up, click and move; wheel and touch events leave it unchanged.
  BiInt lastPoint;
  unsigned long lastKey = 0;
  float lastWheel = 0.0f;
  long lastMods = 0;
  bool captureOnPress = false;
  bool scrolls = false;
  bool GetScrolls() const override { return scrolls; }

  void OnCreate(GLWindow*, GLCamera*) override { add("create"); }
  void OnDestroy(GLWindow*) override { add("destroy"); }
  void OnResize(GLWindow*, GLCamera*) override { add("resize"); }
  void OnError(GLWindow*, long code) override { add("error" + std::to_string(code)); }
  void OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt& p, long) override {
    lastPoint = p;
    add("down");
    if (captureOnPress) SetCaptureEvents(true);
  }
  void OnMouseUp(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt& p, long) override {
    lastPoint = p;
    add("up");
    if (captureOnPress) SetCaptureEvents(false);
  }
  void OnMouseClick(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt& p, long) override {
    lastPoint = p;
    add("click");
  }
  void OnMouseMove(GLWindow*, const BiInt& p, long) override {
    lastPoint = p;
    add("move");
  }
  void OnMouseWheel(GLWindow*, const BiInt&, long, float delta, long mods) override {
    // The cast drops the fraction, so a delta of -1.5 logs "wheel-1" while lastWheel keeps -1.5.
    add("wheel" + std::to_string(static_cast<long>(delta)));
    lastWheel = delta;
    lastMods = mods;
  }
  void OnTouchDown(GLWindow*, long, const BiInt&, long) override { add("tdown"); }
  void OnTouchUp(GLWindow*, long, const BiInt&, long) override { add("tup"); }
  void OnTouchClick(GLWindow*, long, const BiInt&) override { add("tclick"); }
  void OnFocus(GLWindow*) override {
    // The log is tested here as well as in add() because its focus flag is read first.
    if (log_ && log_->focus) add("focus");
  }
  void OnLostFocus(GLWindow*) override {
    if (log_ && log_->focus) add("lostfocus");
  }
  void OnKeyDown(GLWindow*, unsigned long code, const char* text, const wchar_t* wtext, long mods) override {
    lastMods = mods;
    lastKey = code;
    // Code 65 with text "A" logs "key65:A"; null text logs "key65:null", which keeps it distinct
    // from empty text, "key65:".
    add("key" + std::to_string(code) + (text ? std::string(":") + text : std::string(":null")));
  }
  void OnKeyUp(GLWindow*, unsigned long code, const char*, const wchar_t*, long) override {
    add("keyup" + std::to_string(code));
  }

 private:
  void add(const std::string& what) {
    if (log_) log_->Add(name_ + "." + what);
  }
  EventLog* log_;
  std::string name_;
};

// A window that fills itself with one colour, then runs an optional painter.
class PaintWindow : public GLWindow {
 public:
  PaintWindow(uint8_t r, uint8_t g, uint8_t b) { bg_ = {r, g, b, 255}; }
  std::function<void(PaintWindow*)> painter;

  void OnDraw(GLWindow*, GLCamera*, long) override {
    const float a = GetAspect();
    // Four vertices of u, v, x, y, z: x runs from -a to a and y from -1 to 1, so an aspect of 2
    // gives a quad 4 wide and 2 high.
    const float v[20] = {0, 0, -a, -1, 0, 0, 0, -a, 1, 0, 0, 0, a, -1, 0, 0, 0, a, 1, 0};
    GLObj fill;
    fill.SetVertex(v, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F);
    glColor4ub(bg_.r, bg_.g, bg_.b, bg_.a);
    fill.Draw();
    // Runs after the fill, so its drawing lands on top of the background.
    if (painter) painter(this);
  }

 private:
  VRGBA bg_;
};

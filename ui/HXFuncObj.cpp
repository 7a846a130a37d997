/*
 * Both overloads share one atlas whose nonzero texture handle marks it as loaded; a window is
 * moved only after that succeeds.
 */
#include "ui/HXFuncObj.h"

#include "model/HXDEF.h"
#include "ui/HXFuncGfx.h"
#include "model/vglobe.h"
#include "gl/GLWindow.h"

#include <string>

bool HXFuncObj::Init() {
  HXFuncGfx& gfx = HXFuncGfx::gFuncGfx;
  if (gfx.GetTexture() != 0) return true;
  std::string data = vglobe::gdata;
  return gfx.Load(data + HXDEF::hxfuncgfx, data + HXDEF::hxfuncxml);
}

bool HXFuncObj::Init(GLWindow* window) {
  if (!window || !Init()) return false;
  BiInt own = window->GetSize();
  GLWindow* parent = window->GetParent();
  BiInt outer = parent ? parent->GetSize() : own;
  // A 40x40 window in a 300x60 parent gets left 260 minus the margin and top 10.
  int left = outer.x - own.x - HXDEF::hxwfunc_right;
  int top = (outer.y - own.y) / 2;
  window->SetPositionLT(left, top);
  return true;
}

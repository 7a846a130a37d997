// HXMIcon — one icon of a menu column: its released and pressed pictures (cells
// of the two icon atlases, same quad) and its title.
#pragma once

#include <functional>

#include "model/HXInterface.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"

class HXMIcon {
 public:
  // `pressed` gives the pressed picture's texture (same corners as the
  // released one), asked for the first time the icon is drawn pressed: a menu
  // nobody touches never holds it.
  HXMIcon(HXICONDESC* desc, const float quad[4], const float tex[4], unsigned texUp, std::function<unsigned()> pressed,
          float titleX, float titleY);

  void Draw();
  void DrawTitle();
  // Where the icon stands away from its place in the column (scene units):
  // its cell of the main menu's grid; 0, 0 in a column.
  void SetOffset(float dx, float dy) {
    dx_ = dx;
    dy_ = dy;
  }
  float OffsetX() const { return dx_; }
  float OffsetY() const { return dy_; }
  void Down(bool down) { down_ = down; }
  bool IsDown() const { return down_; }
  HXICONDESC* GetDesc() const { return desc_; }
  // The released picture; windows opened from the icon show it.
  GLTex* GetIcon() { return &up_; }

 private:
  GLTex up_, down_pic_;
  GLText text_;
  bool fontLoaded_ = false;
  HXICONDESC* desc_;
  bool down_ = false;
  std::function<unsigned()> pressed_;
  float titleX_, titleY_;
  float dx_ = 0.0f, dy_ = 0.0f;
};

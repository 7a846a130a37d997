/*
 * Builds an icon's released and pressed quads on the same rectangle and texture corners, then
 * draws one of them by the down flag. Titles are a separate pass, so a caller can draw them after
 * all the pictures.
 */
#include "ui/HXMIcon.h"

#include <string>
#include <utility>

#include "gl/GLInclude.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "ui/HXQuad.h"

HXMIcon::HXMIcon(HXICONDESC* desc, const float q[4], const float t[4], unsigned texUp,
                 std::function<unsigned()> pressed, float titleX, float titleY)
    : desc_(desc), pressed_(std::move(pressed)), titleX_(titleX), titleY_(titleY) {
  const hxquad::Tex tex(t);
  hxquad::Rect(up_, q[0], q[1], q[2], q[3], tex);
  hxquad::Rect(down_pic_, q[0], q[1], q[2], q[3], tex);
  if (texUp) up_.AssignTexture(texUp);
  const int32_t c = desc ? desc->color : HX_COLOR_WHITE;
  // -1 keeps the texture's own colours; another value sets a colour on both pictures, so
  // 0x0032A0FF gives 50, 160, 255.
  if (c == -1) {
    up_.SetDrawMode(hxquad::kReplace);
    down_pic_.SetDrawMode(hxquad::kReplace);
  } else {
    // 0x00RRGGBB: blue in the lowest byte.
    const uint8_t r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
    up_.SetColor(r, g, b, 255);
    down_pic_.SetColor(r, g, b, 255);
  }
  fontLoaded_ = text_.Load((std::string(vglobe::gdata) + HXDEF::hxfont).c_str(), HXDEF::hxwtitle_height);
  // A title wider than the icon's column ends in an ellipsis.
  text_.SetMaxWidth(HXDEF::hxicon_width);
}

void HXMIcon::Draw() {
  const bool moved = dx_ != 0.0f || dy_ != 0.0f;
  if (moved) {
    glPushMatrix();
    glTranslatef(dx_, dy_, 0.0f);
  }
  if (down_) {
    // Asked at each pressed draw: 0 keeps the picture already held, and an unchanged texture is
    // not assigned again.
    const unsigned pressed = pressed_ ? pressed_() : 0;
    if (pressed && pressed != down_pic_.GetTexture()) down_pic_.AssignTexture(pressed);
    down_pic_.Draw();
  } else {
    up_.Draw();
  }
  if (moved) glPopMatrix();
}

void HXMIcon::DrawTitle() {
  if (!desc_ || !fontLoaded_) return;
  // Draw has popped its matrix by now, so the offset is added here again.
  text_.Translate(titleX_ + dx_, titleY_ + dy_, 0.0f);
  text_.Draw(desc_->name);
}

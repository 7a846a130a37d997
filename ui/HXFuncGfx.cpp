/*
 * Loads the atlas texture and the catalogue text, then derives each picture's texture coordinates
 * from its pixel rectangle.
 */
#include "ui/HXFuncGfx.h"

#include "model/XMLString.h"

#include <cstring>

uint32_t HXFuncGfx::gGfxData[HXFuncGfx::kGfxCount][4];
float HXFuncGfx::gGfxTexData[HXFuncGfx::kGfxCount][4];
HXFuncGfx& HXFuncGfx::gFuncGfx = *new HXFuncGfx;

bool HXFuncGfx::Load(const char* atlas_path, const char* catalogue_path) {
  std::memset(gGfxData, 0, sizeof gGfxData);
  std::memset(gGfxTexData, 0, sizeof gGfxTexData);
  XMLString catalogue;
  bool textOk = catalogue.Load(catalogue_path);
  bool atlasOk = atlas_path && *atlas_path && GLTex::Load(atlas_path);
  if (!textOk || !atlasOk) {
    // An atlas without its catalogue is useless, and both tables are still zero here.
    if (atlasOk) Dispose();
    return false;
  }
  hxfunc::ParseCatalogue(catalogue.GetXMLString(), gGfxData);
  // Needs the atlas loaded first, because its texture and bitmap sizes scale the coordinates.
  for (int i = 0; i < kGfxCount; ++i)
    hxfunc::RectToTex(gGfxData[i], GetTextureWidth(), GetTextureHeight(), GetBitmapHeight(), gGfxTexData[i]);
  return true;
}

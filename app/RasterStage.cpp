/*
 * Reads the stage size from a small XML file in one pass. After the reset at the top it writes to
 * the caller's stage only once both numbers have been parsed and range-checked, so each failure
 * return leaves the defaults in place.
 */
#include "app/RasterStage.h"

#include <tinyxml.h>
#include <unistd.h>

const char* const kRasterWindowFile = "window.xml";

bool LoadRasterStage(const std::string& path, RasterStage* stage, std::string* error) {
  *stage = RasterStage();
  // F_OK asks only whether the path can be found, so a file that exists but cannot be opened still
  // reaches LoadFile and is reported.
  if (access(path.c_str(), F_OK) != 0) return true;

  TiXmlDocument doc;
  if (!doc.LoadFile(path.c_str())) {
    if (error) *error = path + ": " + doc.ErrorDesc() + "; using the default 320 x 480 stage";
    return false;
  }
  const TiXmlElement* root = doc.RootElement();
  int w = 0, h = 0;
  if (!root || std::string(root->Value()) != "window" || root->QueryIntAttribute("width", &w) != TIXML_SUCCESS ||
      root->QueryIntAttribute("height", &h) != TIXML_SUCCESS) {
    if (error) *error = path + ": expected <window width=\"..\" height=\"..\"/>; using the default 320 x 480 stage";
    return false;
  }
  if (w < RasterStage::kMinSide || w > RasterStage::kMaxSide || h < RasterStage::kMinSide ||
      h > RasterStage::kMaxSide) {
    if (error)
      *error = path + ": stage " + std::to_string(w) + " x " + std::to_string(h) + " is outside " +
               std::to_string(RasterStage::kMinSide) + ".." + std::to_string(RasterStage::kMaxSide) +
               "; using the default 320 x 480 stage";
    return false;
  }
  stage->width = w;
  stage->height = h;
  return true;
}

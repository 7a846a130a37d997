// A rectangle as the skin catalogues write it: <x>, <y>, <x1>, <y1>.
#pragma once

#include <string>

namespace skinxml {

inline std::string Rect(int x, int y, int x1, int y1) {
  return "<x>" + std::to_string(x) + "</x><y>" + std::to_string(y) + "</y><x1>" + std::to_string(x1) + "</x1><y1>" +
         std::to_string(y1) + "</y1>";
}

}  // namespace skinxml

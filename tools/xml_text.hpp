// Text for SVG documents: characters that XML gives a meaning replaced by their entities.
#pragma once

#include <string>
#include <string_view>

namespace kq73 {

inline std::string XmlText(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace kq73

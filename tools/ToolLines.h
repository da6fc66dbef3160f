// Text cut into its lines, for the tools that read files, scripts and the
// library's output line by line.
#pragma once

#include <string>
#include <vector>

namespace orvex::tools {

// The lines of `text` in order; with `keepEnds` each keeps its '\n' (the
// last one may have none), else the '\n' is left out. A text ending in '\n'
// has no empty line after it.
inline std::vector<std::string> Lines(const std::string& text, bool keepEnds) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    const size_t length = end - pos - (!keepEnds && text[end - 1] == '\n' ? 1 : 0);
    lines.push_back(text.substr(pos, length));
    pos = end;
  }
  return lines;
}

}  // namespace orvex::tools

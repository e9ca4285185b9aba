// Small helpers for writing move maps and frames as text in tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_maps {

// Rows of '#' (255) and '.' (0), all of one width.
inline std::vector<uint8_t> Map(std::initializer_list<const char*> rows) {
  std::vector<uint8_t> map;
  for (const char* row : rows)
    for (const char* c = row; *c; ++c) map.push_back(*c == '#' ? 255 : 0);
  return map;
}

// The map back as rows of '#' (255), '+' (63), '.' (0) and '?' (anything else).
inline std::string Show(const std::vector<uint8_t>& map, int width) {
  std::string text;
  for (size_t i = 0; i < map.size(); ++i) {
    text += map[i] == 255 ? '#' : map[i] == 63 ? '+' : map[i] == 0 ? '.' : '?';
    if ((i + 1) % size_t(width) == 0) text += '\n';
  }
  return text;
}

inline std::string Show(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* row : rows) (text += row) += '\n';
  return text;
}

}  // namespace testing_maps

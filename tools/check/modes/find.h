// --find TEXT: the known items an entry TEXT would catch, by the plugin's own matcher.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "print/answer.h"

struct FindAnswer {
  std::string text;      // as given
  std::string searched;  // as an entry would search it
  std::string note;      // why `searched` differs from `text`; empty when it does not
  std::size_t known_items = 0;
  std::vector<std::string> found;
  std::vector<std::string> nearest;  // the likely meant class names, when nothing is found
};

FindAnswer FindItems(const std::string& text, const std::vector<std::string>& items);

std::string TextOf(const FindAnswer& a);
nlohmann::json JsonOf(const FindAnswer& a);
// 0 when something is found, 1 when nothing is.
int StatusOf(const FindAnswer& answer);
inline Problem ProblemOf(const FindAnswer&) { return {}; }

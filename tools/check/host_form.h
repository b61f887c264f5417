// The blueprint path as the host hands it to the plugin, made from the forms administrators copy.
#pragma once

#include <string>

// What the host's GetClassBlueprint returns for a class of this path:
// "Blueprint'" + the path less a trailing "_C" + "'"; empty for no class.
std::string HostFormOfClassPath(const std::string& class_path);

struct ItemText {
  std::string path;         // as the host would hand it to the plugin
  bool recognised = false;  // false: no form a live server sends; `path` is the text unchanged
};

// /Game/.../Name.Name_C, /Game/.../Name.Name and Blueprint'/Game/.../Name.Name'
// (blanks and one pair of double quotes around it dropped, as spawn commands
// print it) all become the host's form; any other text is kept as it is.
ItemText ToHostForm(const std::string& text);

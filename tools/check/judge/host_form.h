// The blueprint path as the host hands it to the plugin, made from the forms administrators copy.
#pragma once

#include <optional>
#include <string>

// What the host's GetClassBlueprint returns for a class of this path:
// "Blueprint'" + the path less a trailing "_C" + "'"; empty for no class.
std::string HostFormOfClassPath(const std::string& class_path);

struct ItemText {
  std::string path;         // as the host would hand it to the plugin
  bool recognised = false;  // false: no form a live server sends; `path` is the text unchanged
  bool spawn_code = false;  // the path was taken from a whole spawn command
  std::string note;         // how the text was made into the host's form, when not as it stood
};

// /Game/.../Name.Name_C, /Game/.../Name.Name, a package path /Game/.../Name
// (completed to its class, Name.Name), Blueprint'/Game/.../Name.Name' (a
// trailing "_C" inside it cut, as the host cuts it)
// and BlueprintGeneratedClass'/Game/.../Name.Name_C' (blanks and one pair of
// double quotes around it dropped, as spawn commands print it), and a whole
// spawn command ("cheat giveitem \"Blueprint'...'\" 1 0 0", "admincheat
// GiveItemToPlayer 1 ...", any case), all become the host's form; any other
// text is kept as it is.
ItemText ToHostForm(const std::string& text);

// The name part of the game's short give command ("cheat gfi riothelmet 1 0 0",
// "admincheat GFI ...", any case), which names an item by a piece of its class
// name; nothing for other text.
std::optional<std::string> ShortGiveName(const std::string& line);

// The class name in a path of any form: what follows its last "." (or "/"),
// without a closing "'" or a trailing "_C".
std::string ClassName(const std::string& path);

// The host cuts a class path's "_C": an entry that holds it where the cut was
// made (at its end, or before "'" or ".") never matches there. The entry as it
// would be written without it ("'" where it ended), or nothing.
std::optional<std::string> WithoutClassSuffix(const std::string& entry);

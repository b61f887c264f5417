// The host's text for a folder on Linux: the file system's own bytes, whatever is asked.
#include "standin.h"

namespace standin {

std::string HostDirText(const std::filesystem::path& dir, DirEncoding /*encoding*/) {
  std::string text = dir.native();
  while (text.size() > 1 && text.back() == '/') {
    text.pop_back();
  }
  return text;
}

}  // namespace standin

// The names ReplaceFileInOneStep gives its new files: TARGET.qorvelle-END, END of each platform's own form.
#pragma once

#include <string>

// Whether END is of the form this platform's ReplaceFileInOneStep gives.
bool IsOwnNewFileEnd(const std::string& end);

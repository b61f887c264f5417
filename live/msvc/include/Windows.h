// Windows' file names are case-blind; MinGW-w64's header is windows.h.
#pragma once

#include <windows.h>

// The SDK ships no platform header for clang: clang stands in for MSVC here.
#pragma once

#include "MSVC/MSVCPlatform.h"

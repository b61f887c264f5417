// MSVC's source annotations, which the SDK's headers include when an analyser reads them (clang-tidy defines
// __clang_analyzer__); they annotate nothing here.
#pragma once

namespace vc_attributes {}

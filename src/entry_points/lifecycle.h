// The plugin's entry points, called by the host after loading and before unloading the library.
#pragma once

#include "host/contract/export.h"

QORVELLE_PLUGIN_ENTRY void Plugin_Init();
QORVELLE_PLUGIN_ENTRY void Plugin_Unload();

// The plugin's two entry points: start and stop, each step in its fixed order, nothing caught.
#include "shell/lifecycle.h"

#include "grinding/add_item_detour.h"
#include "host/export.h"
#include "settings/reload_commands.h"
#include "settings/settings_loader.h"
#include "shell/plugin_log.h"

QORVELLE_PLUGIN_ENTRY void Plugin_Init() {
  CreatePluginLog();
  SetReloadCommands(true);
  LoadSettings();
  InstallDetour(kAddItemSignature, &AddItemDetour, &GameAddItem);
}

QORVELLE_PLUGIN_ENTRY void Plugin_Unload() {
  SetReloadCommands(false);
  RemoveDetour(kAddItemSignature, &AddItemDetour);
}

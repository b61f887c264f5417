// The plugin's two entry points: start and stop, each step in its fixed order, nothing caught.
#include "entry_points/lifecycle.h"

#include "grinding/add_item_detour.h"
#include "host/contract/export.h"
#include "log/plugin_log.h"
#include "settings/reload_commands.h"
#include "settings/settings_loader.h"

QORVELLE_PLUGIN_ENTRY void Plugin_Init() {
  CreatePluginLog();
  SetReloadCommands(true);
  LoadSettings();
  // A start the host did not record leaves the detour in place, and the host chains a second install onto the
  // first: its call-through would lead back into the detour.
  if (add_item_detour_in_place) {
    return;
  }
  // Items would otherwise go unjudged without a word in the log.
  if (InstallDetour(kAddItemSignature, &AddItemDetour, &GameAddItem)) {
    add_item_detour_in_place = true;
  } else {
    PluginLog()->error("{}", DetourLineText(DetourLine::Refused).c_str());
  }
}

QORVELLE_PLUGIN_ENTRY void Plugin_Unload() {
  SetReloadCommands(false);
  // After a game update the host no longer knows AddItem's name, and asking it to disable that hook ends the
  // process: only a detour in place is removed.
  if (add_item_detour_in_place) {
    RemoveDetour(kAddItemSignature, &AddItemDetour);
    add_item_detour_in_place = false;
  }
}

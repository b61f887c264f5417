// The host's utility service and tools: the plugin messenger, blueprint paths, log sinks and the current directory.
#include <utility>

#include "state.h"

namespace standin::detail {

namespace {

struct Messenger : AsaApi::PluginMessenger {
  void SendColoredMessage(APlayerController* player, const MessageColor& color, const FString& message) override {
    Record("SendColoredMessage");
    // The explicit length keeps any NUL inside the message, and the copy is made before the lock
    // is taken.
    std::u16string text(message.data, static_cast<std::size_t>(message.Length()));
    State& state = TheState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.messages.push_back(ColoredMessage{player, color, std::move(text)});
  }
};

struct ApiUtils : AsaApi::IApiUtils {
  // Each call makes a new messenger, or returns null under the NoMessenger fault. The module path
  // is stored in both cases.
  std::shared_ptr<AsaApi::PluginMessenger> GetPluginMessenger(const FString& module_path) override {
    std::u16string path(module_path.data, static_cast<std::size_t>(module_path.Length()));
    Record("GetPluginMessenger", ToUtf8(path));
    State& state = TheState();
    std::shared_ptr<Messenger> messenger;
    if (!FaultOn(Fault::NoMessenger)) {
      messenger = std::make_shared<Messenger>();
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.messenger_paths.push_back(std::move(path));
    // The state keeps only a weak reference, so it does not prolong the messenger's life. A null
    // messenger leaves it expired, and a later call replaces it, so MessengerHeld speaks for the
    // latest call alone.
    state.last_messenger = messenger;
    return messenger;
  }
};

}  // namespace

}  // namespace standin::detail

using standin::detail::Record;
using standin::detail::TheState;

// A null class has no blueprint: an empty path. Otherwise the real host's form:
// Blueprint' + the class path with a trailing _C cut + '.
FString AsaApi::IApiUtils::GetClassBlueprint(UClass* item_class) {
  if (item_class == nullptr) {
    return standin::detail::MakeFString(nullptr, 0, "GetClassBlueprint");
  }
  // With is_class_path set, a path /Game/Item_C becomes Blueprint'/Game/Item'; otherwise the
  // stored text is returned unchanged.
  const std::u16string text = item_class->is_class_path ? standin::BlueprintPathOf(item_class->path) : item_class->path;
  return standin::detail::MakeFString(text.data(), text.size(), "GetClassBlueprint");
}

AsaApi::IApiUtils& AsaApi::GetApiUtils() {
  Record("GetApiUtils");
  // One object serves every call. It has no fields of its own; what its methods record goes to
  // TheState().
  static standin::detail::ApiUtils api_utils;
  return api_utils;
}

std::vector<spdlog::sink_ptr>& GetLogSinks() {
  Record("GetLogSinks");
  return TheState().sinks;
}

std::string AsaApi::Tools::GetCurrentDir() {
  Record("GetCurrentDir");
  // The returned string is copied while the lock is still held, since the guard is released only
  // after the return value is built.
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().current_dir;
}

namespace standin {

// Returns a copy, so the caller can walk it while further messages are being added.
std::vector<ColoredMessage> Messages() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().messages;
}

std::vector<std::u16string> MessengerPaths() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().messenger_paths;
}

bool MessengerHeld() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  // Expired means that no messenger was handed out or that its last owner has let go.
  return !TheState().last_messenger.expired();
}

}  // namespace standin

// The host's utilities: the messaging manager (found for the calling plugin by its file) and blueprint paths.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "../API/Base.h"
#include "../API/UE/FString.h"
#include "../Logger/spdlog/fmt/fmt.h"

// A global class in the SDK (Ark/MessagingManager.h), not one of namespace AsaApi.
class ARK_API MessagingManager {
 public:
  virtual ~MessagingManager() = default;

  // Formats `pattern` with fmt, so a text holding a brace must come in as an argument, never as the pattern;
  // sends it to the player as a "Server" direct chat message.
  // (The double takes wide patterns only.)
  template <typename T, typename... Args>
  void SendServerMessage(AShooterPlayerController* player, FLinearColor color, const T* pattern, Args&&... args) {
    static_assert(std::is_same_v<T, wchar_t>, "the double formats wide patterns only");
    const std::wstring text = fmt::vformat(fmt::wstring_view(pattern), fmt::make_wformat_args(args...));
    SendServerMessageText(player, color, text);
  }

 private:
  // The double's own: where its formatted text goes.
  virtual void SendServerMessageText(AShooterPlayerController* player, FLinearColor color,
                                     const std::wstring& text) = 0;
};

namespace AsaApi {

class ARK_API IApiUtils {
 public:
  virtual ~IApiUtils() = default;

  // The calling plugin's manager: its file found from an address inside it, as the SDK does.
  std::shared_ptr<MessagingManager> GetMessagingManager() const {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&IApiUtils::InsideTheCaller), &module);
    wchar_t file[MAX_PATH] = {};
    GetModuleFileNameW(module, file, MAX_PATH);
    return MessagingManagerOf(file);
  }

  // Inline header code in the SDK: "" for no class or an empty path, else Blueprint' + the class path less a
  // trailing _C + ' (../Private/Ark/Inline.h).
  static FString GetClassBlueprint(UClass* the_class);

 private:
  static void InsideTheCaller() {}
  // The double's own: the manager of the plugin whose file this is.
  virtual std::shared_ptr<MessagingManager> MessagingManagerOf(const std::wstring& plugin_file) const = 0;
};

ARK_API IApiUtils& GetApiUtils();

}  // namespace AsaApi

// The game: its inventory functions, its RCON reply, and AddItem called the way the game calls it.
#include <cstring>
#include <utility>

#include "game_names.h"
#include "state.h"

namespace standin::detail {

namespace {

// What the caller of AddItem handed over, so the game's own function can tell
// whether it arrived unchanged. One per thread: the game may add from several.
struct AddItemCall {
  UPrimalInventoryComponent* inventory;
  FItemNetInfo* item;
  // Indexed by AddItem's parameter number, counting the inventory as 0 and the item as 1. Slots 0,
  // 1, 5 and 9 belong to pointers or the reference and are not compared here.
  uint8_t params[16];
  FItemNetID* p5;
  AShooterCharacter* p9;
  uint32_t flags_before;
  UPrimalItem* result;
  AddItemOutcome* outcome;
};
// Points into AddItem's frame and is set only around its call of the entry; null tells GameAddItem
// that no item addition is running on this thread.
thread_local AddItemCall* current_add_item = nullptr;
// Set while an item addition is inside AddItem's entry: entering it again means a detour called through into itself.
thread_local bool inside_entry = false;

}  // namespace

AController* GameGetOwnerController(UPrimalInventoryComponent* inventory) {
  Record("GetOwnerController");
  return inventory->owner;
}

void GameRconSendMessage(RCONClientConnection* connection, int request_id, int n, FString& reply) {
  Record("SendMessage", std::to_string(request_id) + " " + std::to_string(n));
  std::u16string text(reply.data, static_cast<std::size_t>(reply.Length()));
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.rcon_replies.push_back(RconReply{connection, request_id, n, std::move(text)});
}

// The end of the chain: it adds nothing, but compares what arrived with what AddItem noted in
// AddItemCall, writes the findings to the outcome and returns the prepared result.
UPrimalItem* GameAddItem(UPrimalInventoryComponent* inventory, FItemNetInfo& item, GameBool p2, GameBool p3,
                         GameBool p4, FItemNetID* p5, GameBool p6, GameBool p7, GameBool p8, AShooterCharacter* p9,
                         GameBool p10, GameBool p11, GameBool p12, GameBool p13, GameBool p14, GameBool p15) {
  Record("AddItem");
  AddItemCall* call = current_add_item;
  if (call == nullptr) {
    Refuse("the game's AddItem was entered outside an item addition");
  }
  AddItemOutcome& outcome = *call->outcome;
  outcome.game_called = true;
  const uint32_t bit = 1u << FItemNetInfo::kForcePreventGrindingBit;
  outcome.force_prevent = (item.flags & bit) != 0;

  // The zeros fill the places of the pointers and the reference, so that an index here is the
  // parameter number and fits call->params.
  const uint8_t got[16] = {0, 0, p2, p3, p4, 0, p6, p7, p8, 0, p10, p11, p12, p13, p14, p15};
  std::string error;
  // The item is compared by address: a copy of the record with equal contents still counts as
  // changed.
  if (inventory != call->inventory || &item != call->item || p5 != call->p5 || p9 != call->p9) {
    error = "a pointer argument reached the game's AddItem changed";
  }
  for (int i = 2; i <= 15 && error.empty(); ++i) {
    // Bytes are compared, not truth values: a bypass of 2 that arrives as 1 is reported as
    // parameter 10.
    if (i != 5 && i != 9 && got[i] != call->params[i]) {
      error = "parameter " + std::to_string(i) + " reached the game's AddItem changed";
    }
  }
  // The plugin may change bit 13, so it is masked out on both sides. 0xFFFFDF6F before and
  // 0xFFFFFF6F after differ only there and pass; a difference in another bit is an error.
  if (error.empty() && (item.flags & ~bit) != (call->flags_before & ~bit)) {
    error = "a bit beside bForcePreventGrinding changed in its word";
  }
  if (error.empty() && (item.head_guard != FItemNetInfo::kGuard || item.tail_guard != FItemNetInfo::kGuard)) {
    error = "the item record was written outside its flag word";
  }
  // A detour may call through more than once in one addition; the first error found is the one
  // kept.
  if (outcome.error.empty()) {
    outcome.error = error;
  }
  return call->result;
}

// The address that the name AddItem resolves to. It stands for the function's patched first bytes:
// the newest detour runs if one is attached, otherwise the game's own function.
UPrimalItem* GameAddItemEntry(UPrimalInventoryComponent* inventory, FItemNetInfo& item, GameBool p2, GameBool p3,
                              GameBool p4, FItemNetID* p5, GameBool p6, GameBool p7, GameBool p8, AShooterCharacter* p9,
                              GameBool p10, GameBool p11, GameBool p12, GameBool p13, GameBool p14, GameBool p15) {
  if (inside_entry) {
    Refuse(
        "AddItem's detour called through into AddItem's own entry: it was installed while a detour was in "
        "place, and the host chains every install");
  }
  // Not cleared here but by AddItem once the whole addition is over, so a second entry on this
  // thread is refused even after the first has returned.
  inside_entry = true;
  void* detour = nullptr;
  {
    // The lock covers only the look at the list. The detour runs without it, since host calls made
    // from there take the same mutex.
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    if (!TheState().attachments.empty()) {
      detour = TheState().attachments.back().detour;
    }
  }
  AddItemFn target = &GameAddItem;
  if (detour != nullptr) {
    // Copies the pointer's bytes, as a void* does not convert to a function pointer by
    // static_cast.
    std::memcpy(&target, &detour, sizeof(target));
  }
  return target(inventory, item, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15);
}

}  // namespace standin::detail

namespace standin {

using detail::TheState;

// Builds the objects of one addition in this frame, notes them in AddItemCall, goes in through the
// entry and judges what comes back. Nothing handed to a detour outlives this call.
AddItemOutcome AddItem(const AddItemRequest& request) {
  AController owner{7};
  UPrimalInventoryComponent inventory;
  inventory.owner = request.owner ? &owner : nullptr;
  UClass item_class{request.path, request.class_path};
  FItemNetInfo item;
  item.item_archetype = request.has_class ? &item_class : nullptr;
  // Every other bit of the word is set, so a stray clear shows.
  item.flags = ~((1u << FItemNetInfo::kEngramBit) | (1u << FItemNetInfo::kBlueprintBit) |
                 (1u << FItemNetInfo::kForcePreventGrindingBit));
  // With engram and blueprint asked for, 0xFFFFDF6F becomes 0xFFFFDFFF; bit 13 stays clear unless
  // force_prevent is set.
  item.flags |= (request.engram ? 1u << FItemNetInfo::kEngramBit : 0) |
                (request.blueprint ? 1u << FItemNetInfo::kBlueprintBit : 0) |
                (request.force_prevent ? 1u << FItemNetInfo::kForcePreventGrindingBit : 0);
  FItemNetID item_id{11, 12};
  AShooterCharacter character{13};
  UPrimalItem game_result{14};

  AddItemOutcome outcome;
  detail::AddItemCall call{};
  call.inventory = &inventory;
  call.item = &item;
  // Alternating values unless asked otherwise, so a parameter passed in the wrong place shows.
  for (int i = 2; i <= 15; ++i) {
    call.params[i] = request.bools.has_value() ? *request.bools : static_cast<uint8_t>(i % 2);
  }
  // Set after the loop so that the bypass byte wins over both the alternating value and
  // request.bools.
  call.params[10] = request.bypass;
  call.p5 = &item_id;
  call.p9 = &character;
  // Taken once the word is complete and before the entry runs; a later change to item.flags here
  // would be reported as the detour's.
  call.flags_before = item.flags;
  call.result = request.null_result ? nullptr : &game_result;
  call.outcome = &outcome;

  detail::current_add_item = &call;
  UPrimalItem* returned =
      detail::GameAddItemEntry(&inventory, item, call.params[2], call.params[3], call.params[4], call.p5,
                               call.params[6], call.params[7], call.params[8], call.p9, call.params[10],
                               call.params[11], call.params[12], call.params[13], call.params[14], call.params[15]);
  detail::current_add_item = nullptr;
  detail::inside_entry = false;
  // A detour that returns without calling through ends here. Otherwise the result is compared only
  // if no earlier error stands, and a null result must come back as null.
  if (!outcome.game_called) {
    outcome.error = "the game's AddItem was never called";
  } else if (outcome.error.empty() && returned != call.result) {
    outcome.error = "the caller did not get the game's result back";
  }
  return outcome;
}

// Returns a copy made under the lock, so the caller can walk it while further replies are added.
std::vector<RconReply> RconReplies() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().rcon_replies;
}

}  // namespace standin

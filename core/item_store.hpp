#pragma once
#include <string>

namespace kb {

class Component;

/// The inventory store as the folders below items/ see it (the game state, the car rig):
/// items/ SimpleInventory implements it and sets `locate` to read its own static slot.
class ItemStore {
 public:
  /// True when `itemname` has been collected (see SimpleInventory::IsCollected).
  virtual bool IsCollected(const std::string& itemname) const = 0;
  /// Empties the collected items and saves.
  virtual void ResetInventory() = 0;

  /// The live store (SimpleInventory::instance); null when there is none.
  static ItemStore* current() { return locate ? locate() : nullptr; }
  /// Finds the live store; set once, when the program starts, by the store's own code.
  static inline ItemStore* (*locate)() = nullptr;
  /// The current store, or null after logging an error that names `who`.
  static ItemStore* require(const Component& who);

 protected:
  ~ItemStore() = default;
};

}  // namespace kb

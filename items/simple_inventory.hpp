#pragma once
#include <string>
#include <string_view>

#include "core/item_store.hpp"
#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// The inventory store of the current scene: which named items the player has collected,
/// kept as one collected-items string ("@" before every item name, in collection order)
/// under the preference key "KumbaringGame" and written whole after every change.
///
/// One store sits in each scene that needs it (with the scene's inventory panel); it does
/// not survive scene changes, and every store reads the persisted string again. Other
/// components reach it through `SimpleInventory::instance`, which may be null in a scene
/// without a store.
///
/// Start order: the store publishes itself and loads the persisted string in awake, so
/// every component of its scene sees a loaded store in its own start, whatever the start
/// order (docs/architecture.md, "Scene start order of the inventory"). Its start then runs
/// the full start sequence: publish, load, mark the panel, destroy collected items, hide
/// the panel.
class SimpleInventory : public Component, public ItemStore {
 public:
  static void describe(TypeBuilder<SimpleInventory>& t);

  /// The collected-items string; "" when nothing has been collected.
  std::string simpleCollection;
  /// Parent of the panel's rows; each child carries a Text whose text is an item name.
  ObjectRef inventoryList;
  /// The inventory panel that is shown and hidden.
  ObjectRef inventoryUI;

  /// The store that started (or awoke) last. When that store's scene ends, the slot passes
  /// to a keeper store that survives scene changes (no panel, no scene of its own) holding
  /// the same collected-items string, so the last store stays usable after its scene and
  /// the slot never names freed memory. Null only before the first store and at shutdown.
  static inline SimpleInventory* instance = nullptr;

  /// True when some piece of the collected-items string, split at "@" with empty pieces
  /// kept, equals `itemname` exactly. The empty name therefore always counts as collected.
  bool IsCollected(const std::string& itemname) const override;
  /// Appends "@" and the name, saves, and marks the panel when `toReloadUi` is true.
  /// A name containing "@" cannot be stored faithfully: it is refused and logged.
  void CollectObject(const std::string& objectName, bool toReloadUi);
  void SaveInventoryData();
  void LoadInventoryData();
  /// Empties the collected-items string and saves it (the key remains, holding "").
  void ResetInventory() override;
  /// Destroys the first active scene object named after each collected piece.
  void DestroyCollectedObjects();
  /// Turns the label of every panel row whose text is a collected item pure green.
  void ReloadInventoryUI();
  void ShowInventoryUI();
  void HideInventoryUI();

  /// The live store, or null after logging an error that names `who` (a shaping component
  /// in a scene without a store is a content mistake; the caller then does nothing).
  static SimpleInventory* require(const Component& who);

  /// Preference key of the collected-items string.
  static constexpr const char* kPrefKey = "KumbaringGame";

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  /// The keeper of this engine, made on first use: an object kept across scene loads.
  SimpleInventory* keeper();

  bool isKeeper_ = false;
  static inline bool creatingKeeper_ = false;
  static inline ObjectRef keeperObject_;
};

}  // namespace kb

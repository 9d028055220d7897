#include "items/simple_inventory.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/text.hpp"

namespace kb {

KB_COMPONENT(SimpleInventory);

// The game state and the car rig, below items/, reach the live store through ItemStore.
[[maybe_unused]] static const bool kbItemStoreLocator =
    (ItemStore::locate = []() -> ItemStore* { return SimpleInventory::instance; }, true);

namespace {

/// Calls `visit` with every piece of `collection` split at "@", empty pieces included
/// (so the first piece is always ""); stops when `visit` returns true.
template <class Visit>
bool anyPiece(std::string_view collection, Visit visit) {
  for (std::size_t begin = 0;;) {
    const std::size_t at = collection.find('@', begin);
    if (visit(collection.substr(begin, at == std::string_view::npos ? std::string_view::npos : at - begin)))
      return true;
    if (at == std::string_view::npos) return false;
    begin = at + 1;
  }
}

}  // namespace

void SimpleInventory::describe(TypeBuilder<SimpleInventory>& t) {
  t.field("simpleCollection", &SimpleInventory::simpleCollection)
      .field("inventoryList", &SimpleInventory::inventoryList)
      .field("inventoryUI", &SimpleInventory::inventoryUI)
      .method("CollectObject", &SimpleInventory::CollectObject)
      .method("SaveInventoryData", &SimpleInventory::SaveInventoryData)
      .method("LoadInventoryData", &SimpleInventory::LoadInventoryData)
      .method("ResetInventory", &SimpleInventory::ResetInventory)
      .method("DestroyCollectedObjects", &SimpleInventory::DestroyCollectedObjects)
      .method("ReloadInventoryUI", &SimpleInventory::ReloadInventoryUI)
      .method("ShowInventoryUI", &SimpleInventory::ShowInventoryUI)
      .method("HideInventoryUI", &SimpleInventory::HideInventoryUI);
}

void SimpleInventory::awake() {
  if (creatingKeeper_) return;
  keeper();
  // Publishing and loading here, before any start of the scene, lets the shaping components
  // ask the store in their own start whatever order the scene lists them in.
  instance = this;
  LoadInventoryData();
}

void SimpleInventory::start() {
  if (isKeeper_) return;
  instance = this;
  LoadInventoryData();
  ReloadInventoryUI();
  DestroyCollectedObjects();
  HideInventoryUI();
}

void SimpleInventory::onDestroy() {
  if (instance != this) return;
  instance = nullptr;
  if (isKeeper_) return;
  // Destroyed together with the keeper (shutdown), the slot stays empty.
  GameObject* kept = keeperObject_.get();
  if (!kept || kept->destroyRequested()) return;
  if (auto* k = kept->getComponent<SimpleInventory>()) {
    k->simpleCollection = simpleCollection;
    instance = k;
  }
}

SimpleInventory* SimpleInventory::keeper() {
  if (GameObject* kept = keeperObject_.get())
    if (auto* k = kept->getComponent<SimpleInventory>()) return k;
  Engine& e = engine();
  GameObject* object = e.createObject("SimpleInventoryKeeper");
  e.dontDestroyOnLoad(object);
  creatingKeeper_ = true;
  auto* k = e.addComponent<SimpleInventory>(*object);
  creatingKeeper_ = false;
  k->isKeeper_ = true;
  keeperObject_ = ObjectRef(object);
  return k;
}

SimpleInventory* SimpleInventory::require(const Component& who) {
  if (!instance)
    Log::error(who.type().name + " on '" + who.gameObject().name() + "': no SimpleInventory in the scene; nothing done");
  return instance;
}

bool SimpleInventory::IsCollected(const std::string& itemname) const {
  return anyPiece(simpleCollection, [&](std::string_view piece) { return piece == itemname; });
}

void SimpleInventory::CollectObject(const std::string& objectName, bool toReloadUi) {
  if (objectName.find('@') != std::string::npos) {
    Log::error("SimpleInventory: item name \"" + objectName + "\" contains '@' and cannot be stored; not collected");
    return;
  }
  simpleCollection += '@';
  simpleCollection += objectName;
  SaveInventoryData();
  if (toReloadUi) ReloadInventoryUI();
}

void SimpleInventory::SaveInventoryData() { engine().prefs().setString(kPrefKey, simpleCollection); }

void SimpleInventory::LoadInventoryData() { simpleCollection = engine().prefs().getString(kPrefKey, ""); }

void SimpleInventory::ResetInventory() {
  simpleCollection.clear();
  SaveInventoryData();
}

void SimpleInventory::DestroyCollectedObjects() {
  Engine& e = engine();
  anyPiece(simpleCollection, [&](std::string_view piece) {
    // Only an object of exactly that name: find would also read a piece with "/" as a path.
    if (GameObject* o = e.find(piece); o && o->name() == piece) e.destroy(o);
    return false;
  });
}

void SimpleInventory::ReloadInventoryUI() {
  GameObject* list = inventoryList.get();
  if (!list) return;
  for (GameObject* row : list->children()) {
    Text* label = row->getComponent<Text>();
    if (label && IsCollected(label->text)) label->color = {0, 1, 0, 1};
  }
}

void SimpleInventory::ShowInventoryUI() {
  if (GameObject* ui = inventoryUI.get()) ui->setActive(true);
}

void SimpleInventory::HideInventoryUI() {
  if (GameObject* ui = inventoryUI.get()) ui->setActive(false);
}

}  // namespace kb

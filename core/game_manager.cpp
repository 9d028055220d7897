/*
 * Keeps the running game's state in memory and mirrors it to the engine's preference store. On
 * start it publishes itself as the shared instance, then loads the profile and the progress.
 * Progress lives in separate fields that callers change and SaveGameData writes together, while
 * the profile is one text record held in gdt and written by ResetGDT and SaveData. Writes that
 * belong together share a preference batch.
 */
#include "core/game_manager.hpp"

#include "core/item_store.hpp"
#include "core/translator.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/input_field.hpp"

namespace kb {

KB_COMPONENT(GameManager);

bool GameManager::explainMissing(const Component& who) { return who.engine().explainMissingLongLived(); }

namespace keys = progress_keys;

void GameManager::describe(TypeBuilder<GameManager>& t) {
  t.field("currentScene", &GameManager::currentScene)
      .field("currentStartPoint", &GameManager::currentStartPoint)
      .field("notificationText", &GameManager::notificationText)
      .field("currentAction", &GameManager::currentAction)
      .field("angkotPos", &GameManager::angkotPos)
      .field("headLightOn", &GameManager::headLightOn)
      .field("graphicq", &GameManager::graphicq)
      .field("camsens", &GameManager::camsens)
      .field("isrunning", &GameManager::isrunning)
      .field("notificationTemplate", &GameManager::notificationTemplate)
      .method("LoadGameData", &GameManager::LoadGameData)
      .method("SaveGameData", &GameManager::SaveGameData)
      .method("LoadData", &GameManager::LoadData)
      .method("ResetGDT", &GameManager::ResetGDT)
      .method("SaveData", &GameManager::SaveData)
      .method("SetNickname", &GameManager::SetNickname)
      .method("ShowNotification", &GameManager::ShowNotification)
      .method("SetGraphicq", &GameManager::SetGraphicq)
      .method("ResetGameData", &GameManager::ResetGameData);
}

void GameManager::start() {
  instance = this;
  engine().dontDestroyOnLoad(&gameObject());
  isrunning = true;
  LoadData();
  LoadGameData();
  // Reads the "graphicq" setting, not the graphicq field just loaded from
  // "KumbaringGame-graphicq". With nothing stored, 4 gives the native size.
  applyGraphicsQuality(engine(), engine().prefs().getInt(keys::kGraphicsQuality, 4));
}

void GameManager::onDestroy() {
  // Another manager may have replaced instance in its own start; the older one must then leave the
  // shared pointer and profile alone.
  if (instance == this) {
    instance = nullptr;
    gdt.reset();
  }
}

// Missing keys fall back to the values ResetGameData sets, so a first run and a reset begin alike.
void GameManager::LoadGameData() {
  PrefStore& p = engine().prefs();
  currentScene = p.getString(keys::kScene, "IntroScene");
  currentStartPoint = p.getString(keys::kStartPoint, "StartPoint1");
  currentAction = p.getString(keys::kCurrentAction, "");
  angkotPos = p.getString(keys::kAngkotPos, "0,-0.7225652,0.1504904,0");
  headLightOn = p.getInt(keys::kHeadLightOn, 0);
  graphicq = p.getInt(keys::kGraphicq, 0);
  camsens = p.getInt(keys::kCamsens, 50);
}

void GameManager::SaveGameData() {
  PrefStore& p = engine().prefs();
  // One save is one transaction: a crash keeps the whole previous save or the whole new one.
  PrefStore::Batch batch = p.beginBatch();
  p.setString(keys::kScene, currentScene);
  p.setString(keys::kStartPoint, currentStartPoint);
  p.setString(keys::kCurrentAction, currentAction);
  p.setString(keys::kAngkotPos, angkotPos);
  p.setInt(keys::kHeadLightOn, headLightOn);
  p.setInt(keys::kGraphicq, graphicq);
  p.setInt(keys::kCamsens, camsens);
  batch.commit();
}

// Ends with gdt holding a profile that has a player id, either read or newly made. Text that
// parses but lacks an id takes the same path as text that does not parse.
void GameManager::LoadData() {
  PrefStore& p = engine().prefs();
  if (!p.hasKey(keys::kProfile)) {
    ResetGDT();
    return;
  }
  // A profile that cannot be read is kept under a key of its own before a new one is made:
  // the player id and points it holds may still be recovered, and nothing is lost silently.
  const std::string text = p.getString(keys::kProfile, "");
  MoxtelGameData data;
  std::string error;
  if (recordFromText(text, data, &error)) {
    if (!data.playerid.empty()) {
      gdt = data;
      // An earlier version could store a nickname the service refuses; the service would
      // then refuse every score, so the nickname is cut to what it accepts.
      if (utf16Length(gdt->nickname) > kMaxNicknameUnits) {
        gdt->nickname = utf16Prefix(gdt->nickname, kMaxNicknameUnits);
        Log::warning("Player nickname longer than " + std::to_string(kMaxNicknameUnits) +
                     " characters; cut to \"" + outsideText(gdt->nickname) + "\"");
        SaveData();
      }
      return;
    }
    error = "no player id";
  }
  std::string aside = std::string(keys::kProfile) + "-unreadable";
  // Looks for a free key, "gamedataQVR-unreadable" first, then the same with "-2", "-3" and so on,
  // so a copy kept earlier is not overwritten.
  for (int n = 2; p.hasKey(aside); ++n) aside = std::string(keys::kProfile) + "-unreadable-" + std::to_string(n);
  // ResetGDT overwrites the profile key, so the copy is made first and both writes share this
  // batch.
  PrefStore::Batch batch = p.beginBatch();
  if (auto raw = p.get(keys::kProfile)) p.set(aside, *raw);
  Log::error("Player profile under \"" + std::string(keys::kProfile) + "\" is unreadable (" + error +
             "); kept it under \"" + aside + "\" and created a new profile");
  ResetGDT();
  batch.commit();
}

// Replaces any stored profile without looking at it. The new id is a random number between 11111
// and 99999 kept as text, so it has five digits.
void GameManager::ResetGDT() {
  MoxtelGameData data;
  data.poin = 0;
  data.nickname = "";
  data.playerid = std::to_string(engine().random().range(11111, 99999));
  gdt = data;
  engine().prefs().setString(keys::kProfile, recordToText(*gdt));
}

void GameManager::SaveData() {
  if (!gdt) return;
  engine().prefs().setString(keys::kProfile, recordToText(*gdt));
}

// Without a loaded profile the nickname is dropped. Its length is not checked here; LoadData cuts
// a long one when the profile is next read.
void GameManager::SetNickname(const std::string& nck) {
  if (!gdt) return;
  gdt->nickname = nck;
  SaveData();
}

void GameManager::ShowNotification(const std::string& ntext) {
  notificationText = ntext;
  // Earlier pop-ups are destroyed first, so a new notification replaces them instead of stacking.
  // This happens even without a template, when the new text is only stored and logged.
  for (GameObject* old : engine().findAllWithTag("Notification")) engine().destroy(old);
  if (notificationTemplate.empty()) {
    Log::error("GameManager has no notification template; notification not shown: " + ntext);
    return;
  }
  engine().instantiate(notificationTemplate.name);
}

void GameManager::SetGraphicq(int /*q*/) {}

void GameManager::ResetGameData() {
  currentScene = "IntroScene";
  currentStartPoint = "StartPoint1";
  angkotPos = "0,-0.7225652,0.1504904,0";
  currentAction = "";
  camsens = 50;
  headLightOn = 0;
  graphicq = 0;
  // SaveGameData writes the fields reset above and opens its own batch inside this one; the outer
  // batch also spans the item store's reset.
  PrefStore::Batch batch = engine().prefs().beginBatch();
  SaveGameData();
  if (ItemStore* store = ItemStore::current()) store->ResetInventory();
  batch.commit();
  static const std::string kResetMessage = "Game Data Has Been Reset.";
  ShowNotification(Translator::SayOrKeep(kResetMessage));
}

// On a 1366 by 768 display, quality 1 gives 341 by 192, as the division drops the fraction. Values
// outside 1 to 4 return early, so setGraphicsQuality is skipped too.
void GameManager::applyGraphicsQuality(Engine& engine, int quality) {
  const Device& d = engine.device();
  const int w = d.displayWidth(), h = d.displayHeight();
  switch (quality) {
    case 1: engine.device().setResolution(w / 4, h / 4, true); break;
    case 2: engine.device().setResolution(w / 3, h / 3, true); break;
    case 3: engine.device().setResolution(w / 2, h / 2, true); break;
    case 4: engine.device().setResolution(w, h, true); break;
    default: return;
  }
  engine.device().setGraphicsQuality(quality);
}

}  // namespace kb

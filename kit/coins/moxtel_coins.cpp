/*
 * Runs the coin balance from loading to saving. Start publishes the wallet in `cc` and launches a
 * delayed load, which needs a started `MoxtelPrefsCoder` for both key and value. `loaded_` divides
 * the two phases: before it is set, credits wait in `pendingCredits_` and `SaveCoin` does nothing;
 * afterwards each credit changes the balance and is stored at once. A load therefore ends by
 * setting `loaded_` and then applying the queue.
 */
#include "kit/coins/moxtel_coins.hpp"

#include <charconv>
#include <limits>
#include <optional>

#include "kit/coins/moxtel_prefs_coder.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(MoxtelCoins);

namespace {

/// A decimal integer that fits 32 bits: an optional "-" and digits, nothing else.
std::optional<int> parseBalance(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // `from_chars` stops at the first character that does not fit, so "12a" is caught by `ptr !=
  // end`, and a number too large for an int by `ec`.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The sum is formed in 64 bits, where two ints cannot overflow, and then limited: 2147483600 + 100
// gives 2147483647 instead of wrapping to a negative balance.
int addClamped(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace

void MoxtelCoins::describe(TypeBuilder<MoxtelCoins>& t) {
  t.field("initcoin", &MoxtelCoins::initcoin)
      .field("currentcoin", &MoxtelCoins::currentcoin)
      .field("currentearnedcoin", &MoxtelCoins::currentearnedcoin)
      .field("adwatched", &MoxtelCoins::adwatched)
      .field("gotcoindisplay", &MoxtelCoins::gotcoindisplay)
      .field("appuniqueid", &MoxtelCoins::appuniqueid)
      .method("ResetMoxtelCoins", &MoxtelCoins::ResetMoxtelCoins)
      .method("AddCoin", &MoxtelCoins::AddCoin)
      .method("SaveCoin", &MoxtelCoins::SaveCoin);
}

void MoxtelCoins::start() {
  engine().dontDestroyOnLoad(&gameObject());
  cc = this;
  startRoutine(InitMoxtelCoin());
}

void MoxtelCoins::onDestroy() {
  // A wallet started later may have taken the slot; only the current holder may empty it.
  if (cc == this) cc = nullptr;
}

// The callers in this class check for the coder first, so they do not use the empty key.
std::string MoxtelCoins::storageKey() const {
  return MoxtelPrefsCoder::me ? MoxtelPrefsCoder::me->Encrypt("MoxtelCoins-") + appuniqueid : std::string();
}

Routine MoxtelCoins::InitMoxtelCoin() {
  // The coder fills its slot only in its own start, so the wait gives it time to do so before the
  // check below.
  co_await WaitSeconds{1};
  const MoxtelPrefsCoder* coder = MoxtelPrefsCoder::me;
  if (!coder) {
    if (!engine().explainMissingLongLived()) Log::error("MoxtelCoins: no MoxtelPrefsCoder has started; the balance is not loaded");
    co_return;
  }
  const std::string key = storageKey();
  PrefStore& prefs = engine().prefs();
  if (!prefs.hasKey(key)) {
    ResetMoxtelCoins();
    applyPendingCredits();
    co_return;
  }
  const std::string stored = prefs.getString(key, "");
  if (auto balance = parseBalance(coder->Decrypt(stored))) {
    currentcoin = *balance;
    // Must be set before the queue is applied, or the `SaveCoin` at its end would return without
    // storing the credits.
    loaded_ = true;
    applyPendingCredits();
    co_return;
  }
  // Keep what was there (whatever its type) where it cannot be overwritten, then start over.
  std::string aside = key + "-unreadable";
  // Looks for a free name, so a value set aside earlier is not overwritten: first "-unreadable",
  // then "-unreadable-2", "-unreadable-3" and so on.
  for (int n = 2; prefs.hasKey(aside); ++n) aside = key + "-unreadable-" + std::to_string(n);
  PrefStore::Batch batch = prefs.beginBatch();
  // The copy has to come before the reset, which writes the initial balance over the same key.
  if (auto raw = prefs.get(key)) prefs.set(aside, *raw);
  Log::error("MoxtelCoins: the stored balance is not a whole number; kept it under \"" + aside +
             "\" and started again at " + std::to_string(initcoin));
  ResetMoxtelCoins();
  batch.commit();
  applyPendingCredits();
}

// Leaves the queue alone, so credits made before the load are added on top of `initcoin` by the
// caller's next step.
void MoxtelCoins::ResetMoxtelCoins() {
  if (!MoxtelPrefsCoder::me) {
    if (!engine().explainMissingLongLived()) Log::error("MoxtelCoins: no MoxtelPrefsCoder has started; the balance is not reset");
    return;
  }
  engine().prefs().setString(storageKey(), MoxtelPrefsCoder::me->Encrypt(std::to_string(initcoin)));
  currentcoin = initcoin;
  loaded_ = true;
}

// The amount is recorded first because the pop-up reads it. The pop-up appears even while the
// credit is still queued.
void MoxtelCoins::AddCoin(int newcoin) {
  currentearnedcoin = newcoin;
  if (!gotcoindisplay.empty()) engine().instantiate(gotcoindisplay.name);
  if (!loaded_) {
    pendingCredits_.push_back(newcoin);
    return;
  }
  currentcoin = addClamped(currentcoin, newcoin);
  SaveCoin();
}

void MoxtelCoins::applyPendingCredits() {
  if (pendingCredits_.empty()) return;
  // Adds in the order received and saves once: a balance of 100 with 25 and 150 queued becomes
  // 275.
  for (int credit : pendingCredits_) currentcoin = addClamped(currentcoin, credit);
  pendingCredits_.clear();
  SaveCoin();
}

void MoxtelCoins::SaveCoin() {
  if (!loaded_) return;  // the stored balance is not known yet; writing now would replace it
  if (!MoxtelPrefsCoder::me) {
    if (!engine().explainMissingLongLived()) Log::error("MoxtelCoins: no MoxtelPrefsCoder has started; the balance is not saved");
    return;
  }
  engine().prefs().setString(storageKey(), MoxtelPrefsCoder::me->Encrypt(std::to_string(currentcoin)));
}

}  // namespace kb

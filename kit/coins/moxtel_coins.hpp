#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/component_ref.hpp"

namespace kb {

/// The coin wallet: keeps the balance, stores it coded (MoxtelPrefsCoder) at every change
/// and pops up the amount of every credit. Its object survives scene changes; callers reach
/// it through `MoxtelCoins::cc`.
///
/// The stored balance is loaded one second after start; until then the balance reads 0.
/// Credits made before the load are shown at once but only added to the balance after the
/// load, so they never overwrite the stored balance. A stored value that is not a decimal
/// integer is kept aside under "<key>-unreadable" (raw, as stored), logged as an error,
/// and the balance starts again at `initcoin`.
class MoxtelCoins : public Component {
 public:
  static void describe(TypeBuilder<MoxtelCoins>& t);

  int initcoin = 100;
  int currentcoin = 0;
  int currentearnedcoin = 0;
  bool adwatched = false;
  /// The pop-up template created on every credit.
  TemplateRef gotcoindisplay;
  /// Completes the storage key.
  std::string appuniqueid = "xxx";

  static inline MoxtelCoins* cc = nullptr;

  /// Waits 1 s, then loads the balance (or starts a new one) and applies queued credits.
  Routine InitMoxtelCoin();
  /// Sets the balance to initcoin and stores it.
  void ResetMoxtelCoins();
  /// Credits `newcoin` coins (queued until the balance is loaded).
  void AddCoin(int newcoin);
  /// Stores the balance; before the load there is nothing to store yet.
  void SaveCoin();

  /// True once the stored balance has been loaded (or a new one started).
  bool loaded() const { return loaded_; }
  /// The preference key: "MoxtelCoins-" coded, then appuniqueid as it is; empty while no
  /// coder has started.
  std::string storageKey() const;

 protected:
  void start() override;
  void onDestroy() override;

 private:
  void applyPendingCredits();

  bool loaded_ = false;
  std::vector<int> pendingCredits_;
};

}  // namespace kb

#pragma once
#include <map>
#include <string>

namespace kb::test {

/// An SQLite file layer that keeps, for every file, the bytes it held at its last sync:
/// what a power cut would leave on the disk. Installed as the default while it lives.
class PowerLossVfs {
 public:
  PowerLossVfs();
  ~PowerLossVfs();
  PowerLossVfs(const PowerLossVfs&) = delete;
  PowerLossVfs& operator=(const PowerLossVfs&) = delete;

  /// The synced bytes of every file written so far, by path.
  std::map<std::string, std::string> durable() const;
  /// Writes the synced image of `path` (and of its write-ahead log) to `copy`: the store
  /// as a power cut at this moment would leave it.
  void restoreAfterPowerCut(const std::string& path, const std::string& copy) const;
};

}  // namespace kb::test

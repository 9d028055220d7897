#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// The no-network pop-up (tag "NoNetAlert"). Its buttons close it; from the third close of
/// the installation on ("OfflineCounter" at 2), closing also loads "NoNet".
class NoNetAlert : public Component {
 public:
  static void describe(TypeBuilder<NoNetAlert>& t);
  /// Closes the pop-up; counts the close, or loads "NoNet" once two were counted.
  void DestroyMe();
  /// Loads `sn`, then DestroyMe().
  void OpenScene(const std::string& sn);
};

}  // namespace kb

#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// Holds a house ad's image address and link for scene data; nothing reads them.
class MoxtelInGameAd : public Component {
 public:
  static void describe(TypeBuilder<MoxtelInGameAd>& t);
  std::string adimage;
  std::string adlink;
};

}  // namespace kb

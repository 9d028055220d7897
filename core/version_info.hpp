#pragma once
#include "platform/component.hpp"

namespace kb {

/// On start, sets the Text on its object to the app's version string.
class VersionInfo : public Component {
 public:
  static void describe(TypeBuilder<VersionInfo>& t);

 protected:
  void start() override;
};

}  // namespace kb

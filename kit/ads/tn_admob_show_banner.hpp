#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// On start, unless ads are off, asks the facade for the banner and (outside the editor)
/// runs the connectivity check.
class TNAdmobShowBanner : public Component {
 public:
  static void describe(TypeBuilder<TNAdmobShowBanner>& t);

 protected:
  void start() override;
};

}  // namespace kb

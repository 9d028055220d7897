#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// Buttons that open a link in the browser.
class MoxtelSocials : public Component {
 public:
  static void describe(TypeBuilder<MoxtelSocials>& t);
  void OpenLink(const std::string& linktoopen);
};

}  // namespace kb

#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// Language buttons: each binds SetLang with "en" or "id".
class GameLanguageButtons : public Component {
 public:
  static void describe(TypeBuilder<GameLanguageButtons>& t);
  void SetLang(const std::string& lang);
};

}  // namespace kb

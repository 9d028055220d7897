#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// On the house-ad panel's button: remembers the ad on show and, on a click, reports its
/// id to the house-ad endpoint; only when the report succeeds is the link opened (and then
/// only an http or https link).
class MoxtelAdClick : public Component {
 public:
  static void describe(TypeBuilder<MoxtelAdClick>& t);

  std::string currentAdUrl;
  int currentAdId = 0;

  void AdClick();
  void SetAdButton(const std::string& url, int id);
  /// Sends the click report for `id`, then opens `url`.
  Routine DoAdClick(std::string url, int id);
};

}  // namespace kb

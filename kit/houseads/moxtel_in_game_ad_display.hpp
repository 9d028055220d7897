#pragma once
#include "platform/type_registry.hpp"
#include "platform/ui/image.hpp"

namespace kb {

/// The in-game house-ad display: shows the manager's fixed house ad (`currentIAdImage`),
/// opens its link, closes, and answers players who say they love ads with an alert.
class MoxtelInGameAdDisplay : public Component {
 public:
  static void describe(TypeBuilder<MoxtelInGameAdDisplay>& t);

  ComponentRef<Image> adimage;

  static constexpr const char* kSprite = "runtime:houseads/ingame";

  void OpenAdLink();
  void CloseAd();
  void IloveAds();

  Routine DownloadImage(std::string url);

 protected:
  void start() override;
};

}  // namespace kb

#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// `delay` seconds after start, unless ads are off, spawns one interstitial object under the
/// facade's frequency limit (`adCanShow`, reset 60 s later). The network is drawn: a random
/// integer in [0, 100) below kAdmobShare spawns `admobIntTemplate`, any other
/// `videoAdsIntTemplate`; a missing template falls back to the other one.
class VideoAdsOrAdmob : public Component {
 public:
  static void describe(TypeBuilder<VideoAdsOrAdmob>& t);
  static constexpr int kAdmobShare = 50;

  TemplateRef admobIntTemplate;
  TemplateRef videoAdsIntTemplate;
  float delay = 1;

 protected:
  void start() override;

 private:
  Routine SpawnInt();
};

}  // namespace kb

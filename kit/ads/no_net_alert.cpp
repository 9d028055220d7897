/*
 * Counts closes of the no-network pop-up in the stored preferences, and once two are counted loads
 * NoNet instead; OpenScene counts as a close too.
 */
#include "kit/ads/no_net_alert.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb {

KB_COMPONENT(NoNetAlert);

void NoNetAlert::describe(TypeBuilder<NoNetAlert>& t) {
  t.method("DestroyMe", &NoNetAlert::DestroyMe).method("OpenScene", &NoNetAlert::OpenScene);
}

void NoNetAlert::DestroyMe() {
  const int counter = engine().prefs().getInt("OfflineCounter", 0);
  // The first two closes store 1 and 2; the third finds 2, loads the scene and leaves the value at
  // 2 for later closes.
  if (counter < 2)
    engine().prefs().setInt("OfflineCounter", counter + 1);
  else
    engine().loadScene("NoNet");
  engine().destroy(&gameObject());
}

void NoNetAlert::OpenScene(const std::string& sn) {
  engine().loadScene(sn);
  DestroyMe();
}

}  // namespace kb

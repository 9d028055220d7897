/*
 * Passes a scene name from a button event straight to the engine's scene loader, unchecked here.
 */
#include "core/b_clicks.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(BClicks);

void BClicks::describe(TypeBuilder<BClicks>& t) { t.method("OpenScene", &BClicks::OpenScene); }

void BClicks::OpenScene(const std::string& name) { engine().loadScene(name); }

}  // namespace kb

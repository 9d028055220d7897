#include <algorithm>

#include "platform/physics/world_impl.hpp"

namespace kb::physics {

// Trigger contacts are read from the narrow phase's manifolds after the step: a pair with a
// trigger on one side touches while any of its points has no gap. A compound's points name
// the child they touch, so a contact is between two colliders, never a whole body.
void WorldImpl::collectContacts(std::vector<PhysicsWorld::ContactEvent>& out) {
  scratch.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const Proxy* p0 = proxyOf(m->getBody0());
    const Proxy* p1 = proxyOf(m->getBody1());
    if (!p0 || !p1 || !(p0->trigger || p1->trigger)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& cp = m->getContactPoint(k);
      if (cp.getDistance() > 0) continue;
      const ColliderEntry* a = p0->part(cp.m_index0);
      const ColliderEntry* b = p1->part(cp.m_index1);
      if (!a || !b) continue;
      scratch.emplace_back(std::min(a->id, b->id), std::max(a->id, b->id));
    }
  }
  std::sort(scratch.begin(), scratch.end());
  scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());

  // Both lists are sorted: enters are pairs only in the new one, exits only in the old.
  auto report = [&](const auto& from, const auto& against, bool enter) {
    auto o = against.begin();
    for (const auto& p : from) {
      while (o != against.end() && *o < p) ++o;
      if (o == against.end() || *o != p) out.push_back({p.first, p.second, enter});
    }
  };
  report(scratch, contacts, true);
  report(contacts, scratch, false);
  contacts.swap(scratch);
}

void WorldImpl::forgetContacts(std::uint64_t id) {
  std::erase_if(contacts, [id](const auto& p) { return p.first == id || p.second == id; });
}

}  // namespace kb::physics

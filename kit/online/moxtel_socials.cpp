/*
 * Passes the link text a button supplies to the device unchanged, and the device opens it.
 */
#include "kit/online/moxtel_socials.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(MoxtelSocials);

void MoxtelSocials::describe(TypeBuilder<MoxtelSocials>& t) { t.method("OpenLink", &MoxtelSocials::OpenLink); }

void MoxtelSocials::OpenLink(const std::string& linktoopen) { engine().device().openUrl(linktoopen); }

}  // namespace kb

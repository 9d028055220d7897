#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/component_ref.hpp"

namespace kb {

/// The game-wide titled message: `Alert` creates a pop-up from the `calert` template and
/// clears the game's running flag until a pop-up is closed. Its object survives scene
/// changes; callers reach it through `MoxtelAlert::me`.
///
/// The texts travel through this component, not with the pop-up: a pop-up shows the title
/// and text held here when it starts, so two alerts raised in one frame both show the
/// second one's texts.
class MoxtelAlert : public Component {
 public:
  static void describe(TypeBuilder<MoxtelAlert>& t);

  /// The pop-up template; its root carries a `calert` component.
  TemplateRef calert;
  std::string alerttitle = "Alert Title";
  std::string alertcontent = "Alert Content";

  static inline MoxtelAlert* me = nullptr;

  /// Shows a pop-up with `title` and `content` and pauses the game (isrunning = false).
  void Alert(const std::string& title, const std::string& content);

 protected:
  void start() override;
  void onDestroy() override;
};

}  // namespace kb

#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/ui/text.hpp"

namespace kb {

/// The balance label with the coin shop and scene buttons. The label shows the wallet's
/// balance with thousands grouping ("1,025") from start and every frame.
class MoxtelCoinUI : public Component {
 public:
  static void describe(TypeBuilder<MoxtelCoinUI>& t);

  ComponentRef<Text> coindisplay;
  /// The coin shop template.
  TemplateRef coinshop;

  void ShowCoinShop();
  /// Loads the scene `sname` asynchronously.
  void OpenScene(const std::string& sname);

 protected:
  void start() override;
  void update() override;

 private:
  void showBalance();

  // What the label was last set to: the text is formatted again only when the balance
  // changed (or something else overwrote the label), not every frame.
  int shownBalance_ = 0;
  std::string shownText_;
};

}  // namespace kb

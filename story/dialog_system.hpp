#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// Pages through a dialogue: one page (a scene object of `dTexts`) visible at a time.
/// On start it shows page 0; the scene's next, previous and skip controls call ShowNext,
/// ShowPrev and SkipDialog. Next on the last page and previous on the first show the same
/// page again. An index outside the pages (a dialogue without pages, a page destroyed)
/// shows nothing.
class DialogSystem : public Component {
 public:
  static void describe(TypeBuilder<DialogSystem>& t);

  std::vector<ObjectRef> dTexts;
  int currentText = 0;

  /// Deactivates every page, in array order.
  void HideTexts();
  /// Activates page `idx`; other pages are left as they are.
  void ShowText(int idx);
  void ShowNext();
  void ShowPrev();
  /// Starts loading `SceneName`; the scene entered records itself.
  void SkipDialog(const std::string& SceneName);

 protected:
  void start() override;

 private:
  int pageCount() const { return static_cast<int>(dTexts.size()); }
};

}  // namespace kb

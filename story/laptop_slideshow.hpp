#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// Shows the direct children of `laptopSlideshow` one at a time, in child order, like
/// slides on a laptop screen; the press after the last slide loads `nextScene`. With no
/// next scene set, that press does nothing and the last slide stays.
class LaptopSlideshow : public Component {
 public:
  static void describe(TypeBuilder<LaptopSlideshow>& t);
  int currentSlide = 0;
  int slideCount = 0;
  ObjectRef laptopSlideshow;
  std::string nextScene;

  void NextSlide();

 protected:
  void start() override;

 private:
  void show(int index);
};

}  // namespace kb

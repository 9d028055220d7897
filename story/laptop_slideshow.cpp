/*
 * Steps through the children of one object by keeping a single child active. The start counts them
 * and shows the first; each press then advances or, on the last slide, loads the next scene.
 */
#include "story/laptop_slideshow.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(LaptopSlideshow);

void LaptopSlideshow::describe(TypeBuilder<LaptopSlideshow>& t) {
  t.field("currentSlide", &LaptopSlideshow::currentSlide)
      .field("slideCount", &LaptopSlideshow::slideCount)
      .field("laptopSlideshow", &LaptopSlideshow::laptopSlideshow)
      .field("nextScene", &LaptopSlideshow::nextScene)
      .method("NextSlide", &LaptopSlideshow::NextSlide);
}

void LaptopSlideshow::start() {
  currentSlide = 0;
  slideCount = 0;
  GameObject* slides = laptopSlideshow.get();
  if (!slides) {
    Log::error("LaptopSlideshow on '" + gameObject().name() + "': laptopSlideshow is not set; no slides");
    return;
  }
  // Counted once here, so NextSlide does not reach children added later.
  slideCount = static_cast<int>(slides->children().size());
  show(0);
}

void LaptopSlideshow::NextSlide() {
  // With three slides, two presses move 0 to 1 to 2; the third finds 2 < 2 false and turns to the
  // next scene. With no slides the first press already does.
  if (currentSlide < slideCount - 1) {
    ++currentSlide;
    show(currentSlide);
  } else if (!nextScene.empty()) {
    engine().loadScene(nextScene);
  }
}

void LaptopSlideshow::show(int index) {
  GameObject* slides = laptopSlideshow.get();
  if (!slides) return;
  // A copy: activating a slide may run code that changes the parent's children.
  const std::vector<GameObject*> children = slides->children();
  for (std::size_t i = 0; i < children.size(); ++i) children[i]->setActive(static_cast<int>(i) == index);
}

}  // namespace kb

/*
 * Runs one screen. It keeps an ordered list of game objects and a sub-list of widgets, walks them
 * for touches and frame updates, and builds widgets from layout records. A walk counter defers
 * front insertions until the outermost walk ends, so the indices do not shift mid-walk. The screen
 * also refits its full-stage covers and registered layout parts on each layout. retire marks the
 * screen, its listed objects and its whole display subtree gone, and stops their tweens.
 */
#include "game/framework/ZuGameState.h"

#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/Images.h"
#include "game/framework/Layouts.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuGUIObject.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel.h"
#include "game/framework/ZuLocalizedLabel.h"
#include "game/framework/ZuPlaceholder.h"
#include "game/framework/ZuStateManager.h"
#include "game/framework/ZuStaticPicture.h"
#include "game/framework/ZuTextBox.h"
#include "platform/Log.h"

namespace game {

using engine::motion::Motion;
using engine::motion::Vars;

ZuGameState::ZuGameState() = default;
ZuGameState::~ZuGameState() = default;

// The handled flag is cleared once, before any widget sees the press. A widget that handles it can
// then stop the later ones.
void ZuGameState::onMouseDown(double x, double y) {
  ZuGUIObject::wasHandlerThisFrame = false;
  ++mWalkDepth;
  for (std::size_t i = 0; i < gui.size(); ++i) {
    // The copied pointer keeps the widget alive while its handler runs, even if the handler
    // changes the list.
    GUIObjectPtr widget = gui[i];
    widget->onMouseDown(x, y);
  }
  --mWalkDepth;
  joinFrontAdditions();
}

void ZuGameState::onMouseMove(double x, double y) {
  ++mWalkDepth;
  for (std::size_t i = 0; i < gui.size(); ++i) {
    GUIObjectPtr widget = gui[i];
    widget->onMouseMove(x, y);
  }
  --mWalkDepth;
  joinFrontAdditions();
}

void ZuGameState::onMouseUp(double x, double y) {
  ZuGUIObject::wasHandlerThisFrame = false;
  ++mWalkDepth;
  for (std::size_t i = 0; i < gui.size(); ++i) {
    GUIObjectPtr widget = gui[i];
    widget->onMouseUp(x, y);
  }
  --mWalkDepth;
  joinFrontAdditions();
}

void ZuGameState::addGuiObject(const GUIObjectPtr& guiObject) {
  gui.push_back(guiObject);
  addGameObject(guiObject);
}

void ZuGameState::postUpdateLogic(double dt) {
  ++mWalkDepth;
  // The size is read again on each pass. Objects appended during the walk are visited in the same
  // walk.
  for (std::size_t i = 0; i < gameObjects.size(); ++i) {
    GameObjectPtr obj = gameObjects[i];
    obj->postUpdateLogic(dt);
  }
  --mWalkDepth;
  joinFrontAdditions();
}

void ZuGameState::updateLogic(double dt) {
  liveTime += dt;
  // Survivors are gathered in order. A dead object leaves the display tree through onDead and is
  // dropped with the swap.
  newGameObjects.clear();
  ++mWalkDepth;
  for (std::size_t i = 0; i < gameObjects.size(); ++i) {
    GameObjectPtr obj = gameObjects[i];
    obj->updateLogic(dt);
    if (obj->isDead()) {
      obj->onDead();
    } else {
      newGameObjects.push_back(std::move(obj));
    }
  }
  --mWalkDepth;
  gameObjects.swap(newGameObjects);
  newGameObjects.clear();
  joinFrontAdditions();
}

void ZuGameState::forceUpdate(double dt) {
  forceLiveTime += dt;
  ++mWalkDepth;
  for (std::size_t i = 0; i < gameObjects.size(); ++i) {
    GameObjectPtr obj = gameObjects[i];
    obj->forceUpdate(dt);
  }
  --mWalkDepth;
  joinFrontAdditions();
}

void ZuGameState::addGameObjectFront(const GameObjectPtr& obj) {
  obj->setScreen(this);
  // Inserting at the front during a walk would shift the object at index i. So the insertion waits
  // in mFrontAdditions until the walk ends.
  if (mWalkDepth > 0) {
    mFrontAdditions.push_back(obj);
  } else {
    gameObjects.insert(gameObjects.begin(), obj);
  }
  obj->onAddToList();
}

void ZuGameState::joinFrontAdditions() {
  // Nested walks leave the deferred additions in place. Only the outermost walk joins them.
  if (mWalkDepth > 0 || mFrontAdditions.empty()) return;
  // Each addition goes in front of the ones made before it, as it would have outside a walk.
  for (auto& obj : mFrontAdditions) gameObjects.insert(gameObjects.begin(), std::move(obj));
  mFrontAdditions.clear();
}

void ZuGameState::addGameObject(const GameObjectPtr& obj) {
  obj->setScreen(this);
  gameObjects.push_back(obj);
  obj->onAddToList();
}

void ZuGameState::addGameObjectAt(const GameObjectPtr& obj, engine::display::DisplayObjectContainer* layer) {
  if (layer) layer->addChild(obj);
  addGameObject(obj);
}

void ZuGameState::addGameObjectAtPos(const GameObjectPtr& obj, engine::display::DisplayObjectContainer* layer,
                                     double x, double y) {
  if (layer) {
    layer->addChild(obj);
    obj->setX(x);
    obj->setY(y);
  }
  addGameObject(obj);
}

// The screen is moved down by half the spare height. For example, a screen height of 1244 with an
// assets height of 1024 gives y = 110.
void ZuGameState::alignByCenter(bool needFill) { setY((Constants::SCREEN_HEIGHT - Constants::ASSETS_HEIGHT) * 0.5); }

void ZuGameState::loadLayout(const platform::VariantArray& layout, engine::display::DisplayObjectContainer& layer) {
  for (const auto& value : layout) {
    // Entries that are not maps are skipped. A child list is loaded into its parent widget, which
    // serves as the layer.
    if (!value.isMap()) continue;
    const platform::VariantMap& element = *value.mapPtr();
    GUIObjectPtr widget = loadGUIObject(element, layer);
    const platform::Variant& children = element.get("children");
    if (widget && children.toBoolean() && children.isArray()) loadLayout(*children.arrayPtr(), *widget);
  }
}

ZuGameState::GUIObjectPtr ZuGameState::loadGUIObject(const platform::VariantMap& element,
                                                     engine::display::DisplayObjectContainer& layer) {
  const std::string picture = element.get("picture").toString();
  const std::string type = element.get("type").toString();
  // Only the text types ask for a style. A missing or wrong font falls back to the hint style and
  // logs the element's name.
  auto style = [&]() -> const ZuFontStyle& {
    const platform::Variant& font = element.get("font");
    if (const auto* found = font.isReference() ? dynamic_cast<const ZuFontStyle*>(font.reference().get()) : nullptr)
      return *found;
    platform::trace("Layout element without a font style, using the hint text's: " + element.get("name").toString());
    return Fonts::HINT_TEXT;
  };
  GUIObjectPtr widget;
  if (type == Layouts::TYPE_LOCALIZABLE_LABEL) {
    widget = std::make_shared<ZuLocalizedLabel>(element.get("text").toString(), style(),
                                                element.get("align_h").toString(), element.get("max_width").toNumber());
  } else if (type == Layouts::TYPE_BITMAP_LABEL) {
    widget = std::make_shared<ZuLabel>(element.get("text").toString(), style(), element.get("align_h").toString(),
                                       element.get("max_width").toNumber(), 2);
  } else if (type == Layouts::TYPE_TEXT_BOX) {
    widget = std::make_shared<ZuTextBox>(element.get("text").toString(), style(), element.get("max_width").toNumber(),
                                         element.get("max_height").toNumber(), "open-sans");
  } else if (type == Layouts::TYPE_BUTTON_2) {
    widget = std::make_shared<ZuButton2>(picture);
  } else if (type == Layouts::TYPE_STATIC_PICTURE) {
    widget = std::make_shared<ZuStaticPicture>(picture);
  } else if (type == Layouts::TYPE_PLACEHOLDER) {
    widget = std::make_shared<ZuPlaceholder>();
  } else {
    platform::trace("Parsing layout error. Cant find type: " + type);
    // An unknown type builds nothing. The caller then also skips that element's children.
    return nullptr;
  }
  widget->setName(element.get("name").toString());
  // Zero counts as missing, as the loader's truthiness test reads it.
  auto number = [&](const char* key, double fallback) {
    const platform::Variant& v = element.get(key);
    return v.toBoolean() ? v.toNumber() : fallback;
  };
  widget->setX(number("x", 0));
  widget->setY(number("y", 0));
  widget->setRotation(number("rotation", 0));
  // One "scale" key scales both axes equally.
  widget->setScaleY(number("scale", 1));
  widget->setScaleX(number("scale", 1));
  widget->setAlpha(number("alpha", 1));
  // The widget is listed (for touches and updates) before it joins the layer.
  addGuiObject(widget);
  layer.addChild(widget);
  return widget;
}

ZuGameState::GUIObjectPtr ZuGameState::findGUIObject(const std::string& name) const {
  // With duplicate names, the first widget listed wins.
  for (const auto& widget : gui)
    if (widget->name() == name) return widget;
  return nullptr;
}

void ZuGameState::setHandler(const std::string& controlName, Callback callback) {
  if (auto widget = findGUIObject(controlName)) {
    widget->setHandler(std::move(callback));
  } else {
    platform::trace("cant find control " + controlName);
  }
}

void ZuGameState::layout() {
  // The covers are refitted first, from the current shared screen constants.
  for (const auto& cover : mCovers) fitToStage(*cover.image, cover.left, cover.width);
  // A part's pass may register another: the walk reads the list afresh and drops the parts that are gone.
  for (std::size_t i = 0; i < mLayoutParts.size();) {
    if (auto part = mLayoutParts[i].lock()) {
      part->layout();
      ++i;
    } else {
      mLayoutParts.erase(mLayoutParts.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// The list holds weak handles, so registering a part does not keep it alive. The layout pass drops
// parts that have gone.
void ZuGameState::layoutWith(const std::weak_ptr<ZuStageLayout>& part) { mLayoutParts.push_back(part); }

void ZuGameState::coverStage(const std::shared_ptr<ZuImage>& cover, double left, double width) {
  fitToStage(*cover, left, width);
  mCovers.push_back({cover, left, width});
}

std::shared_ptr<ZuImage> ZuGameState::addStageVeil(std::uint32_t color, double alpha) {
  // The veil is 702 units wide and SCREEN_HEIGHT + 2 high, which gives one spare unit past each
  // edge of the 700-unit stage.
  auto veil = Utils::CreateCenteredImageWithSize(Images::WHITE, 702, Constants::SCREEN_HEIGHT + 2);
  veil->setColor(color);
  veil->setAlpha(alpha);
  addChild(veil);
  coverStage(veil);
  return veil;
}

void ZuGameState::fitToStage(ZuImage& cover, double left, double width) {
  // One unit past every edge, so no seam shows at a fractional scale.
  cover.setPivotX(0);
  cover.setPivotY(0);
  cover.setX(left);
  // The y value undoes the alignByCenter offset and moves the cover one unit above the top. With
  // 1244 and 1024, y is -111 and the height is 1246.
  cover.setY(-(Constants::SCREEN_HEIGHT - Constants::ASSETS_HEIGHT) * 0.5 - 1);
  cover.setWidth(width);
  cover.setHeight(Constants::SCREEN_HEIGHT + 2);
}

void ZuGameState::addShader() {
  // The veil starts transparent. After a 0.2 s delay, it fades in to 0.4 alpha over 0.6 s.
  shader = addStageVeil(0x000000, 0);
  Motion::to(shader, 0.6, Vars().set("alpha", 0.4).delay(0.2));
}

void ZuGameState::hideShader(double time, Callback func) {
  if (!shader) return;
  // The fade-in is stopped so it cannot fight the fade-out.
  Motion::killTweensOf(shader);
  // The default completion is bound to the life token, so a retired screen does not pop the stack.
  Callback done = func ? std::move(func) : bind(&ZuGameState::onShaderHideEnded);
  Motion::to(shader, time, Vars().set("alpha", 0).onComplete(std::move(done)));
}

void ZuGameState::onShaderHideEnded() { ZuStateManager::getInstance()->popState(); }

void ZuGameState::retire() {
  markGone();
  for (const auto& obj : gameObjects) obj->markGone();
  for (const auto& obj : gui) obj->markGone();
  for (const auto& obj : mFrontAdditions) obj->markGone();
  const ZuGameState* self = this;
  // This stops tweens whose target is a listed object or any node inside this screen's display
  // subtree.
  Motion::killTweensWhere([self](const platform::Variant& target) {
    if (!target.isReference()) return false;
    const auto* node = dynamic_cast<const engine::display::DisplayObject*>(target.reference().get());
    if (!node) return false;
    if (const auto* obj = dynamic_cast<const ZuGameObject*>(node); obj && obj->listedBy(self)) return true;
    for (const engine::display::DisplayObject* p = node; p; p = p->parent()) {
      if (p == self) return true;
    }
    return false;
  });
  // Nodes of the subtree that are not listed objects (pictures, layers) are retired through their
  // containers: mark every game node below the screen.
  std::vector<engine::display::DisplayObjectContainer*> pending{this};
  while (!pending.empty()) {
    auto* container = pending.back();
    pending.pop_back();
    for (std::int32_t i = 0; i < container->numChildren(); ++i) {
      auto child = container->getChildAt(i);
      if (auto* node = dynamic_cast<ZuContainer*>(child.get())) node->markGone();
      if (auto* inner = dynamic_cast<engine::display::DisplayObjectContainer*>(child.get())) pending.push_back(inner);
    }
  }
}

}  // namespace game

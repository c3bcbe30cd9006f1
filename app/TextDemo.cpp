/*
 * Builds a sprite that shows three kinds of text over a translucent backing quad. The constructor
 * adds the quad, the mini-font line and an HTML platform-text line with a drop shadow. It delays
 * the bitmap-font label until the sprite reaches a stage. At that point it queues the font files
 * on an asset manager held in mAssets, and adds the label from the loader's progress callback.
 */
#include "app/TextDemo.h"

#include "engine/content/AssetManager.h"
#include "engine/content/TextField.h"
#include "engine/gpu/Quad.h"
#include "engine/scene/Event.h"
#include "platform/filters/BitmapFilter.h"

namespace app {

using engine::text::TextField;

TextDemo::TextDemo(double width, double height) : mWidth(width), mHeight(height) {
  auto panel = std::make_shared<engine::display::Quad>(width * 0.9, 96, 0x000000);
  panel->setAlpha(0.45);
  panel->setX(width * 0.05);
  addChild(panel);

  auto mini = std::make_shared<TextField>(int(width * 0.85), 20, "Built-in mini font: 0123456789 ABC abc", "mini", -2,
                                          0xffff66);
  mini->hAlign("left");
  mini->setX(width * 0.075);
  mini->setY(4);
  addChild(mini);

  auto platformText = std::make_shared<TextField>(int(width * 0.85), 30, "Platform text <b>bold</b> and <i>italic</i>",
                                                  "Verdana", 18, 0xffffff);
  platformText->isHtmlText(true);
  platformText->hAlign("left");
  platformText->nativeFilters({std::make_shared<platform::filters::DropShadowFilter>(2, 45, 0x000000, 0.8, 2, 2)});
  platformText->setX(width * 0.075);
  platformText->setY(26);
  addChild(platformText);

  // Loading begins only on reaching a stage, so constructing a TextDemo alone starts no asset
  // load.
  addEventListener(engine::events::Event::ADDED_TO_STAGE, engine::events::EventListener::member(this, &TextDemo::onAddedToStage));
}

void TextDemo::onAddedToStage() {
  // Removed first, so that leaving and rejoining the stage does not queue the fonts and add the
  // label a second time.
  removeEventListener(engine::events::Event::ADDED_TO_STAGE,
                      engine::events::EventListener::member(this, &TextDemo::onAddedToStage));
  // A bitmap font from the bundle: its picture and its description, paired by the picture's name.
  mAssets = std::make_shared<engine::utils::AssetManager>();
  mAssets->verbose(false);
  mAssets->enqueue({"app:/fonts_1/text.png", "app:/embedded/text_font_small.xml"});
  // The manager is held in mAssets rather than a local, so it outlives this call while the queue
  // loads.
  mAssets->loadQueue([this](double ratio) {
    if (ratio == 1.0) onFontsLoaded();
  });
}

void TextDemo::onFontsLoaded() {
  // If no font named "text" is registered after loading, the label is skipped.
  if (!TextField::getBitmapFont("text")) return;
  auto label = std::make_shared<TextField>(int(mWidth * 0.85), 40, "Bitmap font text", "text", 30, 0x7fd6ff);
  label->setX(mWidth * 0.075);
  label->setY(56);
  addChild(label);
}

}  // namespace app

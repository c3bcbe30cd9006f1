/*
 * Keeps a text field's display children in step with its properties, building them lazily. Setters
 * only store a value and raise the redraw flag; `render`, `getBounds`, `textBounds` and the
 * flatten event call `redraw`. `redraw` either lays glyphs of a registered bitmap font into a quad
 * batch, or draws the text with one shared platform text field into a bitmap that becomes the
 * texture of an Image. At most one of those two children exists at a time. Bitmap fonts live in a
 * case-insensitive registry kept in the current engine's context data. Hit tests and bounds use
 * the field's box, not its children.
 */
#include "engine/content/TextField.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "engine/content/BitmapFont.h"
#include "engine/gpu/ConcreteTexture.h"
#include "engine/gpu/Engine.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/Event.h"
#include "engine/scene/HAlign.h"
#include "engine/scene/RectangleUtil.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/UtilityFunctions.h"
#include "engine/scene/VAlign.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Number.h"
#include "platform/display/BitmapData.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/Context3DTextureFormat.h"
#include "platform/filters/BitmapFilter.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

namespace engine::text {

// Format of textures made for platform-rendered text; applies only to textures created after it is
// changed.
std::string TextField::sDefaultTextureFormat = platform::display3D::Context3DTextureFormat::BGRA_PACKED;
platform::geom::Matrix TextField::sHelperMatrix;

namespace {

// Casting to unsigned char keeps `tolower` defined for bytes above 127; the registry keys its
// fonts by this lower-cased form.
std::string lower(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The registry kept with a context's data.
class FontRegistry : public platform::Object {
 public:
  // Keyed by lower-cased font name.
  std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
  std::string className() const override { return "engine.text::FontRegistry"; }
};

// Without a current context, 2048 is used as the limit.
int maxTextureSize() {
  auto* context = core::Engine::currentContext();
  return context ? context->maxTextureSize() : 2048;
}

}  // namespace

TextField::TextField(std::int32_t width, std::int32_t height, const std::string& text, const std::string& fontName,
                     double fontSize, std::uint32_t color, bool bold)
    : mFontSize(fontSize), mColor(color), mText(text), mBold(bold), mHitArea(0, 0, width, height) {
  // Setting the font name marks the new field for its first build and decides whether it composes
  // or renders its text.
  this->fontName(fontName);
  addEventListener(events::Event::FLATTEN, events::EventListener::member(this, &TextField::onFlatten));
}

TextField::~TextField() = default;

void TextField::dispose() {
  // The listener is removed before the children are released, so a later flatten event cannot
  // rebuild into disposed objects.
  removeEventListener(events::Event::FLATTEN, events::EventListener::member(this, &TextField::onFlatten));
  // The rendered texture is disposed here explicitly, apart from the container's own dispose.
  if (mImage) mImage->texture()->dispose();
  if (mQuadBatch) mQuadBatch->dispose();
  DisplayObjectContainer::dispose();
}

// Flattening needs current children, so any pending rebuild is done first.
void TextField::onFlatten() {
  if (mRequiresRedraw) redraw();
}

void TextField::render(core::RenderSupport& support, double parentAlpha) {
  if (mRequiresRedraw) {
    // One field that cannot be built (its font was unregistered) must not stop the frame: it is
    // reported once and draws nothing until it can be built again.
    try {
      redraw();
      mReportedFailure = false;
    } catch (const platform::Error& error) {
      if (!mReportedFailure) platform::trace("[Engine] " + error.message());
      mReportedFailure = true;
      return;
    }
  }
  DisplayObjectContainer::render(support, parentAlpha);
}

void TextField::redraw() {
  if (!mRequiresRedraw) return;
  if (mIsRenderedText)
    createRenderedContents();
  else
    createComposedContents();
  // Runs after the contents are built, because autosizing can change the box the border outlines.
  updateBorder();
  mRequiresRedraw = false;
}

void TextField::createComposedContents() {
  // Switching from rendered to composed text: the image leaves the display list and its texture is
  // disposed.
  if (mImage) {
    auto texture = mImage->texture();
    mImage->removeFromParent(true);
    texture->dispose();
    mImage.reset();
  }
  if (!mQuadBatch) {
    mQuadBatch = std::make_shared<display::QuadBatch>();
    mQuadBatch->setTouchable(false);
    addChild(mQuadBatch);
  } else {
    // An existing batch is reused and emptied rather than recreated.
    mQuadBatch->reset();
  }
  auto bitmapFont = getBitmapFont(mFontName);
  // A rendered field never reaches this point. A composed field whose font was later unregistered
  // throws here, and `render` catches and reports it.
  if (!bitmapFont) throw platform::Error("Bitmap font not registered: " + mFontName);

  double width = mHitArea.width, height = mHitArea.height;
  std::string hAlign = mHAlign, vAlign = mVAlign;
  // An autosized dimension is laid out as unbounded. Its alignment is pinned to left/top, because
  // centring inside an INT_MAX box would push the glyphs far off.
  if (isHorizontalAutoSize()) {
    width = INT_MAX;
    hAlign = utils::HAlign::LEFT;
  }
  if (isVerticalAutoSize()) {
    height = INT_MAX;
    vAlign = utils::VAlign::TOP;
  }
  bitmapFont->fillQuadBatch(*mQuadBatch, width, height, mText, mFontSize, mColor, hAlign, vAlign, mAutoScale,
                            mKerning);
  mQuadBatch->batchable(mBatchable);

  // With autosize, the box is grown to the glyphs' far edge, e.g. bounds x 2 and width 50 give a
  // width of 52. Without it, the cached bounds are dropped so `textBounds` recomputes them from
  // the batch.
  if (mAutoSize != "none") {
    if (!mTextBounds) mTextBounds.emplace();
    mQuadBatch->getBounds(mQuadBatch.get(), &*mTextBounds);
    if (isHorizontalAutoSize()) mHitArea.width = mTextBounds->x + mTextBounds->width;
    if (isVerticalAutoSize()) mHitArea.height = mTextBounds->y + mTextBounds->height;
  } else {
    mTextBounds.reset();
  }
}

void TextField::createRenderedContents() {
  // Switching from composed to rendered text discards the quad batch.
  if (mQuadBatch) {
    mQuadBatch->removeFromParent(true);
    mQuadBatch.reset();
  }
  if (!mTextBounds) mTextBounds.emplace();
  const double scale = core::Engine::currentContentScaleFactor();
  auto bitmap = renderText(scale, *mTextBounds);
  // The box is the bitmap's size in points, e.g. a 200×40 bitmap at scale 2 gives 100×20.
  mHitArea.width = bitmap->width() / scale;
  mHitArea.height = bitmap->height() / scale;

  auto texture = textures::Texture::fromBitmapData(bitmap, false, false, scale, sDefaultTextureFormat);
  textures::ConcreteTexture* root = texture->root();
  // On context loss the texture's pixels are redrawn and re-uploaded into the same root texture.
  // The weak pointer keeps the field alive while the callback runs and skips the work once the
  // field is gone; `self` is the typed pointer used for the calls.
  std::weak_ptr<events::EventDispatcher> weakSelf = weak_from_this();
  TextField* self = this;
  root->onRestore([weakSelf, self, root, scale] {
    auto keep = weakSelf.lock();
    if (!keep) return;
    if (!self->mTextBounds) self->mTextBounds.emplace();
    auto again = self->renderText(scale, *self->mTextBounds);
    root->uploadBitmapData(*again);
    again->dispose();
  });
  // The texture was already made from this bitmap, so the bitmap is released here.
  bitmap->dispose();

  if (!mImage) {
    mImage = std::make_shared<display::Image>(texture);
    mImage->setTouchable(false);
    addChild(mImage);
  } else {
    // The old texture is disposed before the new one is set. `readjustSize` then makes the image
    // match the new texture's size.
    mImage->texture()->dispose();
    mImage->setTexture(texture);
    mImage->readjustSize();
  }
}

void TextField::formatText(platform::text::TextField&, const platform::text::TextFormat&) {}

// Produces a bitmap in device pixels; the box, the font size and the result bounds are converted
// with `scale`. A fixed dimension is scaled, e.g. width 100 at scale 2 becomes 200 pixels, while
// an autosized one starts unbounded.
std::shared_ptr<platform::display::BitmapData> TextField::renderText(double scale, Rectangle& resultTextBounds) {
  double width = mHitArea.width, height = mHitArea.height;
  std::string hAlign = mHAlign, vAlign = mVAlign;
  if (isHorizontalAutoSize()) {
    width = INT_MAX;
    hAlign = utils::HAlign::LEFT;
  } else {
    width *= scale;
  }
  if (isVerticalAutoSize()) {
    height = INT_MAX;
    vAlign = utils::VAlign::TOP;
  } else {
    height *= scale;
  }

  platform::text::TextFormat format(mFontName, mFontSize * scale, mColor, mBold, mItalic, mUnderline, "", "", hAlign);
  format.kerning = mKerning;

  // One platform field is shared by every instance, so each of its settings is applied on every
  // call.
  platform::text::TextField& field = nativeTextField();
  field.setDefaultTextFormat(format);
  field.setWidth(width);
  field.setHeight(height);
  field.setAntiAliasType("advanced");
  field.setSelectable(false);
  field.setMultiline(true);
  field.setWordWrap(true);
  if (mIsHtmlText)
    field.setHtmlText(mText);
  else
    field.setText(mText);
  // Embedded fonts are tried first. If nothing measures (zero width or height), the field falls
  // back to device fonts.
  field.setEmbedFonts(true);
  field.setFilters(mNativeFilters);
  if (field.textWidth() == 0.0 || field.textHeight() == 0.0) field.setEmbedFonts(false);

  // Runs before autoscale and before the text is measured, so restyling by a subclass affects
  // both.
  formatText(field, format);
  if (mAutoScale) autoScaleNativeTextField(field);

  const double textWidth = field.textWidth();
  const double textHeight = field.textHeight();
  // Autosized dimensions are trimmed to the text plus a gutter, e.g. textWidth 97.3 gives
  // ceil(102.3) = 103, and textHeight 20.5 gives ceil(24.5) = 25.
  if (isHorizontalAutoSize()) field.setWidth(width = std::ceil(textWidth + 5));
  if (isVerticalAutoSize()) field.setHeight(height = std::ceil(textHeight + 4));
  // Keeps the bitmap at least one pixel on each side, even for empty text.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // A bitmap larger than the GPU takes could never become a texture: keep it within the limit.
  const double limit = maxTextureSize();
  if (width > limit) field.setWidth(width = limit);
  if (height > limit) field.setHeight(height = limit);

  double textOffsetX = 0, textOffsetY = 0;
  // Offsets place the text inside the box, with a 2-pixel gutter at left/top/right/bottom edges.
  // For example, centred text of width 100 in a 200 box gets 50.
  if (hAlign == utils::HAlign::LEFT) textOffsetX = 2;
  else if (hAlign == utils::HAlign::CENTER) textOffsetX = (width - textWidth) / 2;
  else if (hAlign == utils::HAlign::RIGHT) textOffsetX = width - textWidth - 2;
  if (vAlign == utils::VAlign::TOP) textOffsetY = 2;
  else if (vAlign == utils::VAlign::CENTER) textOffsetY = (height - textHeight) / 2;
  else if (vAlign == utils::VAlign::BOTTOM) textOffsetY = height - textHeight - 2;

  Point filterOffset = calculateFilterOffset(field, hAlign, vAlign);
  auto bitmap = std::make_shared<platform::display::BitmapData>(platform::toInt32(width), platform::toInt32(height),
                                                                true, 0x0);
  // The native field already lays its text 2 pixels down, so only textOffsetY − 2 is added:
  // top-aligned text is drawn unshifted. The offset is truncated to whole pixels.
  Matrix drawMatrix(1, 0, 0, 1, filterOffset.x, filterOffset.y + platform::toInt32(textOffsetY) - 2);
  field.drawTo(*bitmap, drawMatrix, false);
  // Empties the shared field so it holds no text between calls.
  field.setText("");

  // Converted back to points, with the filter shift included.
  resultTextBounds.setTo((textOffsetX + filterOffset.x) / scale, (textOffsetY + filterOffset.y) / scale,
                         textWidth / scale, textHeight / scale);
  return bitmap;
}

// Shrinks the font until the text fits the field less a 2-pixel gutter per side. Each pass applies
// the current size, then lowers the counter. Starting at 12, the applied sizes run 12, 11, … and
// the loop ends after applying 5.
void TextField::autoScaleNativeTextField(platform::text::TextField& textField) {
  double size = textField.defaultTextFormat().size.value_or(12);
  const std::int32_t maxWidth = platform::toInt32(textField.width() - 4);
  const std::int32_t maxHeight = platform::toInt32(textField.height() - 4);
  while (textField.textWidth() > maxWidth || textField.textHeight() > maxHeight) {
    if (size <= 4) break;
    platform::text::TextFormat format = textField.defaultTextFormat();
    format.size = size--;
    textField.setTextFormat(format, -1, -1);
  }
}

// Computes how far to move the drawing so that filter effects extending past the text on its
// aligned side stay inside the bitmap.
TextField::Point TextField::calculateFilterOffset(platform::text::TextField& textField, const std::string& hAlign,
                                                  const std::string& vAlign) {
  Point result;
  const auto& filters = textField.filters();
  if (filters.empty()) return result;
  const double textWidth = textField.textWidth(), textHeight = textField.textHeight();
  Rectangle bounds;
  for (const auto& filter : filters) {
    const double angle = utils::deg2rad(filter->angle());
    // Each filter's blur area extends its blur by a factor of 1.33 and is centred on the text
    // shifted along the filter's angle. For example, distance 0 and blurX 6 give offsetX −3.99.
    const double marginX = filter->blurX() * 1.33, marginY = filter->blurY() * 1.33;
    const double offsetX = filter->distance() * std::cos(angle) - marginX / 2;
    const double offsetY = filter->distance() * std::sin(angle) - marginY / 2;
    bounds = bounds.unionWith(Rectangle(offsetX, offsetY, textWidth + marginX, textHeight + marginY));
  }
  // Only the aligned edge is corrected. Left-aligned text with bounds.x −3.99 moves right by 3.99;
  // right-aligned text moves left by the amount the effect passes its right edge.
  if (hAlign == utils::HAlign::LEFT && bounds.x < 0) result.x = -bounds.x;
  else if (hAlign == utils::HAlign::RIGHT && bounds.x > 0) result.x = -(bounds.right() - textWidth);
  if (vAlign == utils::VAlign::TOP && bounds.y < 0) result.y = -bounds.y;
  else if (vAlign == utils::VAlign::BOTTOM && bounds.y > 0) result.y = -(bounds.bottom() - textHeight);
  return result;
}

void TextField::updateBorder() {
  if (!mBorder) return;
  const double width = mHitArea.width, height = mHitArea.height;
  // Children 0–3 are top, right, bottom and left, the order in which `border(true)` adds them.
  auto line = [&](int index) { return std::static_pointer_cast<display::Quad>(mBorder->getChildAt(index)); };
  auto top = line(0), right = line(1), bottom = line(2), left = line(3);
  top->setWidth(width);
  top->setHeight(1);
  right->setWidth(1);
  right->setHeight(height);
  bottom->setWidth(width);
  bottom->setHeight(1);
  left->setWidth(1);
  left->setHeight(height);
  // One-pixel lines sit just inside the box: the right line at width − 1, the bottom line at
  // height − 1.
  right->setX(width - 1);
  bottom->setY(height - 1);
  for (const auto& q : {top, right, bottom, left}) q->setColor(mColor);
}

bool TextField::isHorizontalAutoSize() const { return mAutoSize == "horizontal" || mAutoSize == "bothDirections"; }
bool TextField::isVerticalAutoSize() const { return mAutoSize == "vertical" || mAutoSize == "bothDirections"; }

// The pending rebuild runs first, so an autosized box is measured at its new size. The bounds come
// from the hit area transformed into `targetSpace`, not from the children.
TextField::Rectangle TextField::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  auto* self = const_cast<TextField*>(this);
  if (mRequiresRedraw) self->redraw();
  getTransformationMatrix(targetSpace, &sHelperMatrix);
  return utils::RectangleUtil::getBounds(mHitArea, sHelperMatrix, resultRect);
}

display::DisplayObject* TextField::hitTest(const Point& localPoint, bool forTouch) {
  // The field itself is the target for the whole box; its content children are created
  // non-touchable.
  if (forTouch && (!visible() || !touchable())) return nullptr;
  return mHitArea.containsPoint(localPoint) ? this : nullptr;
}

void TextField::setWidth(double value) {
  // The box changes, never the scale.
  mHitArea.width = value;
  markRedraw();
}

void TextField::setHeight(double value) {
  mHitArea.height = value;
  markRedraw();
}

// Returns a copy, so callers cannot alter the cached rectangle. If no bounds were cached (composed
// text without autosize), they are taken from the batch once.
TextField::Rectangle TextField::textBounds() {
  if (mRequiresRedraw) redraw();
  if (!mTextBounds) {
    mTextBounds.emplace();
    if (mQuadBatch) mQuadBatch->getBounds(mQuadBatch.get(), &*mTextBounds);
  }
  return mTextBounds->clone();
}

void TextField::text(const std::string& value) {
  if (mText != value) {
    mText = value;
    markRedraw();
  }
}

void TextField::fontName(const std::string& value) {
  if (value == mFontName) return;
  // The MINI font is registered on first use, under its own name, with a default-constructed
  // BitmapFont.
  if (value == BitmapFont::MINI && bitmapFonts().find(value) == bitmapFonts().end())
    registerBitmapFont(std::make_shared<BitmapFont>());
  mFontName = value;
  markRedraw();
  // Whether a font is registered is checked only when the name is set; registering or
  // unregistering that font later does not switch the field's mode.
  mIsRenderedText = getBitmapFont(value) == nullptr;
}

void TextField::fontSize(double value) {
  if (mFontSize != value) {
    mFontSize = value;
    markRedraw();
  }
}

void TextField::color(std::uint32_t value) {
  if (mColor != value) {
    mColor = value;
    markRedraw();
  }
}

void TextField::hAlign(const std::string& value) {
  // The value is validated before anything changes, so an invalid align leaves the field as it
  // was.
  if (!utils::HAlign::isValid(value)) throw platform::ArgumentError("Invalid horizontal align: " + value);
  if (mHAlign != value) {
    mHAlign = value;
    markRedraw();
  }
}

void TextField::vAlign(const std::string& value) {
  if (!utils::VAlign::isValid(value)) throw platform::ArgumentError("Invalid vertical align: " + value);
  if (mVAlign != value) {
    mVAlign = value;
    markRedraw();
  }
}

void TextField::border(bool value) {
  // The border is created on demand with four 1×1 quads, which `updateBorder` resizes. Turning it
  // off removes and disposes the sprite.
  if (value && !mBorder) {
    mBorder = std::make_shared<display::Sprite>();
    addChild(mBorder);
    for (int i = 0; i < 4; ++i) mBorder->addChild(std::make_shared<display::Quad>(1.0, 1.0));
    updateBorder();
  } else if (!value && mBorder) {
    mBorder->removeFromParent(true);
    mBorder.reset();
  }
}

// Generates flag setters that mark a rebuild only when the value actually changes.
#define DRIFTON_TEXTFIELD_FLAG(name, field) \
  void TextField::name(bool value) {        \
    if (field != value) {                   \
      field = value;                        \
      markRedraw();                         \
    }                                       \
  }
DRIFTON_TEXTFIELD_FLAG(bold, mBold)
DRIFTON_TEXTFIELD_FLAG(italic, mItalic)
DRIFTON_TEXTFIELD_FLAG(underline, mUnderline)
DRIFTON_TEXTFIELD_FLAG(kerning, mKerning)
DRIFTON_TEXTFIELD_FLAG(autoScale, mAutoScale)
DRIFTON_TEXTFIELD_FLAG(isHtmlText, mIsHtmlText)
#undef DRIFTON_TEXTFIELD_FLAG

void TextField::autoSize(const std::string& value) {
  // Not validated; only the four TextFieldAutoSize names are recognised by `isHorizontalAutoSize`
  // and `isVerticalAutoSize`.
  if (mAutoSize != value) {
    mAutoSize = value;
    markRedraw();
  }
}

void TextField::batchable(bool value) {
  // Applied to the existing batch immediately, without a rebuild.
  mBatchable = value;
  if (mQuadBatch) mQuadBatch->batchable(value);
}

void TextField::nativeFilters(const Filters& value) {
  // Always marks a rebuild, even when the same list is set again.
  mNativeFilters = value;
  markRedraw();
}

std::map<std::string, std::shared_ptr<BitmapFont>>& TextField::bitmapFonts() {
  // Without a host there is no context to keep fonts with; a process-wide registry stands in.
  static FontRegistry fallback;
  core::Engine* engine = core::Engine::current();
  if (!engine) return fallback.fonts;
  auto& values = engine->contextData().values;
  // The registry is created the first time it is looked up. A slot holding another type is
  // replaced by a new, empty registry.
  auto registry = std::dynamic_pointer_cast<FontRegistry>(values[BITMAP_FONT_DATA_NAME]);
  if (!registry) {
    registry = std::make_shared<FontRegistry>();
    values[BITMAP_FONT_DATA_NAME] = registry;
  }
  return registry->fonts;
}

std::string TextField::registerBitmapFont(std::shared_ptr<BitmapFont> bitmapFont) {
  std::string name = bitmapFont->name();
  return registerBitmapFont(std::move(bitmapFont), name);
}

std::string TextField::registerBitmapFont(std::shared_ptr<BitmapFont> bitmapFont, const std::string& name) {
  // A font of the same lower-cased name is replaced.
  bitmapFonts()[lower(name)] = std::move(bitmapFont);
  return name;
}

void TextField::unregisterBitmapFont(const std::string& name, bool dispose) {
  auto& fonts = bitmapFonts();
  auto it = fonts.find(lower(name));
  // An unknown name is ignored.
  if (it == fonts.end()) return;
  if (dispose && it->second) it->second->dispose();
  fonts.erase(it);
}

std::shared_ptr<BitmapFont> TextField::getBitmapFont(const std::string& name) {
  auto& fonts = bitmapFonts();
  auto it = fonts.find(lower(name));
  return it == fonts.end() ? nullptr : it->second;
}

// A function-local static shared by every text field.
platform::text::TextField& TextField::nativeTextField() {
  static platform::text::TextField field;
  return field;
}

}  // namespace engine::text

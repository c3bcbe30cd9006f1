/*
 * Declares a text field display object whose setters only record properties, while protected
 * virtual steps rebuild its children. `redraw` dispatches to `createComposedContents` or
 * `createRenderedContents`. The rendered path goes through `renderText`, then the `formatText`
 * hook, then `autoScaleNativeTextField` and `calculateFilterOffset`. Static functions expose a
 * case-insensitive bitmap-font registry and the texture format used by rendered text. Subclasses
 * can override each build step.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/DisplayObjectContainer.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {
class BitmapData;
}
namespace platform::filters {
class BitmapFilter;
}
namespace platform::text {
class TextField;
class TextFormat;
}  // namespace platform::text
namespace engine::display {
class Image;
class QuadBatch;
class Sprite;
}  // namespace engine::display
namespace engine::core {
class RenderSupport;
}

namespace engine::text {

class BitmapFont;

// A string shown in a fixed box. With a bitmap font registered under its font name the glyphs are
// composed into a quad batch; otherwise the platform's text renderer draws the text into a texture.
// Property changes only mark the field; it is rebuilt at most once, when next rendered or measured.
class TextField : public display::DisplayObjectContainer {
 public:
  using Filters = std::vector<std::shared_ptr<platform::filters::BitmapFilter>>;
  // Key of the font registry in the engine context's data.
  static inline const std::string BITMAP_FONT_DATA_NAME = "engine.display.TextField.BitmapFonts";

  // Width and height set the initial box; the font name also chooses between composed and rendered
  // text.
  TextField(std::int32_t width, std::int32_t height, const std::string& text, const std::string& fontName = "Verdana",
            double fontSize = 12, std::uint32_t color = 0, bool bold = false);
  ~TextField() override;

  void dispose() override;
  void render(core::RenderSupport& support, double parentAlpha) override;
  using DisplayObjectContainer::getBounds;
  // Measures the box, after running any pending rebuild.
  Rectangle getBounds(const DisplayObject* targetSpace, Rectangle* resultRect = nullptr) const override;
  DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;
  // Resizing changes the box and triggers a rebuild, rather than scaling the field.
  void setWidth(double value) override;
  void setHeight(double value) override;

  // Properties
  virtual Rectangle textBounds();
  virtual const std::string& text() const { return mText; }
  virtual void text(const std::string& value);
  virtual const std::string& fontName() const { return mFontName; }
  virtual void fontName(const std::string& value);
  virtual double fontSize() const { return mFontSize; }
  virtual void fontSize(double value);
  virtual std::uint32_t color() const { return mColor; }
  virtual void color(std::uint32_t value);
  virtual const std::string& hAlign() const { return mHAlign; }
  virtual void hAlign(const std::string& value);
  virtual const std::string& vAlign() const { return mVAlign; }
  virtual void vAlign(const std::string& value);
  // True exactly while the border sprite exists.
  virtual bool border() const { return mBorder != nullptr; }
  virtual void border(bool value);
  virtual bool bold() const { return mBold; }
  virtual void bold(bool value);
  virtual bool italic() const { return mItalic; }
  virtual void italic(bool value);
  virtual bool underline() const { return mUnderline; }
  virtual void underline(bool value);
  virtual bool kerning() const { return mKerning; }
  virtual void kerning(bool value);
  virtual bool autoScale() const { return mAutoScale; }
  virtual void autoScale(bool value);
  virtual const std::string& autoSize() const { return mAutoSize; }
  virtual void autoSize(const std::string& value);
  // Forwarded to the quad batch; it has no effect on rendered text.
  virtual bool batchable() const { return mBatchable; }
  virtual void batchable(bool value);
  virtual const Filters& nativeFilters() const { return mNativeFilters; }
  virtual void nativeFilters(const Filters& value);
  virtual bool isHtmlText() const { return mIsHtmlText; }
  virtual void isHtmlText(bool value);
  // True after a property change until the next rebuild succeeds.
  bool requiresRedraw() const { return mRequiresRedraw; }
  // Set when the font name is assigned: true if no bitmap font was registered under that name.
  bool isRenderedText() const { return mIsRenderedText; }

  // The bitmap-font registry of the current engine host's context, by lower-case name.
  // Under the font's own name, or the given one; returns the name as given (not lowered).
  static std::string registerBitmapFont(std::shared_ptr<BitmapFont> bitmapFont);
  static std::string registerBitmapFont(std::shared_ptr<BitmapFont> bitmapFont, const std::string& name);
  // By default the removed font is also disposed.
  static void unregisterBitmapFont(const std::string& name, bool dispose = true);
  static std::shared_ptr<BitmapFont> getBitmapFont(const std::string& name);
  static const std::string& defaultTextureFormat() { return sDefaultTextureFormat; }
  static void defaultTextureFormat(const std::string& value) { sDefaultTextureFormat = value; }

  std::string className() const override { return "engine.text::TextField"; }

 protected:
  virtual void onFlatten();
  virtual void redraw();
  virtual void createRenderedContents();
  // Runs after the platform field has its text and format; a subclass may restyle parts of the text.
  virtual void formatText(platform::text::TextField& textField, const platform::text::TextFormat& textFormat);
  // Fills `resultTextBounds` with the text's area in points and returns a bitmap sized in device
  // pixels.
  virtual std::shared_ptr<platform::display::BitmapData> renderText(double scale, Rectangle& resultTextBounds);
  virtual void autoScaleNativeTextField(platform::text::TextField& textField);
  virtual Point calculateFilterOffset(platform::text::TextField& textField, const std::string& hAlign,
                                      const std::string& vAlign);
  virtual void createComposedContents();
  virtual void updateBorder();
  virtual bool isHorizontalAutoSize() const;
  virtual bool isVerticalAutoSize() const;

 private:
  // One registry per current engine host, or one process-wide fallback when there is none.
  static std::map<std::string, std::shared_ptr<BitmapFont>>& bitmapFonts();
  static platform::text::TextField& nativeTextField();
  // Every setter calls this; the work is deferred to `redraw`.
  void markRedraw() { mRequiresRedraw = true; }

  double mFontSize;
  std::uint32_t mColor;
  std::string mText;
  std::string mFontName;
  // Both alignments default to centre.
  std::string mHAlign = "center";
  std::string mVAlign = "center";
  bool mBold;
  bool mItalic = false;
  bool mUnderline = false;
  bool mAutoScale = false;
  // One of the TextFieldAutoSize names.
  std::string mAutoSize = "none";
  bool mKerning = true;
  Filters mNativeFilters;
  bool mRequiresRedraw = false;
  bool mIsRenderedText = false;
  bool mIsHtmlText = false;
  // Cached text area in the field's coordinates; it is emptied when a composed field has no
  // autosize.
  std::optional<Rectangle> mTextBounds;
  bool mBatchable = false;
  // The field's box, used for hit tests, bounds and the border; autosize overwrites it during a
  // rebuild.
  Rectangle mHitArea;
  std::shared_ptr<display::Sprite> mBorder;
  // Present only for rendered text, while `mQuadBatch` is present only for composed text.
  std::shared_ptr<display::Image> mImage;
  std::shared_ptr<display::QuadBatch> mQuadBatch;
  // Limits the failure trace in `render` to once per failing stretch.
  bool mReportedFailure = false;

  static std::string sDefaultTextureFormat;
  // Scratch matrix shared by all instances for `getBounds`.
  static Matrix sHelperMatrix;
};

}  // namespace engine::text

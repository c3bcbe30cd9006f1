#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/geom/Matrix.h"
#include "platform/text/TextFormat.h"

namespace platform::display {
class BitmapData;
}
namespace platform::filters {
class BitmapFilter;
}

namespace platform::text {

// A text field drawn by the platform's font renderer (SDL_ttf). Every font name maps to the bundled
// DejaVu Sans in its bold and italic cuts. Supports word wrap, per-character formats, a small HTML
// subset (<b> <i> <u> <br> <p> <font face size color>, entities) and filters. Text sits 2 pixels in
// from each edge, as the runtime's gutter.
class TextField : public Object {
 public:
  static constexpr double GUTTER = 2;

  TextField();
  ~TextField() override;

  const TextFormat& defaultTextFormat() const { return mDefaultFormat; }
  // Applies to text set afterwards.
  void setDefaultTextFormat(const TextFormat& format);
  // Applies to the characters from begin to end (-1, -1: the whole text).
  void setTextFormat(const TextFormat& format, int beginIndex = -1, int endIndex = -1);

  double width() const { return mWidth; }
  void setWidth(double value);
  double height() const { return mHeight; }
  void setHeight(double value) { mHeight = value; }
  const std::string& antiAliasType() const { return mAntiAliasType; }
  void setAntiAliasType(const std::string& value) { mAntiAliasType = value; }
  bool selectable() const { return mSelectable; }
  void setSelectable(bool value) { mSelectable = value; }
  bool multiline() const { return mMultiline; }
  void setMultiline(bool value);
  bool wordWrap() const { return mWordWrap; }
  void setWordWrap(bool value);
  bool embedFonts() const { return mEmbedFonts; }
  // Every font name draws with the bundled family, embedded or not; the flag is kept for callers.
  void setEmbedFonts(bool value) { mEmbedFonts = value; }

  // The plain text (line breaks as "\n").
  std::string text() const;
  void setText(const std::string& value);
  void setHtmlText(const std::string& html);

  const std::vector<std::shared_ptr<filters::BitmapFilter>>& filters() const { return mFilters; }
  // Stores copies of the filters.
  void setFilters(const std::vector<std::shared_ptr<filters::BitmapFilter>>& value);

  // Size of the laid-out text in pixels (without the gutter).
  double textWidth();
  double textHeight();

  // Draws the field (its width x height box, text and filters) into `target` through `matrix`
  // (translation and scale). "quality" is accepted for the runtime's drawWithQuality.
  void drawTo(display::BitmapData& target, const geom::Matrix& matrix, bool smoothing = false);

  std::string className() const override { return "platform.text::TextField"; }

 private:
  struct Run;
  struct Line;
  void invalidate() { mLayoutValid = false; }
  void layout();

  TextFormat mDefaultFormat;
  std::vector<std::uint32_t> mChars;  // code points
  std::vector<TextFormat> mFormats;   // one per code point
  double mWidth = 100;
  double mHeight = 100;
  std::string mAntiAliasType = "normal";
  bool mSelectable = true;
  bool mMultiline = false;
  bool mWordWrap = false;
  bool mEmbedFonts = false;
  std::vector<std::shared_ptr<filters::BitmapFilter>> mFilters;

  bool mLayoutValid = false;
  std::vector<Line> mLines;
  double mTextWidth = 0;
  double mTextHeight = 0;
};

// The bundled font family's name.
constexpr const char* BUNDLED_FONT = "DejaVu Sans";

}  // namespace platform::text

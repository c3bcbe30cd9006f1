/*
 * Lays out and rasterises a text field with SDL_ttf. Text is stored as code points in `mChars`,
 * with one `TextFormat` per code point in `mFormats`. `setText` and `setHtmlText` rebuild both,
 * and each setter that affects layout calls `invalidate`. `layout` runs lazily from `textWidth`,
 * `textHeight` and `drawTo`: it splits paragraphs at '\n', word-wraps them against the width minus
 * the gutters, and groups characters of equal style into runs. `drawTo` renders each run in white,
 * tints it onto a canvas of the field's size, applies the filters and draws the canvas into the
 * target.
 */
#include "platform/text/TextField.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/display/BitmapData.h"
#include "platform/filesystem/File.h"
#include "platform/filters/BitmapFilter.h"
#include "platform/Utf8.h"

namespace platform::text {

namespace {

// This is the largest pixel size asked of SDL_ttf; larger sizes are clamped and draw at this size.
constexpr int kMaxPixelSize = 512;

std::string fontFile(bool bold, bool italic) {
  const char* name = bold ? (italic ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Bold.ttf")
                          : (italic ? "DejaVuSans-Oblique.ttf" : "DejaVuSans.ttf");
  // A copy in the bundle wins over the system's.
  std::error_code ec;
  // The error_code overload keeps a failing existence check from throwing, so it simply falls back
  // to the system path.
  auto bundled = filesystem::File::applicationDirectory().nativePath() / "fonts" / name;
  if (std::filesystem::exists(bundled, ec)) return bundled.string();
  return std::string("/usr/share/fonts/truetype/dejavu/") + name;
}

TTF_Font* openFont(int pixels, bool bold, bool italic) {
  // Opened fonts stay cached for the process's lifetime and are never closed. The key packs size
  // and style into one int, e.g. 14 px bold italic gives 14*4+2+1 = 59, so each size and style
  // pair has one entry shared by every field.
  static std::map<int, TTF_Font*> fonts;
  if (!TTF_WasInit() && TTF_Init() != 0) throw Error(std::string("SDL_ttf: ") + TTF_GetError());
  pixels = std::clamp(pixels, 1, kMaxPixelSize);
  int key = pixels * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  std::string file = fontFile(bold, italic);
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixels);
  // When a styled face cannot be opened, the regular face is opened and styled by SDL_ttf instead,
  // and it is cached under the styled key.
  if (!font && (bold || italic)) {
    font = TTF_OpenFont(fontFile(false, false).c_str(), pixels);
    if (font) TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
  }
  if (!font) throw Error("Font " + file + ": " + TTF_GetError());
  fonts[key] = font;
  return font;
}

std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
  std::vector<std::uint32_t> out;
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  // utf8::next advances i itself, which is why the loop has no increment.
  for (std::size_t i = 0; i < s.size();) out.push_back(utf8::next(b, s.size(), i));
  return out;
}

// Font name, URL, target and align are not compared, so characters that differ only in those share
// one run.
bool sameStyle(const TextFormat& a, const TextFormat& b) {
  return a.size == b.size && a.color == b.color && a.bold == b.bold && a.italic == b.italic &&
         a.underline == b.underline && a.kerning == b.kerning;
}

int pixelSize(const TextFormat& f) { return int(std::lround(std::max(1.0, f.size.value_or(12)))); }

TTF_Font* fontOf(const TextFormat& f) {
  TTF_Font* font = openFont(pixelSize(f), f.bold.value_or(false), f.italic.value_or(false));
  // Kerning is a setting on the shared cached font, so it is set again on every lookup before
  // measuring or drawing.
  TTF_SetFontKerning(font, f.kerning.value_or(false) ? 1 : 0);
  return font;
}

double measure(const TextFormat& f, const std::string& utf8) {
  // Empty text measures 0 without calling SDL_ttf; a failed measurement leaves w at 0.
  if (utf8.empty()) return 0;
  int w = 0, h = 0;
  TTF_SizeUTF8(fontOf(f), utf8.c_str(), &w, &h);
  return w;
}

std::uint32_t parseColor(const std::string& value) {
  std::string v = value;
  // Accepts "#FF0000", "0xFF0000" or bare hex, and keeps only the low 24 bits, so "#80FF0000"
  // gives 0xFF0000; text that stoul rejects yields 0.
  if (!v.empty() && v[0] == '#') v = v.substr(1);
  if (v.rfind("0x", 0) == 0) v = v.substr(2);
  try {
    return std::uint32_t(std::stoul(v, nullptr, 16)) & 0xFFFFFF;
  } catch (...) {
    return 0;
  }
}

// The name is found case-insensitively in a lower-cased copy, but the value is read from the
// original tag, so its case survives. A quoted value ends at the matching quote, an unquoted one
// at a space, '>' or '/'. E.g. `font COLOR='#FF0000'` with "color" gives #FF0000.
std::string attributeOf(const std::string& tag, const std::string& name) {
  std::string lowerTag = tag;
  std::transform(lowerTag.begin(), lowerTag.end(), lowerTag.begin(), [](unsigned char c) { return std::tolower(c); });
  auto pos = lowerTag.find(name + "=");
  if (pos == std::string::npos) return {};
  pos += name.size() + 1;
  if (pos >= tag.size()) return {};
  char quote = tag[pos];
  if (quote == '"' || quote == '\'') {
    auto end = tag.find(quote, pos + 1);
    return tag.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
  }
  auto end = tag.find_first_of(" >/", pos);
  return tag.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

}  // namespace

// A span of characters of one style on a line, with its x offset from the line's start and its
// measured width.
struct TextField::Run {
  std::size_t begin, end;  // indices into mChars
  double x, width;
};

// One laid-out line: its runs, the largest line skip and ascent of its fonts, and the alignment
// taken from its first character.
struct TextField::Line {
  std::vector<Run> runs;
  double width = 0;
  double height = 0;
  double ascent = 0;
  std::string align = "left";
};

// Every value except kerning is set here, so formats merged onto this default always carry a size,
// colour and style flags.
TextField::TextField() { mDefaultFormat = TextFormat("Times New Roman", 12, 0); }
TextField::~TextField() = default;

// Merging keeps the values the argument leaves unset. Characters already present keep their
// formats; only later setText or setHtmlText calls use the new default.
void TextField::setDefaultTextFormat(const TextFormat& format) { mDefaultFormat = mDefaultFormat.mergedWith(format); }

void TextField::setTextFormat(const TextFormat& format, int beginIndex, int endIndex) {
  std::size_t begin = beginIndex < 0 ? 0 : std::size_t(beginIndex);
  // Negative indices mean the ends of the text, and the end is capped at the text length; e.g. (2,
  // 99) on 5 characters formats indices 2 to 4.
  std::size_t end = endIndex < 0 ? mFormats.size() : std::min(mFormats.size(), std::size_t(endIndex));
  for (std::size_t i = begin; i < end; ++i) mFormats[i] = mFormats[i].mergedWith(format);
  invalidate();
}

void TextField::setWidth(double value) {
  mWidth = value;
  invalidate();
}
void TextField::setMultiline(bool value) {
  mMultiline = value;
  invalidate();
}
void TextField::setWordWrap(bool value) {
  mWordWrap = value;
  invalidate();
}

std::string TextField::text() const {
  std::string out;
  for (std::uint32_t c : mChars) utf8::append(out, c);
  return out;
}

void TextField::setText(const std::string& value) {
  mChars.clear();
  // "\r\n" and a lone "\r" both break the line once.
  auto chars = decodeUtf8(value);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == '\r') {
      mChars.push_back('\n');
      if (i + 1 < chars.size() && chars[i + 1] == '\n') ++i;
    } else {
      mChars.push_back(chars[i]);
    }
  }
  // Every character gets a copy of the current default format, replacing any earlier per-character
  // formats.
  mFormats.assign(mChars.size(), mDefaultFormat);
  invalidate();
}

void TextField::setHtmlText(const std::string& html) {
  mChars.clear();
  mFormats.clear();
  // The stack's top is the format in force. Opening b, i, u, font and p tags push a modified copy,
  // and their closing tags pop it; the base default at the bottom is never popped.
  std::vector<TextFormat> stack{mDefaultFormat};
  auto push = [&](std::uint32_t c) {
    mChars.push_back(c);
    mFormats.push_back(stack.back());
  };
  for (std::size_t i = 0; i < html.size();) {
    char c = html[i];
    if (c == '<') {
      auto end = html.find('>', i);
      // An unclosed '<' ends parsing, and the rest of the input is dropped.
      if (end == std::string::npos) break;
      std::string tag = html.substr(i + 1, end - i - 1);
      i = end + 1;
      bool closing = !tag.empty() && tag[0] == '/';
      std::string name = tag.substr(closing ? 1 : 0);
      // The name ends at a space or '/', so "br/" and "br /" both read as br.
      name = name.substr(0, name.find_first_of(" /"));
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
      // Both <br> and </br> add a line break, because br is checked before the closing flag.
      // Unknown opening tags are dropped, and their text is kept.
      if (name == "br") {
        push('\n');
      } else if (name == "p" && closing) {
        push('\n');
        if (stack.size() > 1) stack.pop_back();
      } else if (closing) {
        if (stack.size() > 1 && (name == "b" || name == "i" || name == "u" || name == "font")) stack.pop_back();
      } else if (name == "b" || name == "i" || name == "u" || name == "font" || name == "p") {
        TextFormat f = stack.back();
        if (name == "b") f.bold = true;
        if (name == "i") f.italic = true;
        if (name == "u") f.underline = true;
        if (name == "font") {
          std::string color = attributeOf(tag, "color"), size = attributeOf(tag, "size"), face = attributeOf(tag, "face");
          if (!color.empty()) f.color = parseColor(color);
          if (!size.empty()) {
            double s = std::atof(size.c_str());
            // A signed size is relative: with a current size of 12, size="+2" gives 14 and "-4"
            // gives 8. A result of 0 or less leaves the size unchanged.
            if (size[0] == '+' || size[0] == '-') s += f.size.value_or(12);
            if (s > 0) f.size = s;
          }
          if (!face.empty()) f.font = face;
        }
        if (name == "p") {
          std::string align = attributeOf(tag, "align");
          if (!align.empty()) f.align = align;
        }
        stack.push_back(f);
      }
      continue;
    }
    if (c == '&') {
      auto end = html.find(';', i);
      // Only entities of at most 7 characters between '&' and ';' are decoded, e.g. "&#x41;" gives
      // 'A'. An unknown or zero-valued entity falls through, and the '&' is kept as text.
      if (end != std::string::npos && end - i <= 8) {
        std::string entity = html.substr(i + 1, end - i - 1);
        std::uint32_t code = 0;
        if (entity == "amp") code = '&';
        else if (entity == "lt") code = '<';
        else if (entity == "gt") code = '>';
        else if (entity == "quot") code = '"';
        else if (entity == "apos") code = '\'';
        else if (entity == "nbsp") code = 0xA0;
        else if (entity.size() > 1 && entity[0] == '#')
          code = std::uint32_t(std::strtoul(entity.c_str() + (entity[1] == 'x' ? 2 : 1), nullptr, entity[1] == 'x' ? 16 : 10));
        if (code) {
          push(code);
          i = end + 1;
          continue;
        }
      }
    }
    // Any other byte sequence is decoded as UTF-8, and a '\r' is stored as a line break.
    const std::uint32_t ch = utf8::next(reinterpret_cast<const unsigned char*>(html.data()), html.size(), i);
    push(ch == '\r' ? '\n' : ch);
  }
  // A closing paragraph at the very end adds no empty line.
  if (!mChars.empty() && mChars.back() == '\n') {
    mChars.pop_back();
    mFormats.pop_back();
  }
  invalidate();
}

// Null entries are skipped, and clone gives this field its own filter objects. Layout is not
// invalidated, because filters act only on the drawn canvas.
void TextField::setFilters(const std::vector<std::shared_ptr<filters::BitmapFilter>>& value) {
  mFilters.clear();
  for (const auto& f : value)
    if (f) mFilters.push_back(f->clone());
}

double TextField::textWidth() {
  layout();
  return mTextWidth;
}

double TextField::textHeight() {
  layout();
  return mTextHeight;
}

void TextField::layout() {
  // The valid flag is set before the work, so an empty text leaves no lines and zero sizes until
  // the next invalidate.
  if (mLayoutValid) return;
  mLayoutValid = true;
  mLines.clear();
  mTextWidth = mTextHeight = 0;
  if (mChars.empty()) return;
  // The wrap width excludes the gutter on both sides: the default width of 100 leaves 96 pixels.
  const double maxWidth = mWidth - 2 * GUTTER;
  const bool wrap = mWordWrap;

  auto textOf = [&](std::size_t b, std::size_t e) {
    std::string s;
    for (std::size_t i = b; i < e; ++i) utf8::append(s, mChars[i]);
    return s;
  };
  // Width of characters b..e, measured run by run of equal style.
  auto widthOf = [&](std::size_t b, std::size_t e) {
    double w = 0;
    for (std::size_t s = b; s < e;) {
      std::size_t t = s + 1;
      while (t < e && sameStyle(mFormats[t], mFormats[s])) ++t;
      w += measure(mFormats[s], textOf(s, t));
      s = t;
    }
    return w;
  };

  std::vector<std::pair<std::size_t, std::size_t>> lineSpans;
  std::size_t start = 0;
  // The loop runs one past the end so the last paragraph, which has no '\n' after it, is also
  // closed; the '\n' characters themselves belong to no line.
  for (std::size_t i = 0; i <= mChars.size(); ++i) {
    if (i < mChars.size() && mChars[i] != '\n') continue;
    // A paragraph [start, i): wrap it into lines.
    std::size_t lineStart = start;
    // Each pass emits one line, and passes continue only while the paragraph's remainder is wider
    // than maxWidth.
    while (wrap && lineStart < i && widthOf(lineStart, i) > maxWidth) {
      // The longest prefix that fits, broken after a space when there is one.
      std::size_t fit = lineStart;
      while (fit < i && widthOf(lineStart, fit + 1) <= maxWidth) ++fit;
      std::size_t breakAt = fit;
      // This scans back from fit for the last space inside the fitting prefix and breaks just
      // after it, leaving the space on this line. E.g. in "hello world" with only "hello wo"
      // fitting, fit is 8, the space at 5 gives breakAt 6, and the line is "hello ".
      for (std::size_t k = fit; k > lineStart; --k)
        if (mChars[k - 1] == ' ') {
          breakAt = k;
          break;
        }
      // With no space to break at, the break is at fit, or after one character when not even one
      // fits, so each pass moves forward and the loop ends.
      if (breakAt == lineStart) breakAt = std::max(fit, lineStart + 1);
      lineSpans.emplace_back(lineStart, breakAt);
      lineStart = breakAt;
      while (lineStart < i && mChars[lineStart] == ' ' && breakAt != fit) ++lineStart;
    }
    lineSpans.emplace_back(lineStart, i);
    start = i + 1;
  }

  for (auto [b, e] : lineSpans) {
    Line line;
    // An empty line (two '\n' in a row, or a trailing '\n') has b == e, possibly at the text's
    // end. The index is clamped, so such a line still takes the height of a neighbouring
    // character's font.
    const TextFormat& first = mFormats[std::min(b, mFormats.size() - 1)];
    line.align = first.align.value_or("left");
    TTF_Font* lineFont = fontOf(first);
    // The first format seeds the height and ascent so that empty lines are as tall as a line in
    // that font; larger fonts in the runs raise both.
    line.height = TTF_FontLineSkip(lineFont);
    line.ascent = TTF_FontAscent(lineFont);
    double x = 0;
    for (std::size_t s = b; s < e;) {
      std::size_t t = s + 1;
      while (t < e && sameStyle(mFormats[t], mFormats[s])) ++t;
      TTF_Font* font = fontOf(mFormats[s]);
      line.height = std::max<double>(line.height, TTF_FontLineSkip(font));
      line.ascent = std::max<double>(line.ascent, TTF_FontAscent(font));
      double w = measure(mFormats[s], textOf(s, t));
      line.runs.push_back({s, t, x, w});
      x += w;
      s = t;
    }
    // Trailing spaces of a wrapped line do not count for its width.
    line.width = x;
    mTextWidth = std::max(mTextWidth, line.width);
    // The text height is the sum of the line skips, and each line is as tall as its tallest font.
    mTextHeight += line.height;
    mLines.push_back(std::move(line));
  }
}

void TextField::drawTo(display::BitmapData& target, const geom::Matrix& matrix, bool smoothing) {
  layout();
  // The canvas is the field's own box, at least 1x1, whatever the text's size; text beyond the box
  // is clipped pixel by pixel below.
  const int w = std::max(1, int(std::ceil(mWidth))), h = std::max(1, int(std::ceil(mHeight)));
  if (w > display::BitmapData::MAX_SIZE || h > display::BitmapData::MAX_SIZE) {
    trace("[TextField] Field too large to draw: " + std::to_string(w) + " x " + std::to_string(h));
    return;
  }
  display::BitmapData canvas(w, h, true, 0);
  std::uint32_t* px = canvas.pixels();
  double y = GUTTER;
  for (const Line& line : mLines) {
    double x = GUTTER;
    // Alignment uses the free width inside the gutters. When the line is wider than that, the
    // offset stays 0 and the line starts at the left gutter.
    const double space = mWidth - 2 * GUTTER - line.width;
    if (line.align == "center") x += std::max(0.0, space / 2);
    else if (line.align == "right") x += std::max(0.0, space);
    for (const Run& run : line.runs) {
      std::string text;
      for (std::size_t i = run.begin; i < run.end; ++i) utf8::append(text, mChars[i]);
      if (text.empty()) continue;
      const TextFormat& f = mFormats[run.begin];
      TTF_Font* font = fontOf(f);
      // Underline is set only for this render and cleared right after, because the font object is
      // shared through the cache.
      TTF_SetFontStyle(font, f.underline.value_or(false) ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
      SDL_Color white{255, 255, 255, 255};
      // Rendering in white puts the glyph coverage in the alpha channel; the run's colour is
      // applied per pixel below.
      SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
      TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
      if (!surface) continue;
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      if (!argb) continue;
      const std::uint32_t color = f.color.value_or(0) & 0xFFFFFF;
      const int ox = int(std::lround(x + run.x));
      // Runs of different sizes share one baseline: each run is moved down by the line's largest
      // ascent minus its own font's ascent, e.g. 10 px for an ascent of 14 on a line with 24.
      const int oy = int(std::lround(y + line.ascent - TTF_FontAscent(font)));
      SDL_LockSurface(argb);
      for (int sy = 0; sy < argb->h; ++sy) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + sy * argb->pitch);
        int ty = oy + sy;
        if (ty < 0 || ty >= h) continue;
        for (int sx = 0; sx < argb->w; ++sx) {
          int tx = ox + sx;
          if (tx < 0 || tx >= w) continue;
          std::uint32_t a = row[sx] >> 24;
          if (!a) continue;
          std::uint32_t& d = px[std::size_t(ty) * w + tx];
          std::uint32_t da = d >> 24;
          // The alpha is composited over what is there, e.g. 128 over 128 gives 128 + 128*127/255
          // = 191. The colour, however, is replaced by the run's colour, not blended.
          std::uint32_t oa = a + da * (255 - a) / 255;
          d = (oa << 24) | color;
        }
      }
      SDL_UnlockSurface(argb);
      SDL_FreeSurface(argb);
    }
    y += line.height;
  }
  // Filters act on the whole canvas after all the text is drawn, and before the canvas goes
  // through the matrix.
  for (const auto& filter : mFilters) filter->apply(canvas);
  target.draw(canvas, &matrix, smoothing);
}

}  // namespace platform::text

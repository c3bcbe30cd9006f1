/*
 * Builds one overview image of labelled pictures. compose makes every cell as wide as the widest
 * picture or estimated label, and each row as tall as its tallest picture plus a label strip and a
 * gap. It then paints a checkerboard and draws each picture centred in its cell, top-aligned, with
 * a light line down its left and right sides. drawLabel rasterises stb_easy_font quads as solid
 * dark rectangles, enlarged by kLabelScale, in the strip below.
 */
#include "ContactSheet.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

#include <algorithm>

namespace artgen {

namespace {

// Labels are drawn at twice stb_easy_font's own pixel size.
constexpr int kLabelScale = 2;
constexpr int kLabelHeight = 22;
constexpr int kGap = 10;

void drawLabel(Image& sheet, int x, int y, const std::string& text) {
  // Vertex output buffer for stb_easy_font_print; its size bounds how many quads one label can
  // produce.
  static char buffer[200000];
  int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buffer, sizeof(buffer));
  const float* v = reinterpret_cast<const float*>(buffer);
  for (int q = 0; q < quads; ++q) {
    // A quad is four vertices of 16 bytes each (x, y, z floats plus four colour bytes), so 16
    // floats. p[0..1] is the first corner and p[8..9] the opposite one, so each quad is filled as
    // an axis-aligned box.
    const float* p = v + q * 16;  // four vertices of x, y, z, colour
    int x0 = static_cast<int>(p[0]) * kLabelScale, y0 = static_cast<int>(p[1]) * kLabelScale;
    int x1 = static_cast<int>(p[8]) * kLabelScale, y1 = static_cast<int>(p[9]) * kLabelScale;
    for (int j = y0; j < y1; ++j) {
      for (int i = x0; i < x1; ++i) sheet.blend(x + i, y + j, {0.05f, 0.05f, 0.1f, 1});
    }
  }
}

}  // namespace

Image ContactSheet::compose(const std::vector<Item>& items, int columns) {
  int cell = 0;
  for (const Item& it : items) {
    // A label is estimated at 6 pixels per character before scaling. A 10-character label
    // therefore needs a cell at least 120 pixels wide.
    cell = std::max({cell, it.image.width(), static_cast<int>(it.label.size()) * 6 * kLabelScale});
  }
  int cellW = cell + kGap;
  std::vector<int> rowHeights;
  // Rows start every `columns` items. For example, 7 items in 3 columns give rows starting at 0, 3
  // and 6, so three rows, the last holding one item.
  for (size_t i = 0; i < items.size(); i += static_cast<size_t>(columns)) {
    int h = 0;
    for (size_t k = i; k < std::min(items.size(), i + columns); ++k) h = std::max(h, items[k].image.height());
    rowHeights.push_back(h + kLabelHeight + kGap);
  }
  int total = kGap;
  for (int h : rowHeights) total += h;
  Image sheet(columns * cellW + kGap, total);
  for (int y = 0; y < sheet.height(); ++y) {
    for (int x = 0; x < sheet.width(); ++x) {
      // 12-pixel checker squares alternate between the two greys.
      bool dark = ((x / 12) + (y / 12)) % 2 == 0;
      sheet.at(x, y) = dark ? Rgba{0.62f, 0.66f, 0.72f, 1} : Rgba{0.72f, 0.76f, 0.82f, 1};
    }
  }
  int y = kGap;
  for (size_t row = 0; row < rowHeights.size(); ++row) {
    for (int c = 0; c < columns; ++c) {
      size_t i = row * columns + c;
      // The last row may be partial.
      if (i >= items.size()) break;
      int x = kGap + c * cellW;
      const Image& img = items[i].image;
      // Pictures are centred horizontally in the cell and sit at the row's top edge.
      int ox = x + (cell - img.width()) / 2;
      for (int j = 0; j < img.height(); ++j) {  // frame of the picture
        sheet.blend(ox - 1, y + j, {0.9f, 0.9f, 0.9f, 1});
        sheet.blend(ox + img.width(), y + j, {0.9f, 0.9f, 0.9f, 1});
      }
      sheet.draw(img, ox, y);
      // This works out to 4 pixels below the row's tallest picture, since rowHeights[row] -
      // kLabelHeight - kGap is that picture's height.
      drawLabel(sheet, x, y + rowHeights[row] - kLabelHeight - kGap + 4, items[i].label);
    }
    y += rowHeights[row];
  }
  return sheet;
}

}  // namespace artgen

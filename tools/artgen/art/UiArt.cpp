/*
 * Builds every interface picture (round and flat buttons, pickups, tutorial hints, the title and
 * the launch screen) and appends them to a list of Picture records. Each record holds a key, an
 * atlas or folder, a size in points and a render closure that takes a pixel scale, so nothing is
 * painted until a caller invokes render. Vector pictures are painted through a Painter working in
 * point units on an image of size times scale. Pickups are written as inline voxel text, parsed
 * into a VoxelModel and rendered through voxelPicture. addUiPictures is the only function outside
 * the anonymous namespace, and its push_back order is the order of the output list.
 */
#include "art/UiArt.h"

#include <cmath>
#include <functional>

#include "Painter.h"
#include "VoxelRenderer.h"
#include "art/ArtKit.h"
#include "art/CharacterArt.h"

namespace artgen {

namespace {

// Atlas name given to every picture made by `vector` and voxelItem; the white and launch pictures
// set none.
const char* kAtlas = "atlas_ui";
const Rgba kInk = hex(0x2a2148);  // the dark rim used all over the art

using Draw = std::function<void(Painter&)>;
using Icon = std::function<Shape(Vec2 c, double s)>;  // an icon centred on c, s = size of its 100-unit box

// `finish` draws over the painted picture at the scale of its pixels (other pictures placed on it).
Picture vector(const std::string& key, int w, int h, Draw draw,
               std::function<void(Image&, int scale)> finish = nullptr) {
  // The render closure captures draw and finish by value, so it stays usable after this call's
  // arguments are gone.
  Picture p;
  p.key = key;
  p.atlas = kAtlas;
  p.width = w;
  p.height = h;
  p.render = [w, h, draw, finish](int scale) {
    // The image is w*scale by h*scale pixels, while the Painter takes the scale so draw code can
    // keep working in w x h points.
    Image img(w * scale, h * scale);
    {
      // The block ends the Painter's life before finish runs, so finish never draws while a
      // Painter is still attached to the image.
      Painter painter(img, scale);
      draw(painter);
    }
    if (finish) finish(img, scale);
    return img;
  };
  return p;
}

// Scales a shape drawn in a 100-unit box around (0, 0) to size s around c.
Shape fit(const Shape& s, Vec2 c, double size) { return s.scaled(size / 100, size / 100, {0, 0}).moved(c.x, c.y); }

// ---- icons, drawn in a box from -50 to 50 -------------------------------------------------------------

Shape iconHome() {
  // Growing the triangle by 4 thickens and rounds the roof; the door runs to y 37, past the body's
  // bottom at 36, so the cut opens the bottom edge.
  Shape roof = Shape::polygon({{-42, -2}, {0, -40}, {42, -2}}).grown(4);
  Shape body = Shape::rect(-28, -10, 28, 36, 4);
  Shape door = Shape::rect(-9, 10, 9, 37, 3);
  return (roof | body) - door;
}

Shape iconPerson() {
  // A head circle over a wide rect whose 16-unit corner radius makes the shoulders.
  return Shape::circle({0, -16}, 17) | Shape::rect(-30, 6, 30, 44, 16);
}

Shape iconStar() { return Shape::star({0, 2}, 5, 44, 19, 0).grown(3); }

// Three nodes, with capsules from a to b and from a to c as the links.
Shape iconShare() {
  Vec2 a{-24, 0}, b{22, -24}, c{22, 24};
  return Shape::circle(a, 12) | Shape::circle(b, 12) | Shape::circle(c, 12) | Shape::capsule(a, b, 5) |
         Shape::capsule(a, c, 5);
}

Shape iconPodium() {
  // Three steps whose tops sit at -18 (middle), 2 (left) and 12 (right), with a small star above
  // the middle one.
  return Shape::rect(-13, -18, 13, 36, 3) | Shape::rect(-40, 2, -15, 36, 3) | Shape::rect(15, 12, 40, 36, 3) |
         Shape::star({0, -34}, 5, 13, 6, 0);
}

Shape iconThumb() {
  Shape fist = Shape::rect(-12, -6, 30, 34, 9);
  Shape thumb = Shape::capsule({-2, -2}, {6, -36}, 9);
  Shape cuff = Shape::rect(-38, -4, -18, 36, 4);
  return fist | thumb | cuff;
}

Shape iconTrophy() {
  // Intersecting the circle with the rect below y -14 keeps only the circle's lower half as the
  // bowl; the rect above it forms the upper cup.
  Shape cup = (Shape::circle({0, -14}, 28) & Shape::rect(-40, -14, 40, 40)) | Shape::rect(-28, -40, 28, -12, 3);
  // In y-down coordinates, angles 0.5π to 1.5π trace the left half of a circle and -0.5π to 0.5π
  // the right half, giving one handle on each side.
  Shape handles = Shape::arc({-28, -22}, 12, M_PI * 0.5, M_PI * 1.5, 4.5) | Shape::arc({28, -22}, 12, -M_PI * 0.5,
                                                                                        M_PI * 0.5, 4.5);
  return cup | handles | Shape::rect(-5, 10, 5, 26) | Shape::rect(-22, 24, 22, 36, 4);
}

Shape iconGamepad() {
  Shape body = Shape::rect(-44, -20, 44, 24, 20);
  Shape cross = Shape::rect(-30, -3, -12, 5, 1) | Shape::rect(-25, -8, -17, 10, 1);
  Shape buttons = Shape::circle({16, -4}, 5) | Shape::circle({28, 6}, 5);
  // The cross and buttons are subtracted, so they show as holes through the pad.
  return body - cross - buttons;
}

Shape iconInfo() { return Shape::circle({0, -28}, 9) | Shape::capsule({0, -8}, {0, 32}, 9); }

Shape iconGear() {
  Shape g = Shape::circle({0, 0}, 29);
  // Eight teeth, one every 45 degrees, each a rect rotated about the centre; the inner circle is
  // then cut out.
  for (int i = 0; i < 8; ++i) g = g | Shape::rect(-8, -42, 8, -20, 3).rotated(i * M_PI / 4, {0, 0});
  return g - Shape::circle({0, 0}, 12);
}

Shape iconBack() {
  return Shape::polyline({{6, -30}, {-24, 0}, {6, 30}}, 10) | Shape::capsule({-20, 0}, {34, 0}, 10);
}

Shape iconNote() {
  // The head is rotated about its own centre, so the tilt does not move it off the stem's foot.
  Shape head = Shape::ellipse({-14, 26}, 15, 11).rotated(-0.35, {-14, 26});
  return head | Shape::capsule({-1, 24}, {-1, -34}, 5.5) | Shape::polyline({{-1, -34}, {24, -22}, {24, -6}}, 5.5);
}

Shape iconSpeaker() {
  Shape body = Shape::polygon({{-38, -12}, {-20, -12}, {2, -32}, {2, 32}, {-20, 12}, {-38, 12}}).grown(3);
  // Two arcs of the same ±0.85 rad span at radii 18 and 32 make the sound waves.
  return body | Shape::arc({4, 0}, 18, -0.85, 0.85, 4.5) | Shape::arc({4, 0}, 32, -0.85, 0.85, 4.5);
}

Shape iconPause() { return Shape::rect(-26, -30, -6, 30, 5) | Shape::rect(6, -30, 26, 30, 5); }

Shape iconQuestion() {
  // The arc from -π to 0.45π is the hook, the short capsule is the stem and the circle at y 32 is
  // the dot.
  return Shape::arc({0, -14}, 18, -M_PI, M_PI * 0.45, 8) | Shape::capsule({6, 3}, {0, 12}, 8) |
         Shape::circle({0, 32}, 8.5);
}

Shape iconCross() { return Shape::capsule({-26, -26}, {26, 26}, 10) | Shape::capsule({-26, 26}, {26, -26}, 10); }

Shape iconCheck() { return Shape::polyline({{-32, 0}, {-10, 22}, {32, -24}}, 10); }

// Used by addButton to strike through the off buttons.
Shape iconSlash() { return Shape::capsule({-36, -36}, {36, 36}, 7); }

// ---- buttons -----------------------------------------------------------------------------------------

void drawIcon(Painter& p, const Shape& icon, Rgba color) {
  // A shadow 3 units below, softened by 2.5, goes under the icon.
  p.fillSoft(icon.moved(0, 3), hex(0x000000, 0.22f), 2.5);
  p.fill(icon, color);
}

// A glossy round button; the pressed picture sinks into its rim and darkens.
void bubble(Painter& p, Vec2 c, double r, Rgba color, bool pressed, const Shape& icon, Rgba iconColor) {
  // Layers, back to front: the ground shadow, a darker disc 5 below as the edge, its rim, the
  // face, its rim, an inner light ring, the gloss, then the icon. Pressed, the face and icon drop
  // by 4, leaving only 1 of the edge showing.
  double sink = pressed ? 4 : 0;
  p.fillSoft(Shape::ellipse({c.x, c.y + r * 0.9}, r * 0.8, r * 0.22), hex(0x000000, 0.18f), 5);
  p.fill(Shape::circle({c.x, c.y + 5}, r), shade(color, 0.62f));
  p.fill(Shape::circle({c.x, c.y + 5}, r).stroked(2.5), kInk, 0.5f);
  Rgba face = pressed ? shade(color, 0.85f) : color;
  Shape disc = Shape::circle({c.x, c.y + sink}, r);
  // The face runs from a lighter tint at its top to a slight shade at its bottom.
  p.fill(disc, Paint::vertical(c.y - r, tint(face, 0.3f), c.y + r, shade(face, 0.92f)));
  p.fill(disc.stroked(2.5), kInk, 0.5f);
  p.fill(Shape::circle({c.x, c.y + sink}, r - 4).stroked(2), hex(0xffffff, 0.35f));
  p.fill(Shape::ellipse({c.x, c.y + sink - r * 0.48}, r * 0.58, r * 0.26), hex(0xffffff, 0.22f));
  drawIcon(p, icon.moved(0, sink), iconColor);
}

void addButton(std::vector<Picture>& out, const std::string& key, uint32_t color, const Icon& icon, bool withDown,
               bool crossed = false) {
  // Runs once, or twice when withDown is set. `[=]` copies down into each closure, so the second
  // picture keeps down == 1 and gets the "_down" key and the pressed look.
  for (int down = 0; down < (withDown ? 2 : 1); ++down) {
    out.push_back(vector(key + (down ? "_down" : ""), 112, 112, [=](Painter& p) {
      // The glyph is 56 wide inside a disc of radius 50 centred at (56, 53); 53 plus the edge
      // offset of 5 plus 50 gives 108, which stays inside the 112 frame.
      Shape glyph = icon({56, 53}, 56);
      bubble(p, {56, 53}, 50, hex(color), down == 1, glyph, hex(0xffffff));
      if (crossed) {
        // The slash is drawn as a red band grown by 3 under a white stroke, so it reads on the
        // glyph beneath it.
        Shape slash = fit(iconSlash(), {56, 53}, 60);
        p.fill(slash.grown(3), hex(0xff4b5c));
        p.fill(slash, hex(0xffffff));
      }
    }));
  }
}

// Adapts a plain icon maker into an Icon that fits the shape to any centre and size.
Icon scaled(Shape (*make)()) {
  return [make](Vec2 c, double s) { return fit(make(), c, s); };
}

// A small flat button for the play screen: a translucent white disc with a dark glyph.
Picture flatButton(const std::string& key, Shape (*make)()) {
  // Makes only one state; these buttons have no pressed picture.
  return vector(key, 76, 76, [make](Painter& p) {
    Shape disc = Shape::circle({38, 38}, 33);
    p.fillSoft(disc.moved(0, 3), hex(0x000000, 0.15f), 3);
    p.fill(disc, hex(0xffffff, 0.85f));
    p.fill(disc.stroked(2.5), hex(0x3a4a8c, 0.6f));
    p.fill(fit(make(), {38, 38}, 36), hex(0x3a4a8c));
  });
}

// ---- coins and items ---------------------------------------------------------------------------------

// Pickups are small voxel models like the track under them. Their flat parts (a coin's face, a star, a
// bolt) face the camera squarely, so that they read as round and upright on screen.
struct FacePlane {
  // Centre of the face, in cells.
  double c[3];  // centre, in cells
  // A point `right` cells to the right and `up` cells up on screen, within the plane facing the camera.
  std::string at(double right, double up) const {
    // k is 1/√2; the screen-right direction in cells is (k, -k, 0), and v, built from the
    // renderer's cosine() and kSin, points screen-down, so `up` is subtracted along it.
    const double k = 0.70710678118654752, a = k * VoxelRenderer::cosine(), b = VoxelRenderer::kSin;
    double v[3] = {b * k, b * k, -2 * k * a};  // screen-down within the plane
    char out[96];
    // Written as three fixed-point numbers so the result can be pasted straight into the voxel
    // text.
    std::snprintf(out, sizeof out, "%.3f %.3f %.3f", c[0] + right * k - up * v[0], c[1] - right * k - up * v[1],
                  c[2] - up * v[2]);
    return out;
  }
  std::string facing() const {
    char out[64];
    // The direction the face looks along, emitted in the same text form; discs use it so their
    // flat side turns to the camera.
    std::snprintf(out, sizeof out, "%.4f %.4f %.4f", 0.70710678 * VoxelRenderer::cosine(),
                  0.70710678 * VoxelRenderer::cosine(), VoxelRenderer::kSin);
    return out;
  }
};

// A voxel model written inline, centred in a w x h frame and rimmed as the figures are; `under` paints
// behind it (a glow).
Picture voxelItem(const std::string& key, int w, int h, const std::string& text, Draw under = nullptr) {
  // The model is held in a shared_ptr so the render closures made from it all share one parsed
  // copy.
  auto model = std::make_shared<VoxelModel>(VoxelModel::parse(text, key));
  Box b = VoxelRenderer::screenBounds(*model);
  // Moves the centre of the projected bounds to the frame centre; bounds x 10..30 in a 46 frame
  // give origin.x = 23 - 20 = 3.
  Vec2 origin{w / 2.0 - (b.x0 + b.x1) / 2, h / 2.0 - (b.y0 + b.y1) / 2};
  Picture item = voxelPicture(key, kAtlas, model, w, h, origin, 1.1);
  if (under) {
    auto top = item.render;
    // The wrapper paints `under` first and then draws the model's own picture over it at (0, 0),
    // at the same scale.
    item.render = [top, under, w, h](int scale) {
      Image img(w * scale, h * scale);
      Painter painter(img, scale);
      under(painter);
      img.draw(top(scale), 0, 0);
      return img;
    };
  }
  return item;
}

// Value 1: a round gold coin with a raised centre, facing the player as the gems do, so that it reads
// as the same coin in the gold display and on the video button.
Picture goldCoin() {
  // The three discs share one centre and facing. The first number shrinks 9.4, 7.4, 3.4 while the
  // second grows 2.6, 3.6, 4.6, so rim, gold and boss show as nested rings.
  FacePlane f{{0, 0, 9}};
  std::string text = "voxel 2.3\ncolor gold ffcb38\ncolor rim eba21a\ncolor boss fff0a0\n";
  text += "disc rim " + f.at(0, 0) + " " + f.facing() + " 9.4 2.6\n";
  text += "disc gold " + f.at(0, 0) + " " + f.facing() + " 7.4 3.6\n";
  text += "disc boss " + f.at(0, 0) + " " + f.facing() + " 3.4 4.6\n";
  return voxelItem("coin", 46, 46, text);
}

// Gems for the higher values: each its own colour and cut.
Picture gemStone(const std::string& key, const std::string& colours, const std::string& body) {
  return voxelItem(key, 46, 46, "voxel 2.3\n" + colours + body);
}

Picture starGem() {  // value 4: a five-pointed star facing the player
  FacePlane f{{0, 0, 9}};
  std::string text = "voxel 2.3\ncolor star ffd23f\ncolor core fff4b0\n";
  for (int i = 0; i < 5; ++i) {
    // Starting at π/2 with a positive `up` makes the first arm point straight up; the others
    // follow at 72-degree steps, each 8.6 cells long.
    double a = M_PI / 2 + 2 * M_PI * i / 5;
    text += "line star " + f.at(0, 0) + " " + f.at(8.6 * std::cos(a), 8.6 * std::sin(a)) + " 1.9\n";
  }
  // The core sits 0.4 above the centre.
  text += "disc core " + f.at(0, 0.4) + " " + f.facing() + " 3.2 4.6\n";
  return voxelItem("coin_4", 46, 46, text);
}

Picture heartGem() {  // value 2: a pink heart facing the player
  FacePlane f{{0, 0, 9}};
  std::string text = "voxel 2.3\ncolor heart ff5cb8\ncolor shine ffc2e8\n";
  // Two round lobes sit 3.4 cells either side of the centre, 2.6 cells up.
  text += "disc heart " + f.at(-3.4, 2.6) + " " + f.facing() + " 4.4 3.6\n";
  text += "disc heart " + f.at(3.4, 2.6) + " " + f.facing() + " 4.4 3.6\n";
  // A fan of lines from the point at 8 cells below the centre fills the lower half; their tops dip
  // by 0.1 per cell toward the sides.
  for (double x = -7.4; x <= 7.5; x += 1.0) {
    text += "line heart " + f.at(0, -8) + " " + f.at(x, 2.2 - std::abs(x) * 0.1) + " 1.7\n";
  }
  // A small light spot goes on the left lobe.
  text += "disc shine " + f.at(-3.8, 3.6) + " " + f.facing() + " 1.6 4.6\n";
  return voxelItem("coin_2", 46, 46, text);
}

Picture diamondGem() {  // value 5: a white cut diamond facing the player
  FacePlane f{{0, 0, 9}};
  std::string text = "voxel 2.3\ncolor gem f2f5ff\ncolor table ffffff\ncolor facet b8c4f0\n";
  // A fan from the bottom tip (9 below the centre) to a crown line at 2 up forms the body.
  for (double x = -8.5; x <= 8.6; x += 1.0) {
    text += "line gem " + f.at(0, -9) + " " + f.at(x, 2) + " 1.6\n";
  }
  // Two white lines at 2.6 and 4.8 up form the flat top.
  text += "line table " + f.at(-6.6, 2.6) + " " + f.at(6.6, 2.6) + " 1.8\n";
  text += "line table " + f.at(-4.6, 4.8) + " " + f.at(4.6, 4.8) + " 1.8\n";
  // Two thin darker lines from the crown to the tip mark the facets.
  text += "line facet " + f.at(-3, 2) + " " + f.at(0, -8) + " 0.7\n";
  text += "line facet " + f.at(3, 2) + " " + f.at(0, -8) + " 0.7\n";
  return voxelItem("coin_5", 46, 46, text);
}

Picture boostBolt() {
  FacePlane f{{0, 0, 12}};
  std::string text = "voxel 2.3\ncolor bolt ffd84a\ncolor hot fffbe0\n";
  // Zigzag corners of the bolt in (right, up) order; consecutive pairs make five segments.
  const double pts[6][2] = {{3, 10}, {-4, 0.5}, {2, 0.5}, {-3, -10}, {5, 2}, {-1, 2}};
  for (int i = 0; i + 1 < 6; ++i) {
    text += "line bolt " + f.at(pts[i][0], pts[i][1]) + " " + f.at(pts[i + 1][0], pts[i + 1][1]) + " 1.5\n";
  }
  text += "line hot " + f.at(2.4, 7.5) + " " + f.at(-2, 1.5) + " 0.7\n";
  // The glow fills the 52 frame with a radius of 25, fading from yellow at the centre to fully
  // transparent at its edge.
  return voxelItem("boost", 52, 52, text, [](Painter& p) {
    Vec2 c{26, 26};
    p.fill(Shape::circle(c, 25), Paint::radial(c, 25, {{0, hex(0xffe066, 0.9f)}, {0.7, hex(0xffa01e, 0.45f)},
                                                      {1, Rgba{}}}));
  });
}

Picture sparkle(const std::string& key, int size, Rgba core, Rgba glow) {
  return vector(key, size, size, [=](Painter& p) {
    double c = size / 2.0, r = size / 2.0;
    // The glow drops to 35% at 0.45 of the radius and to transparent at the rim.
    p.fill(Shape::circle({c, c}, r), Paint::radial({c, c}, r, {{0, glow}, {0.45, times(glow, 0.35f)}, {1, Rgba{}}}));
    // A long, thin four-point star, then a shorter one turned π/4 between its arms, then a white
    // centre.
    p.fill(Shape::star({c, c}, 4, r * 0.95, r * 0.16, 0), core);
    p.fill(Shape::star({c, c}, 4, r * 0.5, r * 0.1, M_PI / 4), times(core, 0.8f));
    p.fill(Shape::circle({c, c}, r * 0.16), hex(0xffffff));
  });
}

// ---- hints ---------------------------------------------------------------------------------------------

// A tiny isometric block for the tutorial pictures: top centre at c, half-size s.
void miniBlock(Painter& p, Vec2 c, double s, uint32_t top, uint32_t side) {
  // hy = s·43/58 flattens the diamond top; for s = 40 that is about 29.7 high against 40 wide,
  // with sides d = 18 deep.
  double hx = s, hy = s * 43 / 58, d = s * 0.45;
  Shape face = Shape::polygon({{c.x, c.y - hy}, {c.x + hx, c.y}, {c.x, c.y + hy}, {c.x - hx, c.y}});
  Shape left = Shape::polygon({{c.x - hx, c.y}, {c.x, c.y + hy}, {c.x, c.y + hy + d}, {c.x - hx, c.y + d}});
  Shape right = Shape::polygon({{c.x + hx, c.y}, {c.x, c.y + hy}, {c.x, c.y + hy + d}, {c.x + hx, c.y + d}});
  // An ink fill of the whole outline goes first, so any seam between the faces shows dark.
  p.fill(left | right | face, kInk, 1);
  p.fill(left, shade(hex(side), 0.85f));
  p.fill(right, shade(hex(side), 0.65f));
  p.fill(face, hex(top));
  p.fill((left | right | face).stroked(2), kInk, 0.7f);
}

void arrowArc(Painter& p, Vec2 from, Vec2 to, double lift) {
  std::vector<Vec2> pts;
  // 25 points along the straight line, lifted by lift·4t(1−t); the lift peaks at t = 0.5, where it
  // equals `lift`.
  for (int i = 0; i <= 24; ++i) {
    double t = i / 24.0;
    pts.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t - lift * 4 * t * (1 - t)});
  }
  // The head's direction comes from the third-last to the last point, which follows the curve's
  // slope at its end.
  Vec2 a = pts[pts.size() - 3], b = pts.back();
  double ang = std::atan2(b.y - a.y, b.x - a.x);
  Shape head = Shape::polygon({{b.x + std::cos(ang) * 14, b.y + std::sin(ang) * 14},
                               {b.x + std::cos(ang + 2.3) * 14, b.y + std::sin(ang + 2.3) * 14},
                               {b.x + std::cos(ang - 2.3) * 14, b.y + std::sin(ang - 2.3) * 14}});
  // Dropping the last point ends the line short of the tip, so the head alone shapes it.
  pts.pop_back();
  Shape line = Shape::polyline(pts, 4.5) | head.grown(1);
  p.fill(line.grown(3), kInk);
  p.fill(line, hex(0xffffff));
}

Picture hint(const std::string& key, bool jump) {
  return vector(key, 240, 170, [jump](Painter& p) {
    // A soft shadow under the picture separates it from any sky.
    p.fillSoft(Shape::ellipse({118, 128}, 96, 30), hex(0x1d2a5c, 0.28f), 12);
    // Jump shows a two-block-high step reached by a high arc (lift 52); otherwise it shows a
    // single step with a low arc (lift 22).
    if (jump) {
      miniBlock(p, {78, 122}, 40, 0x7fdc55, 0xc48a55);
      miniBlock(p, {156, 98}, 40, 0x7fdc55, 0xc48a55);
      miniBlock(p, {156, 72}, 40, 0x7fdc55, 0xc48a55);
      arrowArc(p, {78, 100}, {150, 50}, 52);
    } else {
      miniBlock(p, {78, 110}, 40, 0x7fdc55, 0xc48a55);
      miniBlock(p, {156, 80}, 40, 0x7fdc55, 0xc48a55);
      arrowArc(p, {78, 92}, {150, 64}, 22);
    }
  });
}

// A dashed rounded frame marking one half of the screen as the place to tap.
Picture hintOutline(const std::string& key, bool jump) {
  return vector(key, 310, 210, [jump](Painter& p) {
    // The frame is inset 12 from each edge, with a corner radius of 36.
    double x0 = 12, y0 = 12, x1 = 298, y1 = 198, r = 36;
    // A faint dark wash inside and a dark edge to every stroke keep the frame visible on the palest sky;
    // the white strokes carry it on the dark ones.
    p.fill(Shape::rect(x0, y0, x1, y1, r), hex(0x1d2a5c, 0.10f));
    // Dashes along the outline, placed by walking the perimeter.
    std::vector<Vec2> path;
    // Each corner adds 9 points over a quarter circle. Called clockwise from the top-right, the
    // corner ends join to form the straight edges.
    auto corner = [&](double cx, double cy, double a0) {
      for (int i = 0; i <= 8; ++i) {
        double a = a0 + M_PI / 2 * i / 8;
        path.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
      }
    };
    corner(x1 - r, y0 + r, -M_PI / 2);
    corner(x1 - r, y1 - r, 0);
    corner(x0 + r, y1 - r, M_PI / 2);
    corner(x0 + r, y0 + r, M_PI);
    // Closing the loop makes the last edge, up the left side, part of the walk.
    path.push_back(path.front());
    // Resample the outline evenly, then cut it into dashes.
    std::vector<std::pair<double, Vec2>> walk;  // distance along the outline, point
    double along = 0;
    for (size_t i = 1; i < path.size(); ++i) {
      Vec2 a = path[i - 1], b = path[i];
      double len = std::hypot(b.x - a.x, b.y - a.y);
      // Samples every unit of length together with its running distance, so dashes can be cut by
      // distance alone.
      for (double t = 0; t < len; t += 1) walk.push_back({along + t, {a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len}});
      along += len;
    }
    // Rounding makes a whole number of periods fit the loop. The outline is about 882 long, 882/30
    // rounds to 29, giving a period of about 30.4 and dashes of about 18.2.
    double period = along / std::round(along / 30.0), dash = period * 0.6;
    // A tiny circle far off the picture gives the union a starting shape without drawing anything.
    Shape dashes = Shape::circle({-100, -100}, 1);
    for (double start = 0; start + 1 < along; start += period) {
      std::vector<Vec2> pts;
      for (const auto& [d, q] : walk) {
        if (d >= start && d <= start + dash) pts.push_back(q);
      }
      if (!pts.empty()) dashes = dashes | Shape::polyline(pts, 3.2);
    }
    p.fillSoft(dashes.grown(2).moved(0, 2), hex(0x1d2a5c, 0.35f), 2);
    p.fill(dashes.grown(2), hex(0x2a2148, 0.75f));
    p.fill(dashes, hex(0xffffff, 0.95f));
    // Jump gets an upward curve ending in an arrowhead; otherwise a straight arrow points right.
    Shape glyph = jump ? Shape::arc({155, 130}, 52, -M_PI * 0.95, -M_PI * 0.25, 9) |
                             Shape::polygon({{183, 72}, {207, 112}, {168, 108}})
                       : Shape::capsule({110, 105}, {185, 105}, 9) |
                             Shape::polygon({{182, 78}, {216, 105}, {182, 132}});
    p.fillSoft(glyph.grown(3).moved(0, 3), hex(0x1d2a5c, 0.35f), 3);
    p.fill(glyph.grown(3), hex(0x2a2148, 0.75f));
    p.fill(glyph, hex(0xffffff, 0.95f));
  });
}

Picture hand() {
  // Pointing up and to the left; the finger tip sits 135 left and 70 up of the pivot at 0.8 / 0.7.
  return vector("hand", 180, 160, [](Painter& p) {
    // The capsule starts just inside the tip so its rounded end covers the tip point.
    Vec2 tip{9, 42};
    Shape finger = Shape::capsule({tip.x + 8, tip.y + 5}, {92, 82}, 12);
    Shape palm = Shape::blob({{78, 70}, {120, 58}, {160, 84}, {168, 128}, {140, 152}, {96, 146}, {70, 118}});
    Shape knuckles = Shape::circle({112, 66}, 15) | Shape::circle({132, 74}, 15) | Shape::circle({148, 88}, 14);
    Shape thumb = Shape::capsule({96, 122}, {66, 132}, 13);
    Shape handShape = finger | palm | knuckles | thumb;
    p.fillSoft(handShape.moved(4, 5), hex(0x000000, 0.2f), 4);
    // The ink is the hand grown by 3.5 under the fill, so it shows as an outline.
    p.fill(handShape.grown(3.5), kInk);
    p.fill(handShape, Paint::linear({20, 40}, {160, 150}, {{0, hex(0xffffff)}, {1, hex(0xdfe7f5)}}));
    // Short arcs on the first two knuckles mark the finger joints.
    p.fill(Shape::arc({112, 66}, 14, M_PI * 0.55, M_PI * 1.05, 1.4) | Shape::arc({132, 74}, 14, M_PI * 0.55,
                                                                                  M_PI * 1.05, 1.4),
           kInk, 0.7f);
    p.fill(Shape::rect(150, 120, 178, 158, 6).rotated(-0.5, {164, 139}), hex(0x6fa8ff));
  });
}

// ---- title ---------------------------------------------------------------------------------------------

Shape titleLetters() {
  // r is the stroke thickness passed to every polyline and arc.
  const double r = 13;
  std::vector<Shape> letters;
  auto pl = [&](std::vector<Vec2> pts) { return Shape::polyline(std::move(pts), r); };
  auto arcR = [&](Vec2 c, double rad, double a0, double a1) { return Shape::arc(c, rad, a0, a1, r); };
  letters.push_back(pl({{0, 0}, {0, 100}}) | pl({{0, 0}, {22, 0}}) | pl({{0, 100}, {22, 100}}) |
                    arcR({22, 50}, 50, -M_PI / 2, M_PI / 2));  // D
  letters.push_back(pl({{0, 100}, {0, 0}, {28, 0}}) | arcR({28, 27}, 27, -M_PI / 2, M_PI / 2) |
                    pl({{28, 54}, {0, 54}}) | pl({{26, 56}, {58, 100}}));  // R
  letters.push_back(pl({{0, 0}, {0, 100}}));                                // I
  letters.push_back(pl({{0, 100}, {0, 0}, {52, 0}}) | pl({{0, 48}, {40, 48}}));  // F
  letters.push_back(pl({{0, 0}, {64, 0}}) | pl({{32, 0}, {32, 100}}));           // T
  letters.push_back(Shape::ellipse({40, 50}, 40, 50).stroked(r * 2));           // O
  letters.push_back(pl({{0, 100}, {0, 0}, {58, 100}, {58, 0}}));               // N
  const double widths[7] = {72, 58, 0, 52, 64, 80, 58};
  // An off-screen seed shape, so the first letter can be joined by union.
  Shape all = Shape::circle({-1000, -1000}, 1);
  double x = 0;
  for (int i = 0; i < 7; ++i) {
    // Letters alternate 5 up or down and ±0.05 rad of tilt about their own centre, so the word
    // bobs.
    double bob = (i % 2 == 0) ? -5 : 5, tilt = (i % 2 == 0) ? -0.05 : 0.05;
    all = all | letters[i].rotated(tilt, {widths[i] / 2, 50}).moved(x, bob);
    x += widths[i] + 40;
  }
  return all;
}

void drawTitle(Painter& p, Vec2 centre, double width) {
  // Letters span 0..624 x -5..105 before scaling.
  double k = width / 650.0;
  // Moving by (-312, -50) centres the 624-wide span on the origin before scaling. k uses 650 so
  // the stroke thickness still fits inside `width`.
  Shape letters = titleLetters().moved(-312, -50).scaled(k, k, {0, 0}).moved(centre.x, centre.y);
  p.fillSoft(letters.grown(10 * k).moved(0, 16 * k), hex(0x000000, 0.25f), 8 * k);
  // Twelve outlined copies, stepped 1·k lower each and drawn deepest first, build a solid extruded
  // side under the letters.
  for (int i = 12; i >= 1; --i) p.fill(letters.grown(9 * k).moved(0, i * k), hex(0x1d2a78));
  p.fill(letters.grown(9 * k), hex(0x2a3c9e));
  p.fill(letters, Paint::vertical(centre.y - 55 * k, hex(0xffffff), centre.y + 55 * k, hex(0xffd84a)));
  // The highlight is the letters shrunk by 7k and shifted up-left, clipped to the letters so it
  // never spills past them.
  p.fill(letters.grown(-7 * k).moved(-2 * k, -4 * k) & letters, hex(0xffffff, 0.35f));
}

// ---- the launch picture --------------------------------------------------------------------------------

Picture launch(const std::string& assetsDir) {
  // Has a folder rather than an atlas, and its render ignores the scale, always painting 700 x
  // 1600 at scale 1.
  Picture p;
  p.key = "preload";
  p.folder = "embedded";
  p.width = 700;
  p.height = 1600;
  Picture hero = characterPicture(0, 2, assetsDir);
  std::vector<Picture> sky;
  p.render = [hero, assetsDir](int) {
    Image img(700, 1600);
    Painter paint(img, 1);
    paint.fill(Shape::rect(0, 0, 700, 1600), Paint::linear({0, 0}, {0, 1600}, {{0, hex(0x2fa7f0)}, {0.55, hex(0x7fd0f6)},
                                                                                 {1, hex(0xd9f5ff)}}));
    paint.fill(Shape::circle({520, 330}, 360), Paint::radial({520, 330}, 360, {{0, hex(0xfff7cf, 0.55f)},
                                                                               {1, Rgba{}}}));
    // The play screen's voxel clouds, in the first sky's colours.
    auto cloud = [&](int n, double cx, double cy) {
      // Each cloud is rendered into its own projected bounds plus 4 pixels and centred on (cx,
      // cy).
      VoxelModel model = *loadModel(assetsDir + "/sky/cloud_" + std::to_string(n) + ".txt");
      model.recolor("top", hex(0xffffff));
      model.recolor("base", hex(0xdbe9f7));
      Box b = VoxelRenderer::screenBounds(model);
      int w = static_cast<int>(std::ceil(b.x1 - b.x0)) + 4, h = static_cast<int>(std::ceil(b.y1 - b.y0)) + 4;
      Image picture = VoxelRenderer::render(model, w, h, {w / 2.0 - (b.x0 + b.x1) / 2, h / 2.0 - (b.y0 + b.y1) / 2}, 1);
      img.draw(picture, static_cast<int>(cx) - w / 2, static_cast<int>(cy) - h / 2);
    };
    cloud(2, 120, 1000);
    cloud(3, 560, 760);
    cloud(1, 500, 1300);
    cloud(4, 30, 690);
    // The menu's figure on its block, where the menu will show it (design y 415 is 815 here).
    auto tile = loadModel(assetsDir + "/sky/tile_0.txt");
    // Counts filled cells up the column at (0, 0) to find the block's height; its projected top
    // then positions the block render.
    int cells = 0;
    while (tile->at(0, 0, cells)) ++cells;
    double top = -VoxelRenderer::project(0, 0, cells, tile->voxelSize()).y;
    Image block = VoxelRenderer::render(*tile, 120, 124, {60, 62 - 11 + top}, 1);
    img.draw(block, 350 - 60, 815 + 21 - 62);
    paint.fillSoft(Shape::ellipse({350, 827}, 26, 18), hex(0x000000, 0.3f), 4);
    Image figure = hero.render(1);
    // The figure is centred on the same point, 815, so it stands on the block.
    img.draw(figure, 350 - figure.width() / 2, 815 - figure.height() / 2);
    drawTitle(paint, {350, 530}, 560);
    return img;
  };
  return p;
}

}  // namespace

void addUiPictures(std::vector<Picture>& out, const std::string& assetsDir) {
  // A 16 x 16 opaque white picture; every pixel is set to 1 in all four channels.
  Picture white;
  white.key = "white";
  white.width = 16;
  white.height = 16;
  white.render = [](int) {
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) img.at(x, y) = {1, 1, 1, 1};
    return img;
  };
  out.push_back(white);
  out.push_back(launch(assetsDir));

  addButton(out, "button_home", 0xff9f2e, scaled(iconHome), true);
  addButton(out, "button_characters", 0x9b6bff, scaled(iconPerson), true);
  addButton(out, "button_rate", 0xffbf1f, scaled(iconStar), true);
  addButton(out, "button_share", 0x2fcf76, scaled(iconShare), true);
  addButton(out, "button_leaderboards", 0x3ba7ff, scaled(iconPodium), true);
  addButton(out, "button_leaderboards_2", 0x3ba7ff, scaled(iconPodium), true);
  addButton(out, "button_like", 0x4a7dff, scaled(iconThumb), true);
  addButton(out, "button_achievemets", 0x21c7b8, scaled(iconTrophy), true);
  addButton(out, "button_google", 0xff5c8a, scaled(iconGamepad), true);
  addButton(out, "button_credits", 0x7a8cff, scaled(iconInfo), true);
  addButton(out, "button_settings", 0x6f7fa6, scaled(iconGear), true);
  addButton(out, "button_back", 0xff6b5a, scaled(iconBack), true);
  // The music and sound toggles have no pressed state; the off pictures are grey and crossed.
  addButton(out, "button_music_on", 0x36c2ff, scaled(iconNote), false);
  addButton(out, "button_music_off", 0x9aa3b5, scaled(iconNote), false, true);
  addButton(out, "button_sound_on", 0x36c2ff, scaled(iconSpeaker), false);
  addButton(out, "button_sound_off", 0x9aa3b5, scaled(iconSpeaker), false, true);
  out.push_back(flatButton("button_pause", iconPause));
  out.push_back(flatButton("button_question", iconQuestion));
  for (int i = 0; i < 2; ++i) {
    // Index 0 makes the red "close" cross and index 1 the green "validate" check; neither has a
    // pressed picture.
    Shape (*make)() = i == 0 ? iconCross : iconCheck;
    uint32_t c = i == 0 ? 0xff5c5c : 0x2fcf76;
    out.push_back(vector(i == 0 ? "close" : "validate", 80, 80, [c, make](Painter& p) {
      bubble(p, {40, 37}, 34, hex(c), false, fit(make(), {40, 37}, 38), hex(0xffffff));
    }));
  }

  for (int down = 0; down < 2; ++down) {
    // A card in the buttons' manner: a raised face with a darker edge below, the ink rim, an inner light
    // line and a gloss, and a floor for the figure. Pressed, it sinks onto its edge.
    out.push_back(vector(down ? "char_button_back_down" : "char_button_back", 184, 170, [down](Painter& p) {
      const Rgba base = hex(0x6f8cff);
      double sink = down ? 5 : 0;
      // The edge stays fixed 6 below the card's rest position; pressed, the card drops 5, leaving
      // 1 of edge.
      Shape edge = Shape::rect(4, 12, 180, 164, 26);
      Shape card = Shape::rect(4, 6 + sink, 180, 158 + sink, 26);
      p.fillSoft(Shape::rect(8, 20, 176, 168, 26), hex(0x000000, 0.18f), 5);
      p.fill(edge, shade(base, 0.62f));
      p.fill(edge.stroked(2.5), kInk, 0.5f);
      Rgba face = down ? shade(base, 0.85f) : base;
      p.fill(card, Paint::vertical(6 + sink, tint(face, 0.45f), 158 + sink, shade(face, 0.95f)));
      p.fill(card.stroked(2.5), kInk, 0.5f);
      p.fill(Shape::rect(9, 11 + sink, 175, 153 + sink, 21).stroked(2), hex(0xffffff, 0.45f));
      p.fill(Shape::rect(18, 16 + sink, 166, 56 + sink, 20), hex(0xffffff, 0.18f));
      // The figure is centred on the card with its feet 12 points below the centre.
      p.fill(Shape::ellipse({92, 99 + sink}, 46, 17), hex(0x1d2a5c, 0.22f));
    }));
  }
  // Built once and shared by both states through their finish callbacks.
  const Picture coin = goldCoin();
  for (int down = 0; down < 2; ++down) {
    out.push_back(vector(down ? "free_coins_down" : "free_coins", 150, 100, [down](Painter& p) {
      double sink = down ? 3 : 0;
      Shape pill = Shape::rect(6, 10 + sink, 144, 86 + sink, 26);
      // The darker back pill does not move; only the face sinks by 3.
      p.fill(Shape::rect(6, 16, 144, 92, 26), hex(0xb8337a));
      p.fill(pill, Paint::vertical(10, hex(down ? 0xe0559a : 0xff7ab8), 86, hex(down ? 0xc23a80 : 0xe84a98)));
      p.fill(pill.stroked(2.5), kInk, 0.5f);
      Shape screen = Shape::rect(20, 24 + sink, 78, 70 + sink, 8);
      p.fill(screen, hex(0xffffff));
      p.fill(Shape::polygon({{42, 35 + sink}, {60, 47 + sink}, {42, 59 + sink}}), hex(0xe84a98));
      p.fill(Shape::capsule({90, 47 + sink}, {102, 47 + sink}, 3) | Shape::capsule({96, 41 + sink}, {96, 53 + sink}, 3),
             hex(0xffffff));
    }, [coin, down](Image& img, int scale) {
      // The gold display's coin, at two thirds of its size.
      Image small = coin.render(2 * scale).downsampled(3);
      img.draw(small, 122 * scale - small.width() / 2, (47 + (down ? 3 : 0)) * scale - small.height() / 2);
    }));
  }
  out.push_back(vector("exclamation_mark", 48, 48, [](Painter& p) {
    // A darker disc 2 lower shows as the badge's edge.
    p.fill(Shape::circle({24, 25}, 21), hex(0xb8323f));
    p.fill(Shape::circle({24, 23}, 21), hex(0xff4b5c));
    p.fill(Shape::circle({24, 23}, 21).stroked(2), kInk, 0.6f);
    p.fill(Shape::capsule({24, 12}, {24, 26}, 4) | Shape::circle({24, 34}, 4), hex(0xffffff));
  }));
  out.push_back(vector("coins_panel", 240, 72, [](Painter& p) {
    Shape tab = Shape::rect(4, 6, 300, 66, 30);
    p.fill(tab, hex(0x1d2550, 0.45f));
    p.fill(tab.stroked(3), hex(0xffffff, 0.5f));
  }));
  out.push_back(vector("options_back", 140, 640, [](Painter& p) {
    Shape panel = Shape::rect(6, 6, 134, 634, 64);
    p.fill(panel, Paint::vertical(0, hex(0xffffff, 0.75f), 640, hex(0xd6e8ff, 0.75f)));
    p.fill(panel.stroked(4), hex(0x2a3c9e, 0.45f));
  }));
  out.push_back(vector("characters_back", 8, 650, [](Painter& p) {
    p.fill(Shape::rect(0, 0, 8, 650), Paint::vertical(0, hex(0x1b2a5c), 650, hex(0x33468a)));
  }));
  out.push_back(vector("dotted_line", 10, 28, [](Painter& p) {
    p.fill(Shape::capsule({5, 5}, {5, 23}, 3.5), hex(0xffffff, 0.85f));
  }));
  out.push_back(vector("tap_wave", 100, 100, [](Painter& p) {
    p.fillSoft(Shape::circle({50, 50}, 42).stroked(8), hex(0xffffff, 0.5f), 4);
    p.fill(Shape::circle({50, 50}, 42).stroked(5), hex(0xffffff));
  }));
  out.push_back(hand());
  out.push_back(hint("left_hint", true));
  out.push_back(hint("right_hint", false));
  out.push_back(hintOutline("left_hint_outline", true));
  out.push_back(hintOutline("right_hint_outline", false));
  out.push_back(sparkle("star", 48, hex(0xfff6c0), hex(0xffd54a, 0.8f)));
  out.push_back(sparkle("sky_star", 28, hex(0xffffff, 0.95f), hex(0xffffff, 0.55f)));
  // A second goldCoin, under the "coin" key, as a picture of its own.
  out.push_back(goldCoin());
  // Value 3: a tall cyan crystal.
  out.push_back(heartGem());
  // Two cones meet at height 10: the body below and the pale tip above.
  out.push_back(gemStone("coin_3", "color gem 38d8ff\ncolor tip b8f4ff\n",
                         "cone gem 0 0 0 10 0.6 6.4\ncone tip 0 0 10 21 6.4 0.6\n"));
  out.push_back(starGem());
  out.push_back(diamondGem());
  out.push_back(vector("coin_shadow", 36, 22, [](Painter& p) {
    p.fillSoft(Shape::ellipse({18, 11}, 14, 8), hex(0x000000, 0.4f), 3);
  }));
  out.push_back(vector("hero_shadow", 56, 40, [](Painter& p) {
    p.fillSoft(Shape::ellipse({28, 20}, 23, 16), hex(0x000000, 0.5f), 4);
  }));
  // The boost bolt carries its radial glow, painted behind it by voxelItem.
  out.push_back(boostBolt());
  // Narrow and low enough in its frame to leave the corner above its last letter to the "?" button.
  out.push_back(vector("title", 600, 190, [](Painter& p) { drawTitle(p, {300, 102}, 520); }));
}

}  // namespace artgen

/*
 * Renders a voxel figure into a supersampled image, drawing each visible cell face as a projected
 * parallelogram against a depth buffer and then downsampling. project maps model points to screen
 * points. screenBounds projects the eight corners of every filled cell to find the drawn extent.
 * render draws the three face orientations the camera sees (+z, +y and +x), each shaded by a fixed
 * light, per-corner ambient occlusion blended across the face, and an optional per-cell brightness
 * jitter taken from the material's noise.
 */
#include "VoxelRenderer.h"

#include <cmath>
#include <limits>

namespace artgen {

namespace {

// 1/sqrt(2); the camera looks along the x = y diagonal, so x and y weigh equally.
constexpr double kRoot = 0.70710678118654752;

// Mixes cell position and seed into a value used only for the noise jitter; the same cell and seed
// always give the same brightness.
uint32_t hashCell(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h = (h << 11) | (h >> 21);
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// A face is the parallelogram p0 + a*e1 + b*e2 for a and b in [0,1], placed relative to the cell's
// lower corner. It is drawn only when the neighbour along n is empty.
struct Face {
  int n[3];   // normal
  int e1[3];  // first edge
  int e2[3];  // second edge
  int p0[3];  // corner offset from the cell
  float light;
};

// Only the +z, +y and +x faces turn toward the camera, so these three are the only ones drawn.
const Face kFaces[3] = {
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1.0f},   // top
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.80f},  // left front
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 0.64f},  // right front
};

// Brightness by occlusion level: 3 means nothing around the corner, 0 means both sides are
// blocked.
const float kOcclusion[4] = {0.58f, 0.74f, 0.88f, 1.0f};

}  // namespace

// With kSin = 43/58 this gives sqrt(1 - 1849/3364), about 0.671.
double VoxelRenderer::cosine() { return std::sqrt(1.0 - kSin * kSin); }

Vec2 VoxelRenderer::project(double x, double y, double z, double u) {
  // Screen x grows with x - y. Screen y grows with x + y scaled by the sine and falls with height.
  // With a voxel size of 4, (1,0,0) maps to about (2.83, 2.10) and (0,0,1) to (0, -2.68).
  return {(x - y) * kRoot * u, (x + y) * kRoot * kSin * u - z * cosine() * u};
}

Box VoxelRenderer::screenBounds(const VoxelModel& m) {
  // Starts inverted so the first corner sets every side; an empty model returns this inverted box.
  Box b{1e30, 1e30, -1e30, -1e30};
  double u = m.voxelSize();
  for (int z = 0; z < VoxelModel::kHeight; ++z) {
    for (int y = -VoxelModel::kHalf; y < VoxelModel::kHalf; ++y) {
      for (int x = -VoxelModel::kHalf; x < VoxelModel::kHalf; ++x) {
        if (!m.at(x, y, z)) continue;
        for (int c = 0; c < 8; ++c) {
          Vec2 p = project(x + (c & 1), y + ((c >> 1) & 1), z + ((c >> 2) & 1), u);
          b.x0 = std::min(b.x0, p.x);
          b.y0 = std::min(b.y0, p.y);
          b.x1 = std::max(b.x1, p.x);
          b.y1 = std::max(b.y1, p.y);
        }
      }
    }
  }
  return b;
}

Image VoxelRenderer::render(const VoxelModel& m, int frameWidth, int frameHeight, Vec2 origin, int scale,
                            int samplesPerPoint) {
  const int spp = samplesPerPoint;
  const int w = frameWidth * spp, h = frameHeight * spp;
  Image buffer(w, h);
  // Depth starts at minus infinity so the first face at each sample wins; a larger depth is nearer
  // the camera.
  std::vector<float> depth(static_cast<size_t>(w) * h, -std::numeric_limits<float>::infinity());
  const double u = m.voxelSize();
  const double c = cosine();
  // Points toward the camera; dotting a point with it gives how near the point is, which serves as
  // the depth.
  const double view[3] = {kRoot * c, kRoot * c, kSin};
  const auto& mats = m.materials();

  for (int z = 0; z < VoxelModel::kHeight; ++z) {
    for (int y = -VoxelModel::kHalf; y < VoxelModel::kHalf; ++y) {
      for (int x = -VoxelModel::kHalf; x < VoxelModel::kHalf; ++x) {
        uint8_t v = m.at(x, y, z);
        if (!v) continue;
        const Material& mat = mats[v - 1];
        float jitter = 1.0f;
        if (mat.noise > 0) {
          // Jitter scales brightness by 1 plus or minus noise, so a noise of 0.1 gives 0.9 to 1.1.
          float r = static_cast<float>(hashCell(x, y, z, m.seed()) & 0xFFFF) / 65535.0f;
          jitter = 1.0f + mat.noise * (r * 2.0f - 1.0f);
        }
        for (const Face& f : kFaces) {
          if (m.at(x + f.n[0], y + f.n[1], z + f.n[2])) continue;
          int cell[3] = {x, y, z};
          int base[3] = {x + f.n[0], y + f.n[1], z + f.n[2]};
          // occ tests the cell in the layer just outside the face, offset s1 along e1 and s2 along
          // e2.
          auto occ = [&](int s1, int s2) {
            return m.at(base[0] + s1 * f.e1[0] + s2 * f.e2[0], base[1] + s1 * f.e1[1] + s2 * f.e2[1],
                        base[2] + s1 * f.e1[2] + s2 * f.e2[2]) != 0;
          };
          float ao[2][2];
          for (int a = 0; a < 2; ++a) {
            for (int b = 0; b < 2; ++b) {
              int s1 = a ? 1 : -1, s2 = b ? 1 : -1;
              bool side1 = occ(s1, 0), side2 = occ(0, s2), corner = occ(s1, s2);
              // Two blocked sides give the darkest level whatever the diagonal holds. Otherwise
              // each blocked neighbour lowers the level by one, so one side plus the diagonal
              // gives level 1.
              int level = (side1 && side2) ? 0 : 3 - (side1 + side2 + corner);
              ao[a][b] = kOcclusion[level];
            }
          }
          double P0[3] = {static_cast<double>(cell[0] + f.p0[0]), static_cast<double>(cell[1] + f.p0[1]),
                          static_cast<double>(cell[2] + f.p0[2])};
          Vec2 s0 = project(P0[0], P0[1], P0[2], u);
          Vec2 s1 = project(P0[0] + f.e1[0], P0[1] + f.e1[1], P0[2] + f.e1[2], u);
          Vec2 s2 = project(P0[0] + f.e2[0], P0[1] + f.e2[1], P0[2] + f.e2[2], u);
          double ax = s1.x - s0.x, ay = s1.y - s0.y, bx = s2.x - s0.x, by = s2.y - s0.y;
          double det = ax * by - ay * bx;
          // Faces seen edge-on have no area and are skipped.
          if (std::abs(det) < 1e-9) continue;
          // The fourth corner is s1 + (s2 - s0).
          double minX = std::min({s0.x, s1.x, s2.x, s1.x + bx}), maxX = std::max({s0.x, s1.x, s2.x, s1.x + bx});
          double minY = std::min({s0.y, s1.y, s2.y, s1.y + by}), maxY = std::max({s0.y, s1.y, s2.y, s1.y + by});
          // The sample range is clamped to the buffer, so any part outside the frame is cut off.
          int i0 = std::max(0, static_cast<int>(std::floor((minX + origin.x) * spp)));
          int i1 = std::min(w - 1, static_cast<int>(std::ceil((maxX + origin.x) * spp)));
          int j0 = std::max(0, static_cast<int>(std::floor((minY + origin.y) * spp)));
          int j1 = std::min(h - 1, static_cast<int>(std::ceil((maxY + origin.y) * spp)));
          float light = mat.flat ? 1.0f : f.light;
          for (int j = j0; j <= j1; ++j) {
            double qy = (j + 0.5) / spp - origin.y - s0.y;
            for (int i = i0; i <= i1; ++i) {
              double qx = (i + 0.5) / spp - origin.x - s0.x;
              // Inverts the 2x2 edge matrix to get the face coordinates a and b of the sample
              // centre. The small tolerance lets neighbouring faces share their edge samples.
              double a = (qx * by - qy * bx) / det;
              double b = (ax * qy - ay * qx) / det;
              if (a < -1e-7 || a > 1 + 1e-7 || b < -1e-7 || b > 1 + 1e-7) continue;
              double px = P0[0] + a * f.e1[0] + b * f.e2[0];
              double py = P0[1] + a * f.e1[1] + b * f.e2[1];
              double pz = P0[2] + a * f.e1[2] + b * f.e2[2];
              float d = static_cast<float>(px * view[0] + py * view[1] + pz * view[2]);
              size_t idx = static_cast<size_t>(j) * w + i;
              if (d <= depth[idx]) continue;
              depth[idx] = d;
              // A bilinear blend of the four corner occlusions; flat materials skip both the
              // occlusion and the face light.
              float occl = mat.flat ? 1.0f
                                    : static_cast<float>((ao[0][0] * (1 - a) + ao[1][0] * a) * (1 - b) +
                                                         (ao[0][1] * (1 - a) + ao[1][1] * a) * b);
              buffer.at(i, j) = shade(mat.color, light * occl * jitter);
            }
          }
        }
      }
    }
  }
  // With the default 8 samples and scale 2, each output pixel comes from 4 x 4 samples.
  return buffer.downsampled(spp / scale);
}

}  // namespace artgen

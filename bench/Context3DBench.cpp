/*
 * Times one renderer-style frame on the Stage3D backend with 1 or 16 batches. Each run reports
 * heap allocations in the measured frames, plus the last frame's draw calls and uploaded
 * kilobytes. Setup forces SDL's offscreen driver when no display variable is set. It requests a
 * context and pumps the main loop once before reading context3D(). It then builds a two-shader
 * program, a 64×64 texture, and vertex and index buffers for 64 quads.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/shaders/ShaderAssembler.h"
#include "platform/GLSurface.h"
#include "platform/MainLoop.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/IndexBuffer3D.h"
#include "platform/display3D/Program3D.h"
#include "platform/display3D/Stage3D.h"
#include "platform/display3D/VertexBuffer3D.h"
#include "platform/display3D/textures/Texture.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix3D.h"

using namespace platform::display3D;

// A frame as the renderer drives the backend: per batch a vertex upload, constants, bindings and one
// draw call; then present. A steady frame must allocate nothing.
static void BM_BackendFrame(benchmark::State& state) {
  // The last argument 0 keeps any SDL_VIDEODRIVER already set in the environment.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int batches = int(state.range(0));
  const int quads = 64;
  platform::GLSurface surface({512, 512, true, false, "bench"});
  Stage3D stage3D(&surface);
  stage3D.requestContext3D("auto", "baselineConstrained");
  platform::MainLoop::instance().pump();
  auto context = stage3D.context3D();
  context->configureBackBuffer(512, 512, 0, false);
  context->setDepthTest(false, "always");

  engine::shaders::ShaderAssembler assembler;
  auto program = context->createProgram();
  program->upload(*assembler.assembleOrThrow("vertex", "m44 op, va0, vc1\nmul v0, va1, vc0\nmov v1, va2\n"),
                  *assembler.assembleOrThrow("fragment", "tex ft1, v1, fs0 <2d,clamp,linear,mipnone>\nmul oc, ft1, v0\n"));
  auto texture = context->createTexture(64, 64, "bgra", false);
  texture->uploadFromBitmapData(platform::display::BitmapData(64, 64, true, 0xFF80FF80));
  // 64 quads × 4 vertices × 8 values = 2,048 doubles, all 0.5; the eight values per vertex are
  // bound below as float2 at 0, float4 at 2 and float2 at 6.
  std::vector<double> vertices(std::size_t(quads) * 4 * 8, 0.5);
  std::vector<std::uint32_t> indices;
  for (int q = 0; q < quads; ++q) {
    // Two triangles per quad from vertex offsets 0,1,2 and 1,3,2 added to q × 4; quad 1 yields
    // 4,5,6,5,7,6.
    for (int i : {0, 1, 2, 1, 3, 2}) indices.push_back(std::uint32_t(q * 4 + i));
  }
  auto vb = context->createVertexBuffer(quads * 4, 8);
  auto ib = context->createIndexBuffer(quads * 6);
  ib->uploadFromVector(indices, 0, quads * 6);
  std::vector<double> alpha = {1, 1, 1, 1};
  platform::geom::Matrix3D mvp;

  auto frame = [&] {
    context->clear(0, 0, 0, 1);
    context->setBlendFactors("one", "oneMinusSourceAlpha");
    context->setProgram(program);
    for (int b = 0; b < batches; ++b) {
      vb->uploadFromVector(vertices, 0, quads * 4);
      // Fills vc0, which the vertex shader multiplies into va1.
      context->setProgramConstantsFromVector("vertex", 0, alpha, 1);
      // Fills from vc1, the register the shader's m44 reads for the position transform.
      context->setProgramConstantsFromMatrix("vertex", 1, mvp, true);
      context->setVertexBufferAt(0, vb, 0, "float2");
      context->setVertexBufferAt(1, vb, 2, "float4");
      context->setVertexBufferAt(2, vb, 6, "float2");
      context->setTextureAt(0, texture);
      // quads × 2 = 128 triangles drawn from the 384 uploaded indices.
      context->drawTriangles(ib, 0, quads * 2);
    }
    context->present();
  };
  // One unmeasured frame first, so allocations made on first use fall outside the counted loop.
  frame();
  bench::AllocationScope allocs;
  for (auto _ : state) frame();
  state.counters["allocs"] = static_cast<double>(allocs.count());
  state.counters["draws/frame"] = static_cast<double>(context->lastFrameStatistics().drawCalls);
  state.counters["uploadKB/frame"] = static_cast<double>(context->lastFrameStatistics().uploadedBytes) / 1024.0;
}
BENCHMARK(BM_BackendFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

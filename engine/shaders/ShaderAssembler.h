#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/shaders/OpCode.h"
#include "engine/shaders/Register.h"
#include "engine/shaders/Sampler.h"
#include "platform/ByteArray.h"

namespace platform::display3D {
class Context3D;
class Program3D;
}  // namespace platform::display3D

namespace engine::shaders {

// Turns the source text of one vertex or fragment program into the byte code that the GPU
// interface uploads. Faults in the source are reported in `error` (with the line they were
// found on) and leave an empty byte array; `assemble` itself never throws for them. Callers that
// must not go on with a broken program use `succeeded` or `assembleOrThrow`.
//
// The tables are shared by every instance and the register table is rebuilt by each assembly, so
// assemblies must not overlap.
class ShaderAssembler {
 public:
  using ByteArrayPtr = std::shared_ptr<platform::ByteArray>;

  // Limits.
  static constexpr std::uint32_t MAX_NESTING = 4;
  static constexpr std::uint32_t MAX_OPCODES = 2048;

  // Program kinds.
  static constexpr std::string_view FRAGMENT = "fragment";
  static constexpr std::string_view VERTEX = "vertex";

  // Register flags.
  static constexpr std::uint32_t REG_WRITE = 1;
  static constexpr std::uint32_t REG_READ = 2;
  static constexpr std::uint32_t REG_FRAG = 32;
  static constexpr std::uint32_t REG_VERT = 64;

  // Opcode flags.
  static constexpr std::uint32_t OP_SCALAR = 1;
  static constexpr std::uint32_t OP_SPECIAL_TEX = 8;
  static constexpr std::uint32_t OP_SPECIAL_MATRIX = 16;
  static constexpr std::uint32_t OP_FRAG_ONLY = 32;
  static constexpr std::uint32_t OP_VERT_ONLY = 64;
  static constexpr std::uint32_t OP_NO_DEST = 128;
  static constexpr std::uint32_t OP_VERSION2 = 256;
  static constexpr std::uint32_t OP_INCNEST = 512;
  static constexpr std::uint32_t OP_DECNEST = 1024;

  // Bit positions of the fields of the sampler word.
  static constexpr std::uint32_t SAMPLER_TYPE_SHIFT = 8;
  static constexpr std::uint32_t SAMPLER_DIM_SHIFT = 12;
  static constexpr std::uint32_t SAMPLER_SPECIAL_SHIFT = 16;
  static constexpr std::uint32_t SAMPLER_REPEAT_SHIFT = 20;
  static constexpr std::uint32_t SAMPLER_MIPMAP_SHIFT = 24;
  static constexpr std::uint32_t SAMPLER_FILTER_SHIFT = 28;

  // Opcodes.
  static constexpr std::string_view MOV = "mov", ADD = "add", SUB = "sub", MUL = "mul", DIV = "div", RCP = "rcp",
                                    MIN = "min", MAX = "max", FRC = "frc", SQT = "sqt", RSQ = "rsq", POW = "pow",
                                    LOG = "log", EXP = "exp", NRM = "nrm", SIN = "sin", COS = "cos", CRS = "crs",
                                    DP3 = "dp3", DP4 = "dp4", ABS = "abs", NEG = "neg", SAT = "sat", M33 = "m33",
                                    M44 = "m44", M34 = "m34", DDX = "ddx", DDY = "ddy", IFE = "ife", INE = "ine",
                                    IFG = "ifg", IFL = "ifl", ELS = "els", EIF = "eif", TED = "ted", KIL = "kil",
                                    TEX = "tex", SGE = "sge", SLT = "slt", SGN = "sgn", SEQ = "seq", SNE = "sne";
  // Registers.
  static constexpr std::string_view VA = "va", VC = "vc", VT = "vt", VO = "vo", VI = "vi", FC = "fc", FT = "ft",
                                    FS = "fs", FO = "fo", FD = "fd";
  // Sampler options.
  static constexpr std::string_view D2 = "2d", D3 = "3d", CUBE = "cube", MIPNEAREST = "mipnearest",
                                    MIPLINEAR = "miplinear", MIPNONE = "mipnone", NOMIP = "nomip",
                                    NEAREST = "nearest", LINEAR = "linear", ANISOTROPIC2X = "anisotropic2x",
                                    ANISOTROPIC4X = "anisotropic4x", ANISOTROPIC8X = "anisotropic8x",
                                    ANISOTROPIC16X = "anisotropic16x", CENTROID = "centroid", SINGLE = "single",
                                    IGNORESAMPLER = "ignoresampler", REPEAT = "repeat", WRAP = "wrap",
                                    CLAMP = "clamp", REPEAT_U_CLAMP_V = "repeat_u_clamp_v",
                                    CLAMP_U_REPEAT_V = "clamp_u_repeat_v", RGBA = "rgba", DXT1 = "dxt1",
                                    DXT5 = "dxt5", VIDEO = "video";

  explicit ShaderAssembler(bool debugging = false);
  virtual ~ShaderAssembler() = default;

  // The error of the most recent `assemble`; empty after success.
  virtual const std::string& error() const { return mError; }
  // The byte code of the most recent `assemble` (null before the first); empty after an error.
  virtual ByteArrayPtr shadercode() const { return mShadercode; }
  // Assembles `source` as a program of kind `mode` ("vertex" or "fragment"). Returns the new byte
  // array that `shadercode` then gives: the byte code, or an empty array with `error` set.
  virtual ByteArrayPtr assemble(std::string_view mode, std::string_view source, std::uint32_t version = 1,
                                bool ignorelimits = false);

  // Assembles both sources with this version and the limits enforced and uploads them into a new
  // program of `ctx3d`. A fault in either source throws ShaderAssemblyError before any program is
  // made, so broken code never reaches the GPU. Afterwards `shadercode` and `error` describe the
  // last assembly run.
  virtual std::shared_ptr<platform::display3D::Program3D> assemble2(platform::display3D::Context3D& ctx3d,
                                                                    std::uint32_t version, std::string_view vertexsrc,
                                                                    std::string_view fragmentsrc);

  // Whether the most recent `assemble` produced byte code.
  bool succeeded() const { return mShadercode != nullptr && mError.empty(); }
  // As `assemble`, but a fault in the source throws ShaderAssemblyError with the error text.
  ByteArrayPtr assembleOrThrow(std::string_view mode, std::string_view source, std::uint32_t version = 1,
                               bool ignorelimits = false);

  // Debugging traces (records looked up, a dump of the byte code) and emission traces, written to
  // the debug log like the warnings and errors.
  bool debugEnabled() const { return mDebugEnabled; }
  bool verbose = false;

  // Read access to the shared tables; null when the key is absent. The register table shows the
  // ranges of the most recent assembly.
  static std::shared_ptr<const OpCode> opcode(const std::string& name);
  static std::shared_ptr<const Register> registerFor(const std::string& name);
  static std::shared_ptr<const Sampler> sampler(const std::string& name);
  static bool tablesInitialized() { return initialized; }

 protected:
  // Fills the register table with the ranges of this version and switch.
  virtual void initregmap(std::uint32_t version, bool ignorelimits);

 private:
  static void init();

  struct Tables {
    std::map<std::string, std::shared_ptr<const OpCode>> OPMAP;
    std::map<std::string, std::shared_ptr<const Register>> REGMAP;
    std::map<std::string, std::shared_ptr<const Sampler>> SAMPLEMAP;
  };
  // Made on first use, so that an assembler with static storage elsewhere never meets them unbuilt.
  static Tables& tables();
  static bool initialized;

  bool mDebugEnabled;
  ByteArrayPtr mShadercode;
  std::string mError;
};

}  // namespace engine::shaders

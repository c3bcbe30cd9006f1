/*
 * Turns a pair of bytecode programs into a linked GL program. upload translates both to ESSL 3.00,
 * checks their varyings, compiles and links them, then looks up the vc and fc constant uniforms
 * and points each sampler uniform at its texture unit. The previous program is released first, so
 * an upload that throws leaves the object without a program.
 */
#include "platform/display3D/Program3D.h"

#include <GLES3/gl3.h>

#include <string>

#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/display3D/ContextLink.h"

namespace platform::display3D {
namespace {

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // A length of 0 still gets a one-byte buffer; returning c_str() drops the trailing NUL that the
  // driver writes.
  std::string log(std::size_t(length > 0 ? length : 1), '\0');
  if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
  else glGetShaderInfoLog(object, length, nullptr, log.data());
  return log.c_str();
}

GLuint compile(GLenum stage, const std::string& source) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  // The failed shader is deleted before throwing, and the message carries the driver's log.
  if (!ok) {
    std::string log = infoLog(shader, false);
    glDeleteShader(shader);
    throw Error(std::string(stage == GL_VERTEX_SHADER ? "Vertex" : "Fragment") + " program failed to compile: " + log);
  }
  return shader;
}

}  // namespace

Program3D::Program3D(std::shared_ptr<ContextLink> link) : mLink(std::move(link)) {}

Program3D::~Program3D() { dispose(); }

void Program3D::upload(const ByteArray& vertexProgram, const ByteArray& fragmentProgram) {
  upload(std::span<const std::uint8_t>(vertexProgram.bytes()), std::span<const std::uint8_t>(fragmentProgram.bytes()));
}

void Program3D::upload(std::span<const std::uint8_t> vertexProgram, std::span<const std::uint8_t> fragmentProgram) {
  mLink->requireAlive(mDisposed, "Program3D.upload");
  mLink->use("Program3D.upload");
  release();
  TranslatedShader vertex = ShaderTranslator::translate(vertexProgram, false, ShaderLanguage::Essl300);
  TranslatedShader fragment = ShaderTranslator::translate(fragmentProgram, true, ShaderLanguage::Essl300);
  // Bit i marks varying i: a fragment mask of 0b101 with a vertex mask of 0b001 throws for varying
  // 2.
  for (std::uint32_t i = 0; i < 8; ++i) {
    if ((fragment.varyingMask & (1u << i)) && !(vertex.varyingMask & (1u << i))) {
      throw ArgumentError("Fragment program reads varying " + std::to_string(i) + ", which the vertex program never writes", 3603);
    }
  }
  GLuint vs = compile(GL_VERTEX_SHADER, vertex.source);
  GLuint fs = 0;
  // If the fragment shader fails, the already compiled vertex shader is deleted before the
  // rethrow.
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragment.source);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::string log = infoLog(program, true);
    glDeleteProgram(program);
    throw Error("Program failed to link: " + log);
  }
  mName = program;
  mVertex = std::move(vertex);
  mFragment = std::move(fragment);
  // A location of -1 means the linked program has no such uniform.
  mVertexConstantsLocation = glGetUniformLocation(program, "vc");
  mFragmentConstantsLocation = glGetUniformLocation(program, "fc");
  mVertexSerial = mFragmentSerial = 0;
  // Setting sampler uniforms needs the program in use; sampler i reads texture unit i.
  glUseProgram(program);
  for (std::size_t i = 0; i < mFragment.samplers.size(); ++i) {
    GLint location = glGetUniformLocation(program, ("sampler" + std::to_string(i)).c_str());
    if (location >= 0) glUniform1i(location, GLint(i));
  }
  mLink->check("Program3D.upload");
}

void Program3D::release() {
  if (mName) glDeleteProgram(mName);
  mName = 0;
  mVertex = {};
  mFragment = {};
}

void Program3D::dispose() {
  if (mDisposed) return;
  mDisposed = true;
  // With the context lost, its GL names are gone and release is skipped.
  if (!mLink->alive) return;
  mLink->use("Program3D.dispose");
  release();
}

}  // namespace platform::display3D

#include "platform/filesystem/File.h"
#include "platform/Utf8.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#ifndef DRIFTON_BUNDLE_DIR
// When the build gives no folder, the last fallback is an empty path, and applicationDirectory
// then returns a File whose valid() is false.
#define DRIFTON_BUNDLE_DIR ""
#endif

namespace fs = std::filesystem;

namespace platform::filesystem {

namespace {

fs::path& overrideRoot() {
  // A function-local static exists before its first use, whatever the order in which static
  // objects are initialized.
  static fs::path root;
  return root;
}

fs::path executableDirectory() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  fs::path dir(base);
  SDL_free(base);
  return dir;
}

fs::path searchRoot() {
  // The root is searched again on every call, so a later change to the environment variable or to
  // the folders takes effect.
  if (!overrideRoot().empty()) return overrideRoot();
  std::error_code ec;
  // A packaged or moved program can be pointed at its assets without rebuilding.
  if (const char* env = std::getenv("DRIFTON_BUNDLE_DIR"); env && *env && fs::is_directory(env, ec)) return fs::path(env);
  fs::path exeDir = executableDirectory();
  if (!exeDir.empty() && fs::is_directory(exeDir / "bundle", ec)) return exeDir / "bundle";
  return fs::path(DRIFTON_BUNDLE_DIR);
}

// True when `path` is `root` or lies below it (both canonical).
bool isWithin(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  // Compares the paths element by element, so root /a/b matches /a/b/c but not /a/bc, because each
  // element is compared whole.
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

bool hasParentSegment(const fs::path& relative) {
  return std::any_of(relative.begin(), relative.end(), [](const fs::path& s) { return s == ".."; });
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string escapePath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      // Each byte outside the kept set becomes %XX in uppercase hex: a space becomes %20, and each
      // byte of a multi-byte UTF-8 character is escaped separately.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// A path below the asset root, refusing ".." and links that lead out of it.
std::optional<fs::path> belowRoot(std::string_view relative) {
  fs::path rel{std::string(relative)};
  if (rel.is_absolute() || hasParentSegment(rel)) return std::nullopt;
  fs::path root = File::applicationDirectory().nativePath();
  fs::path full = root / rel;
  std::error_code ec;
  // Only existing paths are canonicalized; a missing target passes on the lexical checks alone.
  if (fs::exists(full, ec)) {
    fs::path canonical = fs::canonical(full, ec);
    fs::path canonicalRoot = fs::canonical(root, ec);
    // A failed canonicalization of the root, or a target outside the root, refuses the path.
    if (ec || !isWithin(canonical, canonicalRoot)) return std::nullopt;
  }
  return full;
}

}  // namespace

File::File(fs::path nativePath) : mPath(std::move(nativePath)) {}

File File::applicationDirectory() { return File(searchRoot()); }

void File::setApplicationDirectory(const fs::path& path) { overrideRoot() = path; }

File File::resolvePath(std::string_view relative) const {
  fs::path rel{std::string(relative)};
  // The checks here are lexical only: unlike belowRoot, a link below this folder is neither
  // followed nor refused.
  if (!valid() || rel.is_absolute() || hasParentSegment(rel)) return File();
  return File(mPath / rel);
}

bool File::exists() const {
  std::error_code ec;
  return valid() && fs::exists(mPath, ec);
}

bool File::isDirectory() const {
  std::error_code ec;
  return valid() && fs::is_directory(mPath, ec);
}

bool File::isHidden() const {
  std::string n = name();
  return !n.empty() && n[0] == '.';
}

std::vector<File> File::getDirectoryListing() const {
  std::vector<File> result;
  std::error_code ec;
  if (!isDirectory()) return result;
  fs::path canonicalDir = fs::canonical(mPath, ec);
  if (ec) return result;
  for (fs::directory_iterator it(mPath, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    std::error_code linkEc;
    // A link is kept only when it resolves to a non-folder inside this folder; a link to a folder,
    // a link leading outside, or one that cannot be resolved is dropped.
    if (fs::is_symlink(entry, linkEc)) {
      fs::path target = fs::canonical(entry, linkEc);
      if (linkEc || fs::is_directory(target, linkEc) || !isWithin(target, canonicalDir)) continue;
    }
    result.emplace_back(entry);
  }
  // Names compare as byte strings, so uppercase names sort before lowercase ones.
  std::sort(result.begin(), result.end(), [](const File& a, const File& b) { return a.name() < b.name(); });
  return result;
}

std::string File::name() const {
  fs::path p = mPath;
  // A path with a trailing separator has an empty filename, so its parent is used instead: "a/b/"
  // names "b".
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

std::string File::url() const {
  std::error_code ec;
  // weakly_canonical also handles files that do not exist yet, so they can still be mapped to
  // app:/ URLs.
  fs::path root = fs::weakly_canonical(applicationDirectory().nativePath(), ec);
  fs::path self = fs::weakly_canonical(mPath, ec);
  if (!ec && !root.empty() && isWithin(self, root)) {
    fs::path rel = self.lexically_relative(root);
    // The root itself is reported as "app:/".
    std::string relText = rel == "." ? "" : rel.generic_string();
    return "app:/" + escapePath(relText);
  }
  return "file://" + escapePath(fs::absolute(mPath, ec).generic_string());
}

std::string unescapeUrl(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // The %uXXXX form needs five characters after the percent sign; the check i + 5 < size keeps
      // the last of them inside the text.
      if (i + 5 < text.size() + 0 && (text[i + 1] == 'u' || text[i + 1] == 'U')) {
        int a = hexValue(text[i + 2]), b = hexValue(text[i + 3]), c = hexValue(text[i + 4]), d = hexValue(text[i + 5]);
        if (a >= 0 && b >= 0 && c >= 0 && d >= 0) {
          // "%u00E9" becomes code point 0xE9, written out as UTF-8.
          utf8::append(out, std::uint32_t((a << 12) | (b << 8) | (c << 4) | d));
          i += 5;
          continue;
        }
      }
      if (i + 2 < text.size()) {
        int a = hexValue(text[i + 1]), b = hexValue(text[i + 2]);
        if (a >= 0 && b >= 0) {
          out += char((a << 4) | b);
          i += 2;
          continue;
        }
      }
    }
    // This is reached for plain characters and for a percent sign without a valid escape, which is
    // kept as is: "100%" stays "100%".
    out += text[i];
  }
  return out;
}

std::optional<fs::path> resolveLocalUrl(std::string_view url) {
  if (url.empty()) return std::nullopt;
  std::string_view rest = url;
  auto query = rest.find('?');
  // The query is cut off before decoding, so an escaped "?" inside the path survives.
  if (query != std::string_view::npos) rest = rest.substr(0, query);
  if (rest.rfind("app:", 0) == 0) {
    rest.remove_prefix(4);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return belowRoot(unescapeUrl(rest));
  }
  if (rest.rfind("file://", 0) == 0) {
    rest.remove_prefix(7);
    return fs::path(unescapeUrl(rest));
  }
  auto colon = rest.find(':');
  auto slash = rest.find('/');
  // A colon after the second character and before any slash marks a scheme; a colon at index 1 is
  // left alone for drive paths such as C:/x.
  if (colon != std::string_view::npos && colon > 1 && (slash == std::string_view::npos || colon < slash))
    return std::nullopt;  // another scheme (http:, data: ...)
  std::string path = unescapeUrl(rest);
  // Absolute paths are returned as given, and only relative ones go through belowRoot.
  if (fs::path(path).is_absolute()) return fs::path(path);
  return belowRoot(path);
}

}  // namespace platform::filesystem

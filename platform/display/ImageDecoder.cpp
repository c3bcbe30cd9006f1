#include "platform/display/ImageDecoder.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Errors.h"

// The three decoders report errors by longjmp. Every function below that calls setjmp keeps only
// plain data in its own frame, so the jump skips no destructor; the C++ buffers live in the callers.

namespace platform::display {

namespace {

constexpr const char* UNKNOWN_TYPE = "Error #2124: Loaded file is an unknown type.";

[[noreturn]] void unknownType(const std::string& reason) {
  throw IOError(std::string(UNKNOWN_TYPE) + " " + reason, 2124);
}

[[noreturn]] void notDecoded(const std::string& reason) {
  throw IOError("Image could not be decoded: " + reason);
}

// Checked before any pixel memory is reserved: the declared size comes from untrusted bytes.
void checkSize(std::uint32_t width, std::uint32_t height, int maxSide) {
  const std::uint32_t limit = std::uint32_t(std::clamp(maxSide, 1, BitmapData::MAX_SIZE));
  if (width < 1 || height < 1 || width > limit || height > limit)
    throw IOError("Image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large");
}

std::uint32_t argb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
}

// Copies rows of straight RGBA bytes into a new bitmap.
std::shared_ptr<BitmapData> fromRgba(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height) {
  auto bitmap = std::make_shared<BitmapData>(int(width), int(height), true, 0);
  std::uint32_t* out = bitmap->pixels();
  const std::size_t n = std::size_t(width) * height;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = rgba.data() + i * 4;
    out[i] = argb(p[0], p[1], p[2], p[3]);
  }
  return bitmap;
}

// ---- PNG (libpng) ----

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const std::uint8_t* bytes = nullptr;
  std::size_t count = 0;
  std::size_t offset = 0;
  char message[256] = {};
};

void pngError(png_structp png, png_const_charp message) {
  auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
  std::snprintf(reader->message, sizeof reader->message, "%s", message ? message : "PNG error");
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (length > reader->count - reader->offset) png_error(png, "corrupt PNG: data ends early");
  std::memcpy(out, reader->bytes + reader->offset, length);
  reader->offset += length;
}

// Reads the header and sets every transformation to 8-bit RGBA. False on an error (message set).
bool pngReadHeader(PngReader& r, png_uint_32 maxSide, png_uint_32& width, png_uint_32& height) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_user_limits(r.png, maxSide, maxSide);
  png_read_info(r.png, r.info);
  width = png_get_image_width(r.png, r.info);
  height = png_get_image_height(r.png, r.info);
  const int colorType = png_get_color_type(r.png, r.info);
  png_set_expand(r.png);  // palette to RGB, gray below 8 bits to 8, tRNS to alpha
  png_set_strip_16(r.png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
  png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);  // does nothing where alpha exists
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  if (png_get_rowbytes(r.png, r.info) != std::size_t(width) * 4) png_error(r.png, "unexpected PNG row layout");
  return true;
}

bool pngReadRows(PngReader& r, png_bytepp rows) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_image(r.png, rows);
  return true;
}

struct PngReaderScope {
  PngReader& r;
  ~PngReaderScope() { png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr); }
};

std::shared_ptr<BitmapData> decodePng(const std::uint8_t* bytes, std::size_t count, int maxSide) {
  PngReader r;
  r.bytes = bytes;
  r.count = count;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngError, pngWarning);
  if (!r.png) notDecoded("out of memory");
  PngReaderScope scope{r};
  r.info = png_create_info_struct(r.png);
  if (!r.info) notDecoded("out of memory");
  png_set_read_fn(r.png, &r, pngRead);
  // The first chunk is the header: its size is checked in our words before libpng refuses it in its own.
  if (count >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0)
    checkSize(bigEndian32(bytes + 16), bigEndian32(bytes + 20), maxSide);
  png_uint_32 width = 0, height = 0;
  if (!pngReadHeader(r, png_uint_32(std::clamp(maxSide, 1, BitmapData::MAX_SIZE)), width, height)) unknownType(r.message);
  checkSize(width, height, maxSide);
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t(y) * width * 4;
  if (!pngReadRows(r, rows.data())) notDecoded(r.message);
  return fromRgba(rgba, width, height);
}

// ---- JPEG (libjpeg-turbo) ----

struct JpegError {
  jpeg_error_mgr manager;  // first, so that the library's pointer is also ours
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

void jpegFail(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  cinfo->err->format_message(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

// Warnings are damaged data (a cut-off file, broken entropy data, scans out of order): the library
// would go on with made-up pixels, so a damaged picture fails instead of showing half of itself.
void jpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) jpegFail(cinfo);
}

bool jpegReadHeader(jpeg_decompress_struct& cinfo, JpegError& error, const std::uint8_t* bytes, std::size_t count) {
  if (setjmp(error.jump)) return false;
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(count));
  // Bounds the coefficient buffers of a progressive picture; past it the library fails (no backing store).
  cinfo.mem->max_memory_to_use = 768L * 1024 * 1024;
  jpeg_read_header(&cinfo, TRUE);
  // CMYK pictures come out as CMYK (made RGB below); everything else the library turns into RGBA.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  return true;
}

bool jpegReadRows(jpeg_decompress_struct& cinfo, JpegError& error, std::uint8_t* rgba) {
  if (setjmp(error.jump)) return false;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 4) {
    std::snprintf(error.message, sizeof error.message, "unsupported JPEG colour space");
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rgba + std::size_t(cinfo.output_scanline) * cinfo.output_width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

// Inverted CMYK (255 is no ink), as the APP14 segment of a CMYK JPEG marks it, to opaque RGB.
void cmykToRgba(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const unsigned k = pixels[i + 3];
    pixels[i] = std::uint8_t(pixels[i] * k / 255);
    pixels[i + 1] = std::uint8_t(pixels[i + 1] * k / 255);
    pixels[i + 2] = std::uint8_t(pixels[i + 2] * k / 255);
    pixels[i + 3] = 0xFF;
  }
}

struct JpegScope {
  jpeg_decompress_struct& cinfo;
  ~JpegScope() { jpeg_destroy_decompress(&cinfo); }
};

std::shared_ptr<BitmapData> decodeJpeg(const std::uint8_t* bytes, std::size_t count, int maxSide) {
  jpeg_decompress_struct cinfo{};
  JpegError error{};
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegMessage;
  JpegScope scope{cinfo};  // destroying a never-created or half-created struct is safe
  if (!jpegReadHeader(cinfo, error, bytes, count)) unknownType(error.message);
  checkSize(cinfo.image_width, cinfo.image_height, maxSide);
  std::vector<std::uint8_t> rgba(std::size_t(cinfo.image_width) * cinfo.image_height * 4);
  if (!jpegReadRows(cinfo, error, rgba.data())) notDecoded(error.message);
  if (cinfo.out_color_space == JCS_CMYK) cmykToRgba(rgba);
  return fromRgba(rgba, cinfo.image_width, cinfo.image_height);
}

// ---- GIF (giflib): the first frame on its logical screen ----

struct GifSource {
  const std::uint8_t* bytes;
  std::size_t count;
  std::size_t offset;
};

int gifRead(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  std::size_t n = std::min(std::size_t(length < 0 ? 0 : length), source->count - source->offset);
  std::memcpy(out, source->bytes + source->offset, n);
  source->offset += n;
  return int(n);
}

struct GifScope {
  GifFileType* gif;
  ~GifScope() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

std::string gifReason(const GifFileType* gif, int error) {
  const char* text = GifErrorString(gif ? gif->Error : error);
  return text ? text : "corrupt GIF";
}

std::shared_ptr<BitmapData> decodeGif(const std::uint8_t* bytes, std::size_t count, int maxSide) {
  GifSource source{bytes, count, 0};
  int error = 0;
  GifScope scope{DGifOpen(&source, gifRead, &error)};
  GifFileType* gif = scope.gif;
  if (!gif) unknownType(gifReason(nullptr, error));
  checkSize(std::uint32_t(gif->SWidth), std::uint32_t(gif->SHeight), maxSide);
  const std::uint32_t width = std::uint32_t(gif->SWidth), height = std::uint32_t(gif->SHeight);

  int transparent = -1;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  while (true) {
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) notDecoded(gifReason(gif, 0));
    if (record == TERMINATE_RECORD_TYPE) notDecoded("GIF holds no image");
    if (record == IMAGE_DESC_RECORD_TYPE) break;
    if (record != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) notDecoded(gifReason(gif, 0));
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      GraphicsControlBlock gcb;
      if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
    }
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) notDecoded(gifReason(gif, 0));
    }
  }
  if (DGifGetImageDesc(gif) == GIF_ERROR) notDecoded(gifReason(gif, 0));
  const GifImageDesc& frame = gif->Image;
  if (frame.Left < 0 || frame.Top < 0 || frame.Width < 1 || frame.Height < 1 ||
      std::uint32_t(frame.Left + frame.Width) > width || std::uint32_t(frame.Top + frame.Height) > height)
    notDecoded("GIF frame lies outside the picture");
  const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colors || !colors->Colors) notDecoded("GIF has no colour table");

  // Pixels the first frame leaves uncovered, and its transparent colour, stay transparent black.
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4, 0);
  std::vector<GifPixelType> line(std::size_t(frame.Width));
  auto put = [&](int y) {
    std::uint8_t* row = rgba.data() + (std::size_t(frame.Top + y) * width + std::size_t(frame.Left)) * 4;
    for (int x = 0; x < frame.Width; ++x) {
      const int index = line[std::size_t(x)];
      if (index == transparent || index >= colors->ColorCount) continue;
      const GifColorType& c = colors->Colors[index];
      row[x * 4] = c.Red;
      row[x * 4 + 1] = c.Green;
      row[x * 4 + 2] = c.Blue;
      row[x * 4 + 3] = 0xFF;
    }
  };
  auto readLine = [&](int y) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) notDecoded(gifReason(gif, 0));
    put(y);
  };
  if (frame.Interlace) {
    static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < frame.Height; y += step[pass]) readLine(y);
  } else {
    for (int y = 0; y < frame.Height; ++y) readLine(y);
  }
  return fromRgba(rgba, width, height);
}

bool startsWith(const std::uint8_t* bytes, std::size_t count, const char* magic, std::size_t length) {
  return count >= length && std::memcmp(bytes, magic, length) == 0;
}

}  // namespace

std::shared_ptr<BitmapData> ImageDecoder::decode(const std::uint8_t* bytes, std::size_t count, int maxSide) {
  if (!bytes || count == 0) throw IOError(UNKNOWN_TYPE, 2124);
  if (startsWith(bytes, count, "\x89PNG\r\n\x1A\n", 8)) return decodePng(bytes, count, maxSide);
  if (startsWith(bytes, count, "\xFF\xD8\xFF", 3)) return decodeJpeg(bytes, count, maxSide);
  if (startsWith(bytes, count, "GIF87a", 6) || startsWith(bytes, count, "GIF89a", 6))
    return decodeGif(bytes, count, maxSide);
  unknownType("unknown image type");
}

}  // namespace platform::display

// SPDX-License-Identifier: MIT
// LoadImageA: BMP files and bitmap resources into DIB sections.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "dib.h"
#include "file_reader.h"
#include "objects.h"
#include "pixel_format.h"
#include "platform/bmp/decoder.h"
#include "platform/startup_failure.h"
#include "platform/win32/image_loader.h"
#include "platform/win32/paths.h"
#include "stretch.h"

namespace platform::gdi {
namespace {

// Turns BMP files and bitmap resources into DIB sections, scaled when another size is asked for.
// LoadImageA reads a file through load_file, or gives a resource a file header with
// file_from_packed_dib; both routes end in load_bitmap, which probes, checks the size, decodes,
// builds the section and stretches it if needed. Failures leave their reason in one shared string
// through refuse, and last_load_error() returns it until a later load clears or replaces it. File
// loads also pass their failures to the start-up notes.
std::string& error_text() {
  static std::string text;
  return text;
}

// Returning nullptr_t lets one statement store the reason and return null from functions giving
// either HBITMAP or HANDLE.
std::nullptr_t refuse(std::string reason) {
  error_text() = std::move(reason);
  return nullptr;
}

// No bounds check here or in le32: the caller must already know that the bytes read lie inside the
// span.
std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return le16(b, at) | (le16(b, at + 2) << 16);
}

// Masks equal to the depth's defaults are plain BI_RGB.
bool default_masks(std::uint16_t bits, const std::array<std::uint32_t, 3>& masks) {
  // Any depth but 16 is compared with the 32-bit defaults, so ask only for 16 and 32.
  if (bits == 16) return masks == std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F};
  return masks == std::array<std::uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
}

// A decoded picture as a bottom-up DIB section of its own depth. Its pixel
// memory is taken over when the rows already have the section's layout.
HBITMAP bitmap_from_image(bmp::Image& image) {
  // DIB sections have no 2-bit depth; each index moves into a nibble.
  const bool widen = image.bit_count == 2;
  const std::uint16_t bits = widen ? 4 : image.bit_count;
  // Bytes a row really needs, rounded up: 5 pixels of 2 bits are 10 bits, so 2 bytes.
  const std::size_t source_row = (static_cast<std::size_t>(image.width) * image.bit_count + 7) / 8;
  // The order matters: a positive width makes source_row at least 1 for any nonzero depth, so
  // stride is not zero when it divides. Dividing the size also avoids a product that could
  // overflow.
  if (image.width <= 0 || image.height <= 0 || image.stride < source_row ||
      image.pixels.size() / image.stride < static_cast<std::size_t>(image.height)) {
    return refuse("the decoded picture does not hold its own pixels");
  }

  std::vector<RGBQUAD> palette;
  for (const bmp::Rgb& c : image.palette) palette.push_back(RGBQUAD{c.blue, c.green, c.red, 0});
  detail::DibRequest request;
  request.width = image.width;
  request.height = image.height;
  request.bit_count = bits;
  request.palette = palette;
  // All-zero masks count as none given, which leaves the request at BI_RGB.
  const bool all_zero = image.masks == std::array<std::uint32_t, 3>{};
  if ((bits == 16 || bits == 32) && !all_zero && !default_masks(bits, image.masks)) {
    request.compression = BI_BITFIELDS;
    request.masks = image.masks;
  }
  const std::size_t dest_row = (static_cast<std::size_t>(image.width) * bits + 7) / 8;
  const std::size_t stride = detail::dib_stride(image.width, bits);
  const std::size_t rows = static_cast<std::size_t>(image.height);
  // Equal strides allow the buffer itself to become the section. It is trimmed to exactly stride *
  // rows because make_dib_section ignores a vector of any other size and would return a blank
  // picture.
  if (!widen && image.stride == stride) {
    // Top row first becomes bottom row first, in place.
    image.pixels.resize(stride * rows);
    // Rows are swapped in pieces, so no row-sized buffer is needed: a stride of 10000 goes as
    // 4096, 4096 and 1808 bytes. With an odd row count the middle row stays put.
    std::array<std::uint8_t, 4096> spare;
    for (std::size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
      std::uint8_t* a = image.pixels.data() + top * stride;
      std::uint8_t* b = image.pixels.data() + bottom * stride;
      for (std::size_t done = 0; done < stride; done += spare.size()) {
        const std::size_t n = std::min(spare.size(), stride - done);
        std::memcpy(spare.data(), a + done, n);
        std::memcpy(a + done, b + done, n);
        std::memcpy(b + done, spare.data(), n);
      }
    }
    // The positive height in the request means bottom-up, matching the order the rows were just
    // put in.
    HBITMAP adopted = detail::make_dib_section(request, nullptr, &image.pixels);
    return adopted != nullptr ? adopted : refuse("no DIB section can hold this picture");
  }

  HBITMAP bitmap = detail::make_dib_section(request, nullptr);
  if (bitmap == nullptr) return refuse("no DIB section can hold this picture");

  const Target& target = detail::find_bitmap(bitmap)->target;
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* from = image.pixels.data() + static_cast<std::size_t>(y) * image.stride;
    std::uint8_t* to = detail::row_at(target, y);
    if (!widen) {
      // Only the bytes holding pixels are copied; the padding keeps the zeros the section was made
      // with.
      std::memcpy(to, from, dest_row);
      continue;
    }
    std::memset(to, 0, dest_row);
    for (std::int32_t x = 0; x < image.width; ++x) {
      // The leftmost pixel sits in the highest bits on both sides. For x = 5 the index is bits 5-4
      // of from[1] and goes into the low nibble of to[2].
      const unsigned index = (from[x / 4] >> (6 - 2 * (x % 4))) & 3u;
      to[x / 2] = static_cast<std::uint8_t>(to[x / 2] | (index << (x % 2 ? 0 : 4)));
    }
  }
  return bitmap;
}

// A bitmap resource is a DIB without the file header; put one in front,
// pointing past the header, masks and colour table.
Result<std::vector<std::uint8_t>> file_from_packed_dib(std::span<const std::uint8_t> dib) {
  if (dib.size() < 4) return fail("the bitmap resource is too short for a header");
  // The first DWORD is the header's own size and decides which layout the later offsets follow.
  const std::uint32_t header = le32(dib, 0);
  std::uint64_t table = 0;
  if (header == sizeof(BITMAPCOREHEADER)) {
    if (dib.size() < header) return fail("the bitmap resource's header is cut short");
    const std::uint32_t bits = le16(dib, 10);
    // Core headers have 3-byte colour entries and no count field, so 8 bits means 3 << 8 = 768
    // bytes.
    table = bits <= 8 ? (std::uint64_t{3} << bits) : 0;
  } else if (header >= sizeof(BITMAPINFOHEADER)) {
    if (dib.size() < header) return fail("the bitmap resource's header is cut short");
    const std::uint32_t bits = le16(dib, 14);
    const std::uint32_t compression = le32(dib, 16);
    const std::uint32_t used = le32(dib, 32);
    // A stated count holds at any depth; zero means a full table up to 8 bits and none above. An
    // 8-bit picture with a 40-byte header and zero here has 256 * 4 = 1024 table bytes, so its
    // pixels start at 14 + 40 + 1024 = 1078.
    const std::uint64_t entries = used != 0 ? used : (bits <= 8 ? (std::uint64_t{1} << bits) : 0);
    table = entries * 4;
    // Only the 40-byte header has its masks after it; they would otherwise be taken for pixels.
    if (header == sizeof(BITMAPINFOHEADER) && compression == BI_BITFIELDS) table += 12;
  } else {
    return fail("the bitmap resource has an unknown header size");
  }
  const std::uint64_t offset = 14 + std::uint64_t{header} + table;
  const std::uint64_t size = 14 + std::uint64_t{dib.size()};
  // The total must also fit the 32-bit size field written below. An offset equal to the size
  // passes, leaving the decoder to judge a picture without pixel bytes.
  if (offset > size || size > 0xFFFFFFFFull)
    return fail("the bitmap resource's colour table runs past its end");

  std::vector<std::uint8_t> file(static_cast<std::size_t>(size));
  // Writes the low byte first by shifting, so the result does not depend on the host's byte order.
  const auto put32 = [&file](std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 4; ++i)
      file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, size);
  put32(6, 0);
  put32(10, offset);
  std::memcpy(file.data() + 14, dib.data(), dib.size());
  return file;
}

// The casts below need sizes that are not negative; load_bitmap turns away negative requests
// before calling this.
Result<bool> check_size_asked(std::int32_t width, std::int32_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width > bmp::kMaxDimension || height > bmp::kMaxDimension) {
    return fail("a size of " + size + " exceeds the limit of " +
                std::to_string(bmp::kMaxDimension));
  }
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (pixels > bmp::kMaxPixels) {
    return fail("a size of " + size + " is " + std::to_string(pixels) +
                " pixels, more than the limit of " + std::to_string(bmp::kMaxPixels));
  }
  return true;
}

// A file that cannot be loaded may be why the program cannot start: the
// start-up note gets words that name the file and say what is wrong.
std::string file_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A missing file is noted only as a failure, while one that exists but cannot be read is also
// noted as passed over. The error_code overload keeps the status check from throwing.
void note_unreadable(const std::string& path, const std::string& reason) {
  std::error_code error;
  if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found) {
    startup::note_failure(file_name(path) + " is missing (" + path + ")");
  } else {
    startup::note_failure(file_name(path) + " cannot be read: " + reason);
    startup::note_passed_over(file_name(path) + " cannot be read: " + reason);
  }
}

void note_refused(const std::string& path, const std::string& reason) {
  startup::note_failure(file_name(path) + " was refused: " + reason + " (" + path + ")");
  startup::note_passed_over(file_name(path) + " was refused: " + reason);
}

HBITMAP load_file(const std::string& path, int width, int height) {
  auto bytes = detail::read_file(path, kMaxImageFileBytes);
  if (!bytes) {
    note_unreadable(path, bytes.error().reason);
    return refuse(bytes.error().reason);
  }
  HBITMAP bitmap = load_bitmap(bytes.value(), width, height);
  // load_bitmap has just left its reason in error_text(), so the note must be made before another
  // load clears it.
  if (bitmap == nullptr) note_refused(path, error_text());
  return bitmap;
}

// The id test comes first because a resource id is a small number in a pointer's place and must
// not be read as a string. Id 101 becomes "#101".
std::string describe(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return "\"" + std::string(name) + "\"";
}

}  // namespace

const std::string& last_load_error() { return error_text(); }

HBITMAP load_bitmap(std::span<const std::uint8_t> file, int width, int height) {
  error_text().clear();
  if (width < 0 || height < 0) return refuse("a negative size was asked for");
  // A size asked for is held to the picture limits too, before anything is
  // decoded: the scaled copy is made while the picture is still held.
  Result<bmp::Header> header = bmp::probe(file);
  if (!header) return refuse(header.error().reason);
  // 0 keeps the picture's own size on that axis.
  const std::int32_t want_width = width == 0 ? header.value().width : width;
  // The axes are independent: 200 by 0 asked of a 100 by 50 picture gives 200 by 50, not 200 by
  // 100.
  const std::int32_t want_height = height == 0 ? header.value().height : height;
  if (auto fits = check_size_asked(want_width, want_height); !fits)
    return refuse(fits.error().reason);

  Result<bmp::Image> decoded = bmp::decode(file);
  if (!decoded) return refuse(decoded.error().reason);
  bmp::Image& image = decoded.value();
  HBITMAP bitmap = bitmap_from_image(image);
  if (bitmap == nullptr) return nullptr;
  // bitmap_from_image may have taken the pixel memory, so from here only the picture's dimensions
  // are used.
  if (want_width == image.width && want_height == image.height) return bitmap;

  const detail::Bitmap* own = detail::find_bitmap(bitmap);
  detail::DibRequest request;
  request.width = want_width;
  request.height = want_height;
  // The copy keeps the section's own format, not the file's: a 2-bit picture is already 4 bits
  // deep here.
  request.bit_count = own->target.bit_count;
  request.compression = own->header.biCompression;
  request.masks = own->bitfields;
  request.palette = std::span<const RGBQUAD>(own->palette);
  HBITMAP scaled = detail::make_dib_section(request, nullptr);
  if (scaled != nullptr) {
    detail::stretch(detail::find_bitmap(scaled)->target, 0, 0, want_width, want_height, own->target,
                    0, 0, image.width, image.height);
  }
  // The original goes only after the stretch has read from it, and it goes on failure too, so one
  // handle at most is left.
  detail::remove(bitmap);
  if (scaled == nullptr) return refuse("no DIB section can hold the picture at the size asked for");
  return scaled;
}

}  // namespace platform::gdi

HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  using platform::gdi::refuse;
  platform::gdi::error_text().clear();
  if (type != IMAGE_BITMAP) return refuse("only bitmaps are loaded");
  if (name == nullptr) return refuse("no name was given");
  if (fuLoad & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name)) return refuse("a resource id is not a file name");
    return platform::gdi::load_file(platform::win32::to_host_path(name), cx, cy);
  }
  HRSRC resource = FindResourceA(hInst, name, RT_BITMAP);
  if (resource == nullptr) return refuse("no bitmap resource " + platform::gdi::describe(name));
  // file_from_packed_dib copies these bytes, so the resource is not needed afterwards. If there is
  // no data, the span is empty and is refused as too short for a header.
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(hInst, resource)));
  const DWORD size = SizeofResource(hInst, resource);
  auto file =
      platform::gdi::file_from_packed_dib(std::span<const std::uint8_t>(data, data ? size : 0));
  if (!file) return refuse(file.error().reason);
  return platform::gdi::load_bitmap(file.value(), cx, cy);
}

// SPDX-License-Identifier: MIT
#include "png_writer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace icons {
namespace {

// Turns a palette image into the bytes of a PNG file. encode_png checks the image, then appends
// the signature and the chunks in the order the format asks for. On the way to the IDAT chunk the
// pixels pass through packed_rows, which squeezes them into 4-bit rows, and zlib_stored, which
// wraps those rows in uncompressed deflate blocks. Numbers are written high byte first, except the
// block lengths, which deflate wants low byte first.
constexpr std::size_t kMaxStoredBlock = 65535;

constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // 0xEDB88320 is the CRC-32 polynomial with its bits reversed, to match a register that shifts
    // right and takes the low bit first.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// A chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               std::span<const std::uint8_t> data) {
  put_u32_be(out, static_cast<std::uint32_t>(data.size()));
  // Marks where the type begins, so that the CRC leaves out the length field just written.
  const std::size_t typed = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put_u32_be(out, crc32(std::span(out).subspan(typed)));
}

bool valid(const PaletteImage& image) {
  if (image.width < 1 || image.height < 1 || image.width > kMaxSide || image.height > kMaxSide)
    return false;
  const std::size_t colours = image.palette.size();
  if (colours < 1 || colours > 16) return false;
  // packed_rows reads width * height indices without a bounds check and relies on this.
  if (image.pixels.size() !=
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return false;
  // Compared as int: as an unsigned number, -1 (no transparent colour) would be huge and the image
  // would be refused.
  if (image.transparent >= static_cast<int>(colours)) return false;
  return std::all_of(image.pixels.begin(), image.pixels.end(),
                     [colours](std::uint8_t index) { return index < colours; });
}

// Each row: filter type 0 (none), then two pixels a byte, the left one high.
std::vector<std::uint8_t> packed_rows(const PaletteImage& image) {
  const auto width = static_cast<std::size_t>(image.width);
  // One filter byte plus the pixels rounded up to whole bytes: a width of 3 takes 1 + 2 = 3 bytes,
  // a width of 1000 takes 501.
  const std::size_t row_bytes = 1 + (width + 1) / 2;
  std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(image.height), 0);
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
    std::uint8_t* row = rows.data() + y * row_bytes + 1;
    const std::uint8_t* source = image.pixels.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) {
      // OR works because the row starts out zeroed and valid() keeps each index below 16; a larger
      // one would spill into the neighbouring pixel.
      row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | (source[x] << ((x % 2) ? 0 : 4)));
    }
  }
  return rows;
}

// A zlib stream of stored blocks: header, blocks of at most 65535 bytes each
// with its length and the length's complement, then the Adler-32 of the data.
std::vector<std::uint8_t> zlib_stored(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out = {0x78, 0x01};  // deflate, 32 KiB window; check bits
  std::size_t at = 0;
  // The body runs at least once, so even empty data gets the final block a stream must end with.
  // 100200 bytes become blocks of 65535 and 34665.
  do {
    const std::size_t length = std::min(kMaxStoredBlock, data.size() - at);
    const bool last = at + length == data.size();
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < data.size());
  put_u32_be(out, adler32(data));
  return out;
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : bytes) {
    // Reducing after each byte keeps both sums below 2 * 65521, far from overflowing 32 bits.
    a = (a + byte) % kModulus;
    b = (b + a) % kModulus;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> encode_png(const PaletteImage& image) {
  if (!valid(image)) return {};
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  put_u32_be(header, static_cast<std::uint32_t>(image.width));
  put_u32_be(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(),
                {4, 3, 0, 0, 0});  // 4 bits, palette; deflate, no filter, no interlace
  put_chunk(out, "IHDR", header);

  std::vector<std::uint8_t> palette;
  for (const PngColour& colour : image.palette)
    palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
  put_chunk(out, "PLTE", palette);

  if (image.transparent >= 0) {
    // Alpha for the entries up to the transparent one; those after are opaque.
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(image.transparent) + 1, 255);
    // With transparent = 2 the chunk holds 255, 255, 0.
    alpha.back() = 0;
    put_chunk(out, "tRNS", alpha);
  }

  put_chunk(out, "IDAT", zlib_stored(packed_rows(image)));
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace icons

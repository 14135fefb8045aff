// SPDX-License-Identifier: MIT
// The decoder's entry points: the stages in order, each refusal carried out
// with its reason.
#include <new>

#include "platform/bmp/decoder.h"
#include "stages.h"

namespace platform::bmp {
namespace {

Result<detail::Geometry> read_geometry(std::span<const std::uint8_t> file) {
  auto stored = detail::read_headers(file);
  if (!stored) return stored.error();
  auto geometry = detail::check_headers(stored.value());
  if (!geometry) return geometry.error();
  if (auto paid = detail::check_stream_budget(geometry.value(), file.size()); !paid)
    return paid.error();
  return geometry;
}

Result<Image> decode_checked(std::span<const std::uint8_t> file) {
  auto geometry = read_geometry(file);
  if (!geometry) return geometry.error();
  const detail::Geometry& g = geometry.value();

  auto tables = detail::read_tables(file, g);
  if (!tables) return tables.error();

  const bool rle =
      g.header.compression == detail::kBiRle8 || g.header.compression == detail::kBiRle4;
  auto pixels = rle ? detail::expand_rle(file, g) : detail::read_plain_rows(file, g);
  if (!pixels) return pixels.error();

  Image image;
  image.width = g.header.width;
  image.height = g.header.height;
  image.bit_count = g.header.bit_count;
  image.masks = tables.value().masks;
  image.palette = std::move(tables.value().palette);
  image.stride = g.stride;
  image.pixels = std::move(pixels.value());
  return image;
}

}  // namespace

Result<Header> probe(std::span<const std::uint8_t> file) {
  auto geometry = read_geometry(file);
  if (!geometry) return geometry.error();
  return geometry.value().header;
}

Result<Image> decode(std::span<const std::uint8_t> file) {
  // Sizes are capped, but a large legal picture can still exceed memory; that
  // is a refusal like any other, not an escaping exception.
  try {
    return decode_checked(file);
  } catch (const std::bad_alloc&) {
    return fail("not enough memory for the picture");
  }
}

}  // namespace platform::bmp

// SPDX-License-Identifier: MIT
#include "process_status.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>

namespace frame_pacing {
namespace {

// The number after "Name:" at a line's start, or -1.
long field(std::string_view text, std::string_view name) {
  std::size_t at = 0;
  while ((at = text.find(name, at)) != std::string_view::npos) {
    // A match counts only at the start of the text or right after a newline; any other one is
    // stepped over and the search goes on.
    if (at == 0 || text[at - 1] == '\n') break;
    at += name.size();
  }
  if (at == std::string_view::npos) return -1;
  std::size_t pos = at + name.size();
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  long value = -1;
  // Parsing stops at the first character that is not part of the number, so "18000 kB" gives
  // 18000. No digits, or a value too large for long, gives -1.
  const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), value);
  return result.ec == std::errc() ? value : -1;
}

}  // namespace

// The order here must match the struct's members: resident, peak, threads.
ProcessStatus parse_process_status(std::string_view text) {
  return {field(text, "VmRSS:"), field(text, "VmHWM:"), field(text, "Threads:")};
}

ProcessStatus read_process_status() {
  // The whole status file is a few kilobytes.
  std::array<char, 8192> buffer{};
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::size_t size = 0;
  // One read may return only part of the text, so this repeats until the end, an error or a full
  // buffer, and keeps what arrived.
  while (size < buffer.size()) {
    const ssize_t got = ::read(fd, buffer.data() + size, buffer.size() - size);
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return parse_process_status(std::string_view(buffer.data(), size));
}

}  // namespace frame_pacing

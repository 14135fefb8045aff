// SPDX-License-Identifier: MIT
#include "platform/settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::settings {
namespace {

// Locates the settings file and loads it into memory, bounded in size. settings_file_path builds
// the path from the environment; read_settings_file opens it, checks what it is, and returns text,
// a warning or both. The lines are not interpreted here, as apply_file does that.
constexpr std::string_view kFile = "quorvel/settings.conf";

// Owns the descriptor, so each return of read_settings_file closes it. Copying is deleted because
// two owners would close the same number twice. A failed open's -1 is held but not closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string settings_file_path(const Environment& environment) {
  const auto absolute = [&](std::string_view name) -> std::optional<std::string> {
    std::optional<std::string> value = environment ? environment(name) : std::nullopt;
    // A relative XDG_CONFIG_HOME is to be ignored; a relative HOME means nothing.
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    // Added only when missing, so "/home/u" and "/home/u/" lead to the same path.
    if (value->back() != '/') *value += '/';
    return value;
  };
  if (const auto config = absolute("XDG_CONFIG_HOME")) return *config + std::string(kFile);
  if (const auto home = absolute("HOME")) return *home + ".config/" + std::string(kFile);
  return {};
}

FileRead read_settings_file(const std::string& path) {
  FileRead read;
  if (path.empty()) return read;
  // Non-blocking: a FIFO in the file's place must not hold the start up.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    // ENOTDIR, where a parent in the path is no directory, counts as an absent file too.
    if (errno != ENOENT && errno != ENOTDIR)
      read.warning = path + ": " + std::strerror(errno) + "; not read";
    return read;
  }
  struct stat info {};
  // Asks the open descriptor, not the path, so the file checked is the file read. A directory can
  // be opened read-only and is stopped here.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    read.warning = path + ": not a regular file; not read";
    return read;
  }
  // One byte over the limit tells a file of exactly 65536 bytes, which is whole, from a longer
  // one.
  std::string text(kMaxFileBytes + 1, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + size, text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.warning = path + ": " + std::strerror(errno) + "; not read";
      return read;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  if (size > kMaxFileBytes) {
    // Only whole lines count: the one the limit cuts is left out with the rest.
    size = kMaxFileBytes;
    // Without a line end in the first 65536 bytes nothing is kept: the text is present but empty.
    const std::size_t last_end = std::string_view(text.data(), size).rfind('\n');
    size = last_end == std::string_view::npos ? 0 : last_end + 1;
    read.warning = path + ": longer than " + std::to_string(kMaxFileBytes) +
                   " bytes; only the lines before that are read";
  }
  text.resize(size);
  read.text = std::move(text);
  return read;
}

}  // namespace platform::settings

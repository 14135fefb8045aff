// SPDX-License-Identifier: MIT
#include "file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>

namespace platform::gdi::detail {
namespace {

class File {
 public:
  explicit File(int fd) : fd_(fd) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

Error os_error(const std::string& what, const std::string& path) {
  return fail(what + " \"" + path + "\": " + std::system_category().message(errno));
}

}  // namespace

Result<std::vector<std::uint8_t>> read_file(const std::string& path, std::uint64_t limit) {
  // Non-blocking, so that a pipe or device path cannot hang the open.
  const File file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return os_error("cannot open", path);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return os_error("cannot inspect", path);
  if (S_ISDIR(info.st_mode)) return fail("\"" + path + "\" is a directory");
  if (!S_ISREG(info.st_mode)) return fail("\"" + path + "\" is not a regular file");
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit) {
    return fail("\"" + path + "\" is larger than " + std::to_string(limit) + " bytes");
  }

  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    return fail("no memory for \"" + path + "\"");
  }
  // The file may change size under us: read what is there now, up to the
  // size seen, and no more.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_error("cannot read", path);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace platform::gdi::detail

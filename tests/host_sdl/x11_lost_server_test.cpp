// SPDX-License-Identifier: MIT
// A connection to the X server that breaks ends the program with its own
// line, not Xlib's. The X server is a fake on an abstract socket: it answers
// the connection set-up and the few requests that want a reply, and hangs up
// when told. The client is a child process, since the line ends it.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "x11/display_link.h"

namespace platform::host::sdl {
namespace {

void put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xffffu);
  put16(out, value >> 16);
}

// A little-endian set-up reply: one 24-bit screen with one TrueColor visual.
std::vector<std::uint8_t> setup_reply() {
  std::vector<std::uint8_t> body;
  put32(body, 1);         // release
  put32(body, 0x200000);  // resource id base
  put32(body, 0x1fffff);  // resource id mask
  put32(body, 0);         // motion buffer
  put16(body, 4);         // vendor length
  put16(body, 0xffff);    // maximum request length
  body.push_back(1);      // screens
  body.push_back(1);      // formats
  body.push_back(0);      // image byte order: LSB first
  body.push_back(0);      // bitmap bit order
  body.push_back(32);     // scanline unit
  body.push_back(32);     // scanline pad
  body.push_back(8);      // min keycode
  body.push_back(255);    // max keycode
  put32(body, 0);
  for (const char c : {'f', 'a', 'k', 'e'}) body.push_back(static_cast<std::uint8_t>(c));
  // Format: depth 24, 32 bits a pixel, pad 32.
  for (const std::uint8_t b : {24, 32, 32, 0, 0, 0, 0, 0}) body.push_back(b);
  put32(body, 0x100);     // root
  put32(body, 0x20);      // default colormap
  put32(body, 0xffffff);  // white
  put32(body, 0);         // black
  put32(body, 0);         // input masks
  put16(body, 640);
  put16(body, 480);
  put16(body, 170);
  put16(body, 130);
  put16(body, 1);
  put16(body, 1);
  put32(body, 0x21);   // root visual
  body.push_back(0);   // backing stores
  body.push_back(0);   // save unders
  body.push_back(24);  // root depth
  body.push_back(1);   // depths
  body.push_back(24);  // depth 24
  body.push_back(0);
  put16(body, 1);  // one visual
  put32(body, 0);
  put32(body, 0x21);  // the visual: TrueColor, 8 bits, 256 entries
  body.push_back(4);
  body.push_back(8);
  put16(body, 256);
  put32(body, 0xff0000);
  put32(body, 0x00ff00);
  put32(body, 0x0000ff);
  put32(body, 0);

  std::vector<std::uint8_t> reply{1, 0};
  put16(reply, 11);
  put16(reply, 0);
  put16(reply, static_cast<unsigned>(body.size() / 4));
  reply.insert(reply.end(), body.begin(), body.end());
  return reply;
}

bool read_all(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, data, size);
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool write_all(int fd, const std::vector<std::uint8_t>& data) {
  return ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
}

// The fake's side of one connection: the set-up, then a reply of zeros
// (no extension, no property, no focus) to each request that wants one,
// until `hang_up` becomes readable.
void serve(int client, int hang_up) {
  std::uint8_t setup[12];
  ASSERT_TRUE(read_all(client, setup, sizeof setup));
  ASSERT_EQ(setup[0], 'l') << "the fake speaks little-endian only";
  const std::size_t name = setup[6] | (setup[7] << 8);
  const std::size_t data = setup[8] | (setup[9] << 8);
  std::vector<std::uint8_t> auth(((name + 3) & ~3u) + ((data + 3) & ~3u));
  ASSERT_TRUE(read_all(client, auth.data(), auth.size()));
  ASSERT_TRUE(write_all(client, setup_reply()));
  // GetProperty, GetInputFocus, QueryExtension, InternAtom.
  constexpr std::uint8_t kReplied[] = {20, 43, 98, 16};
  unsigned sequence = 0;
  for (;;) {
    pollfd fds[2] = {{client, POLLIN, 0}, {hang_up, POLLIN, 0}};
    ASSERT_GT(::poll(fds, 2, 10000), 0) << "the client went quiet";
    if (fds[1].revents != 0) return;
    std::uint8_t header[4];
    if (!read_all(client, header, sizeof header)) return;
    std::size_t words = header[2] | (header[3] << 8);
    std::size_t read = 4;
    if (words == 0) {  // a big request: its length follows
      std::uint8_t length[4];
      ASSERT_TRUE(read_all(client, length, 4));
      words = length[0] | (length[1] << 8) | (length[2] << 16) |
              (static_cast<std::size_t>(length[3]) << 24);
      read = 8;
    }
    std::vector<std::uint8_t> rest(words * 4 - read);
    ASSERT_TRUE(read_all(client, rest.data(), rest.size()));
    ++sequence;
    if (std::find(std::begin(kReplied), std::end(kReplied), header[0]) == std::end(kReplied))
      continue;
    std::vector<std::uint8_t> reply(32, 0);
    reply[0] = 1;
    reply[2] = static_cast<std::uint8_t>(sequence);
    reply[3] = static_cast<std::uint8_t>(sequence >> 8);
    ASSERT_TRUE(write_all(client, reply));
  }
}

TEST(X11LostServer, TheProgramSaysItsOwnLineAndExitsWithOne) {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  int number = 0;
  for (int n = 900; n < 1000 && number == 0; ++n) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    std::memcpy(address.sun_path + 1, path.data(), path.size());  // abstract: sun_path[0] is 0
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0) number = n;
  }
  ASSERT_NE(number, 0) << "no free display number";
  ASSERT_EQ(::listen(listener, 1), 0);
  const std::string display = ":" + std::to_string(number);

  int said[2];
  int ready[2];
  ASSERT_EQ(::pipe(said), 0);
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(said[1], STDERR_FILENO);
    ::setenv("XAUTHORITY", "/dev/null", 1);
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) ::_exit(3);
    x11_end_on_lost_server();
    if (::write(ready[1], "r", 1) != 1) ::_exit(4);
    for (;;) XSync(connection, False);
  }
  ::close(said[1]);
  ::close(ready[1]);
  pollfd waiting{listener, POLLIN, 0};
  const int client =
      ::poll(&waiting, 1, 10000) == 1 ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  if (client >= 0) {
    serve(client, ready[0]);
    ::close(client);  // the server goes away
  }
  if (client < 0 || HasFatalFailure()) ::kill(child, SIGKILL);
  EXPECT_GE(client, 0) << "the client never connected";

  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = ::read(said[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(said[0]);
  ::close(ready[0]);
  ::close(listener);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  EXPECT_EQ(text, std::string(program_invocation_short_name) +
                      ": lost the display: the connection to the X server on " + display +
                      " broke\n");
}

}  // namespace
}  // namespace platform::host::sdl

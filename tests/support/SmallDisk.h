#pragma once
// A real small disk for the tests that need one: a tmpfs of a few pages mounted on a folder of its
// own, which can be filled up or made read-only. Mounting needs root (as in CI); elsewhere
// `reason()` says why there is none and the test skips that case.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace parlomat::testing {

class SmallDisk {
 public:
  explicit SmallDisk(const std::string& size = "64k") : size_(size) {
    static std::mt19937_64 rng{std::random_device{}()};
    do {
      path_ = std::filesystem::temp_directory_path() / ("parlomat-disk-" + std::to_string(rng()));
    } while (!std::filesystem::create_directory(path_));
    const std::string options = "size=" + size_ + ",mode=0777";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      reason_ = std::string("a tmpfs cannot be mounted here (") + std::strerror(errno) +
                "); it needs root, as in CI";
    } else {
      mounted_ = true;
    }
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  // Fills every byte left with a file of its own: the next write that needs room fails part-way
  // or at once.
  void fill() {
    std::ofstream f(path_ / "filler", std::ios::binary);
    const std::vector<char> block(4096, 'f');
    while (f.write(block.data(), static_cast<std::streamsize>(block.size()))) f.flush();
  }
  // Makes the whole disk read-only; every file must be closed first. False when it cannot.
  bool makeReadOnly() {
    const std::string options = "size=" + size_;
    return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   options.c_str()) == 0;
  }

 private:
  std::string size_;
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace parlomat::testing

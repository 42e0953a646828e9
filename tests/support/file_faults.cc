// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/file_faults.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

namespace qm_test {
namespace {

constexpr unsigned kOverrides = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH;

bool SetOverrides(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const bool had = (data[0].effective & kOverrides) != 0;
  if (on) {
    data[0].effective |= data[0].permitted & kOverrides;
  } else {
    data[0].effective &= ~kOverrides;
  }
  return ::syscall(SYS_capset, &header, data) == 0 && had;
}

rlimit saved_limit;

}  // namespace

PermissionsApply::PermissionsApply() : dropped_(SetOverrides(false)) {}

PermissionsApply::~PermissionsApply() {
  if (dropped_) SetOverrides(true);
}

FullDisk::FullDisk(const std::filesystem::path& dir,
                   const std::map<std::string, std::string>& files)
    : dir_(dir) {
  std::filesystem::create_directories(dir);
  mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=8k") == 0;
  for (const auto& [name, bytes] : files) {
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
  }
  if (mounted_) {
    std::ofstream fill(dir / ".fill", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 8 && fill.write(block.data(), block.size()); ++i) {
    }
    fill.close();
    return;
  }
  std::signal(SIGXFSZ, SIG_IGN);
  ::getrlimit(RLIMIT_FSIZE, &saved_limit);
  rlimit small = saved_limit;
  small.rlim_cur = 16;
  limited_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  if (!limited_) ADD_FAILURE() << "could not make a full disk at " << dir;
}

FullDisk::~FullDisk() {
  if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  if (limited_) ::setrlimit(RLIMIT_FSIZE, &saved_limit);
}

}  // namespace qm_test

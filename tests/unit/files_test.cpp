// File handles run in-process on a confined folder: the date of an open text
// channel, and text written out when the run is torn down without CLOSE.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "sys/files.h"

namespace fs = std::filesystem;

namespace {

fs::path scratch(const char* name) {
  const fs::path p = fs::temp_directory_path() / (std::string("vk_files_") + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(FileHandles, DateOfTheOpenTextChannel) {
  const fs::path dir = scratch("date");
  std::ofstream(dir / "Alt.txt") << "x\r\n";
  std::tm t{};
  t.tm_year = 96;
  t.tm_mon = 1;
  t.tm_mday = 29;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
  fs::last_write_time(dir / "Alt.txt", std::chrono::file_clock::from_sys(when));

  vk::test::Harness h({"\xE5#1,\"ALT.TXT\"", "\xA2@\x57#1),%\x93", "\xEA#1", "\xA2@\x57 1),%\x93", "\xE8#1",
                       "\xA2@\x57#1),%\x93"});
  ASSERT_TRUE(vk::confine_files(h.rt, dir.string()));
  EXPECT_EQ(h.run(), 0);
  // Closed: the DOS call fails (invalid handle) and the date is 1980-00-00.
  EXPECT_EQ(h.host.out, "19800000 6\r\n19960229 0\r\n19800000 6\r\n");
  fs::remove_all(dir);
}

TEST(FileHandles, TextStillBufferedIsWrittenWhenTheRunEnds) {
  const fs::path dir = scratch("flush");
  {
    vk::test::Harness h({"\xE5#1,\"Offen.txt\"", "\xEB#1", "\xA2#1,\"ohne CLOSE\""});
    ASSERT_TRUE(vk::confine_files(h.rt, dir.string()));
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(slurp(dir / "Offen.txt"), "");  // still in the channel's buffer
  }
  EXPECT_EQ(slurp(dir / "Offen.txt"), "ohne CLOSE\r\n");
  fs::remove_all(dir);
}

}  // namespace

// INI files with Windows profile semantics: lookups without regard to case,
// trimmed names and values, comments, defaults, and writes that keep the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/profile/profile.h"

namespace vk {
namespace {

// Each instance owns a fresh file holding the given text and deletes it when it goes out of scope.
struct TempIni {
  std::string path;
  explicit TempIni(const std::string& text) {
    // mkstemp rewrites the X characters in place, so the name must be a writable array.
    char name[] = "/tmp/veskar-ini-XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    path = name;
    // Binary mode keeps the \r\n line ends byte for byte for the exact comparisons in text().
    std::ofstream(path, std::ios::binary) << text;
  }
  ~TempIni() { std::remove(path.c_str()); }
  std::string text() const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Names match in any case and trimmed, values are trimmed, and a line starting with ';' defines no
// key, so sDecimal takes its default.
TEST(Profile, ReadsLikeWindows) {
  TempIni ini("; comment\r\n[Intl]\r\n  sDate = / \r\nsShortDate=M/d/yy\r\n;sDecimal=x\r\n[other]\r\nsDate=-\r\n");
  EXPECT_EQ(profile::read(ini.path, "intl", "SDATE", "."), "/");
  EXPECT_EQ(profile::read(ini.path, " INTL ", "sshortdate"), "M/d/yy");
  EXPECT_EQ(profile::read(ini.path, "intl", "sDecimal", ","), ",");  // commented out
  EXPECT_EQ(profile::read(ini.path, "other", "sDate"), "-");
  EXPECT_EQ(profile::read(ini.path, "missing", "sDate", "dflt"), "dflt");
  EXPECT_EQ(profile::read("/nonexistent/WIN.INI", "intl", "sDate", "."), ".");
}

TEST(Profile, WritesKeepOtherLines) {
  TempIni ini("; keep me\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
  ASSERT_TRUE(profile::write(ini.path, "A", "X", "10"));    // replaces the key's line
  ASSERT_TRUE(profile::write(ini.path, "a", "z", "3"));     // added at the end of its section
  ASSERT_TRUE(profile::write(ini.path, "new", "k", "v"));   // a new section at the end
  // z=3 lands after X=10, before the blank line ending [a]; [new] follows an added empty line, and
  // the replaced line takes the call's spelling of the key.
  EXPECT_EQ(ini.text(), "; keep me\r\n[a]\r\nX=10\r\nz=3\r\n\r\n[b]\r\ny=2\r\n\r\n[new]\r\nk=v\r\n");
  EXPECT_FALSE(profile::write("/nonexistent/dir/X.INI", "a", "b", "c"));
}

TEST(Profile, ListsKeysOfTheFirstSection) {
  // Keys come trimmed in file order; the commented line, the repeated X and the second [a] section
  // are left out.
  TempIni ini("[A]\r\nx=1\r\n; y=2\r\nZ = 3\r\nX=again\r\n[b]\r\nw=4\r\n[a]\r\nlate=5\r\n");
  EXPECT_EQ(profile::keys(ini.path, "a"), (std::vector<std::string>{"x", "Z"}));
  EXPECT_EQ(profile::keys(ini.path, "B"), (std::vector<std::string>{"w"}));
  EXPECT_TRUE(profile::keys(ini.path, "none").empty());
  EXPECT_TRUE(profile::keys(ini.path + ".missing", "a").empty());
}

TEST(Profile, RemovesKeysAndSectionsKeepingTheRest) {
  const std::string text = "; top\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\n[C]\r\nq=4\r\n";
  {
    TempIni ini(text);
    EXPECT_TRUE(profile::remove(ini.path, "a", "Y"));
    EXPECT_EQ(ini.text(), "; top\r\n[A]\r\nx=1\r\n\r\n[B]\r\nz=3\n[C]\r\nq=4\r\n");
    EXPECT_TRUE(profile::remove(ini.path, "b", ""));
    EXPECT_EQ(ini.text(), "; top\r\n[A]\r\nx=1\r\n\r\n[C]\r\nq=4\r\n");
    // The last section is cut to the end of the file; the blank line before it belonged to [A] and
    // stays.
    EXPECT_TRUE(profile::remove(ini.path, "C", ""));  // the last section
    EXPECT_EQ(ini.text(), "; top\r\n[A]\r\nx=1\r\n\r\n");
    // Removing a missing key or section still reports success and changes nothing.
    EXPECT_TRUE(profile::remove(ini.path, "A", "missing"));
    EXPECT_TRUE(profile::remove(ini.path, "none", ""));
    EXPECT_EQ(ini.text(), "; top\r\n[A]\r\nx=1\r\n\r\n");
  }
  const std::string missing = "/tmp/veskar-ini-never-there.ini";
  EXPECT_TRUE(profile::remove(missing, "a", ""));
  EXPECT_FALSE(std::ifstream(missing).good());  // nothing removed, nothing created
}

}  // namespace
}  // namespace vk

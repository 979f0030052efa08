// The DOS name layer on a scratch folder tree: drive mapping and current
// directories, case-insensitive lookup, error codes, attributes, searches,
// renames, disk space and the Windows prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/dos/dos_fs.h"

namespace fs = std::filesystem;
using namespace vk::dos;

namespace {

// Parent folders are created first, so the fixture can place Sub/Inner.txt without a separate
// mkdir. The temporary stream closes at the end of the statement, so the text is on disk before
// the next step.
void write_file(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

// root/ ReadMe.TXT, data.dat, .hidden, NOEXT, Sub/{Inner.txt, Deep/}, empty/
class DosFsTest : public ::testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    // The seed and the test name make a separate tree for each test. The remove_all clears
    // anything left by an earlier run that had the same seed and name.
    root = fs::temp_directory_path() / ("vk_dos_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    write_file(root / "ReadMe.TXT", "hello");
    write_file(root / "data.dat", "12345678");
    write_file(root / ".hidden", "");
    write_file(root / "NOEXT", "x");
    write_file(root / "Sub" / "Inner.txt", "inner");
    fs::create_directories(root / "Sub" / "Deep");
    fs::create_directories(root / "empty");
  }
  void TearDown() override {
    // Write permission goes back on data.dat before deletion, in case an attribute change left it
    // without.
    fs::permissions(root / "data.dat", fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(root);
  }
  // D: is the tree, the start folder is inside it.
  DosFs make(const std::string& start = "") {
    // The drive is mapped only after construction, yet the start folder test expects D: as the
    // current drive. So map_drive must re-evaluate where the start folder lies. EXPECT_TRUE
    // reports a failed mapping without stopping the test.
    DosFs d((root / "prefix").string(), (root / start).lexically_normal().string());
    EXPECT_TRUE(d.map_drive('d', root.string()));
    return d;
  }
  // One read of at most 64 bytes is enough for every fixture file; only the `got` bytes returned
  // are kept.
  static std::string read(File& f) {
    char buf[64];
    size_t got = 0;
    f.read(buf, sizeof buf, got);
    return std::string(buf, got);
  }
};

TEST_F(DosFsTest, StartFolderIsSeenThroughTheLongestMapping) {
  DosFs d = make("Sub/Deep");
  std::string cwd;
  EXPECT_EQ(d.current_drive(), 'D');
  EXPECT_EQ(d.current_dir(0, cwd), 0);
  EXPECT_EQ(cwd, "D:\\Sub\\Deep");
  // Without the mapping the tree is reached through Z:, the host root.
  DosFs z((root / "prefix").string(), (root / "Sub").string());
  EXPECT_EQ(z.current_drive(), 'Z');
  z.current_dir(0, cwd);
  std::string host = (root / "Sub").string();
  // Through Z: the whole host path is shown with backslashes, e.g. a host folder /a/b becomes
  // Z:\a\b.
  std::replace(host.begin(), host.end(), '/', '\\');
  EXPECT_EQ(cwd, "Z:" + host);
  // An unmapped letter is refused, and so is mapping a drive onto a regular file instead of a
  // folder.
  EXPECT_EQ(d.current_dir('Q', cwd), kInvalidDrive);
  EXPECT_FALSE(d.map_drive('E', (root / "ReadMe.TXT").string()));
}

TEST_F(DosFsTest, NamesAreFoundInAnyCaseWithEitherSlash) {
  DosFs d = make();
  // The spellings cover the drive letter in either case, both slash kinds, ".." through Sub, a
  // leading backslash for the drive root, and a "." component.
  for (const char* name : {"readme.txt", "README.TXT", "D:\\ReadMe.txt", "d:/readme.TXT", "sub\\..\\README.txt",
                           "\\.\\readme.txt"}) {
    File f;
    ASSERT_EQ(d.open(name, Access::Read, f), 0) << name;
    EXPECT_EQ(read(f), "hello") << name;
  }
  File f;
  EXPECT_EQ(d.open("SUB\\INNER.TXT", Access::Read, f), 0);
  EXPECT_EQ(read(f), "inner");
  // long_name returns the spelling found on disk while keeping ".." as written; an unmatched name
  // gives an empty string.
  EXPECT_EQ(d.long_name("sub\\inner.txt"), "Sub\\Inner.txt");
  EXPECT_EQ(d.long_name("D:\\SUB\\..\\readme.txt"), "D:\\Sub\\..\\ReadMe.TXT");
  EXPECT_EQ(d.long_name("sub\\nothing.txt"), "");
  // A new file keeps the case the program wrote, inside the folder as found.
  ASSERT_EQ(d.create("sub\\NeuDatei.Txt", f), 0);
  EXPECT_TRUE(fs::exists(root / "Sub" / "NeuDatei.Txt"));
  // Code page 1252 names are UTF-8 on disk.
  ASSERT_EQ(d.create("Gr\xFC\xDF" "e.txt", f), 0);
  EXPECT_TRUE(fs::exists(root / "Grüße.txt"));
  // Case-insensitive lookup also folds the code page's non-ASCII letters, not only A to Z.
  EXPECT_TRUE(d.exists("GR\xDC\xDF" "E.TXT"));
}

TEST_F(DosFsTest, ErrorCodes) {
  DosFs d = make();
  File f;
  // These are the expected codes for open, remove and create, in that order; 0 means success, so
  // missing.txt ends the round created. A file used as a folder gives kPathNotFound, and a folder
  // used as a file gives kAccessDenied.
  struct Case {
    const char* name;
    uint16_t open, remove, create;
  } cases[] = {
      {"missing.txt", kFileNotFound, kFileNotFound, 0},
      {"nodir\\a.txt", kPathNotFound, kPathNotFound, kPathNotFound},
      {"readme.txt\\a.txt", kPathNotFound, kPathNotFound, kPathNotFound},
      {"Q:\\a.txt", kInvalidDrive, kInvalidDrive, kInvalidDrive},
      {"sub", kAccessDenied, kAccessDenied, kAccessDenied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d.open(c.name, Access::Read, f), c.open) << c.name;
    EXPECT_EQ(d.remove(c.name), c.remove) << c.name;
    EXPECT_EQ(d.create(c.name, f), c.create) << c.name;
    // Each round closes `f`, so a file created there is not left open. After the loop `f` is
    // already closed, and a second close must fail.
    f.close();
  }
  EXPECT_EQ(f.close(), kInvalidHandle);
  size_t got = 0;
  EXPECT_EQ(f.read(nullptr, 0, got), kInvalidHandle);
}

TEST_F(DosFsTest, CurrentDirectoryPerDrive) {
  DosFs d = make();
  std::string cwd;
  // change_dir stores the on-disk spelling, as the expected "D:\Sub\Deep" shows.
  EXPECT_EQ(d.change_dir("sub\\deep"), 0);
  d.current_dir('D', cwd);
  EXPECT_EQ(cwd, "D:\\Sub\\Deep");
  File f;
  EXPECT_EQ(d.open("..\\inner.txt", Access::Read, f), 0);
  // A failed change leaves the current directory as it was, as the check below confirms; a file
  // named as a folder gives kPathNotFound.
  EXPECT_EQ(d.change_dir("D:\\nothing"), kPathNotFound);
  EXPECT_EQ(d.change_dir("\\readme.txt"), kPathNotFound);
  d.current_dir(0, cwd);
  EXPECT_EQ(cwd, "D:\\Sub\\Deep");
  // Another drive keeps its own directory; "D:name" is relative to D:'s.
  EXPECT_EQ(d.set_current_drive('z'), 0);
  // "D:" without a following backslash resolves against D:'s own current directory, Sub\Deep, so
  // ".." reaches Sub even though Z: is now current.
  EXPECT_EQ(d.open("D:..\\INNER.TXT", Access::Read, f), 0);
  EXPECT_EQ(d.set_current_drive('Q'), kInvalidDrive);
  // The refused drive change leaves Z: current.
  EXPECT_EQ(d.current_drive(), 'Z');
}

TEST_F(DosFsTest, MakeAndRemoveDirectories) {
  DosFs d = make();
  EXPECT_EQ(d.make_dir("NewDir"), 0);
  EXPECT_TRUE(fs::is_directory(root / "NewDir"));
  // Names compare without case, so "newdir" collides with the existing NewDir.
  EXPECT_EQ(d.make_dir("newdir"), kAccessDenied);
  EXPECT_EQ(d.make_dir("none\\x"), kPathNotFound);
  EXPECT_EQ(d.remove_dir("sub"), kAccessDenied);  // not empty
  EXPECT_TRUE(fs::exists(root / "Sub" / "Inner.txt"));
  EXPECT_EQ(d.remove_dir("readme.txt"), kPathNotFound);
  EXPECT_EQ(d.change_dir("empty"), 0);
  // The drive's current directory cannot be removed, even when it is spelled from the root in
  // another case. Moving to the root first makes the removal succeed.
  EXPECT_EQ(d.remove_dir("\\EMPTY"), kRemoveCurrentDir);
  EXPECT_EQ(d.change_dir("\\"), 0);
  EXPECT_EQ(d.remove_dir("EMPTY"), 0);
  EXPECT_FALSE(fs::exists(root / "empty"));
}

TEST_F(DosFsTest, AttributesAndReadOnlyFiles) {
  DosFs d = make();
  FileInfo info;
  ASSERT_EQ(d.get_info("data.dat", info), 0);
  // Plain files report ARCHIVE, a name starting with a dot adds HIDDEN, and folders report
  // DIRECTORY alone.
  EXPECT_EQ(info.attr, ATTR_ARCHIVE);
  EXPECT_EQ(info.size, 8);
  d.get_info(".hidden", info);
  EXPECT_EQ(info.attr, ATTR_ARCHIVE | ATTR_HIDDEN);
  d.get_info("sub", info);
  EXPECT_EQ(info.attr, ATTR_DIRECTORY);

  ASSERT_EQ(d.set_attr("DATA.DAT", ATTR_READONLY | ATTR_ARCHIVE), 0);
  d.get_info("data.dat", info);
  EXPECT_EQ(info.attr, ATTR_READONLY | ATTR_ARCHIVE);
  File f;
  // Refused by the layer itself, so that it holds for every user.
  EXPECT_EQ(d.open("data.dat", Access::ReadWrite, f), kAccessDenied);
  EXPECT_EQ(d.open("data.dat", Access::Write, f), kAccessDenied);
  EXPECT_EQ(d.create("data.dat", f), kAccessDenied);
  EXPECT_EQ(d.remove("data.dat"), kAccessDenied);
  // The size is still 8, so the refused create did not truncate the file.
  EXPECT_EQ(fs::file_size(root / "data.dat"), 8u);
  EXPECT_EQ(d.open("data.dat", Access::Read, f), 0);
  EXPECT_EQ(d.set_attr("data.dat", ATTR_ARCHIVE), 0);
  EXPECT_EQ(d.open("data.dat", Access::ReadWrite, f), 0);
  // A folder cannot be marked read-only.
  EXPECT_EQ(d.set_attr("sub", ATTR_READONLY), kAccessDenied);
  EXPECT_EQ(d.set_attr("missing", 0), kFileNotFound);
  // An empty name is no file (not the current folder).
  EXPECT_EQ(d.set_attr("", 0), kFileNotFound);
  EXPECT_EQ(d.get_info("", info), kFileNotFound);
  EXPECT_EQ(d.open("", Access::Read, f), kFileNotFound);
}

TEST_F(DosFsTest, WildcardsFollowDosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README.TXT", true},   {"*.*", "NOEXT", true},       {"*", "a.b.c", true},
      {"*.TXT", "readme.txt", true}, {"*.TXT", "NOEXT", false},    {"*.", "NOEXT", true},
      {"*.", "A.TXT", false},        {"NOEXT.*", "noext", true},   {"R?ADME.*", "README.TXT", true},
      {"DATA??.DAT", "DATA.DAT", true}, {"DATA??.DAT", "DATA123.DAT", false}, {"?", "", true},
      {"A*B", "AXXB", true},         {"A*B", "AXXC", false},       {"\xE4*", "\xC4rger", true},
      {"*.TX", "A.TXT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DosFsTest, SearchesListInNameOrderWithTheAttributeMask) {
  DosFs d = make();
  // Directories are bracketed so the expected strings show the kind of each entry; find_next is
  // static and works only from the Search state.
  auto list = [&](const std::string& mask, uint8_t attr) {
    Search s;
    FoundEntry e;
    std::string out;
    for (uint16_t rc = d.find_first(mask, attr, s, e); rc == 0; rc = DosFs::find_next(s, e))
      out += (e.info.attr & ATTR_DIRECTORY ? "[" + e.name + "]" : e.name) + " ";
    return out;
  };
  // The order is by name without regard to case. Mask 0 leaves out the hidden file and every
  // directory; 0x37 shows them all.
  EXPECT_EQ(list("*.*", 0x37), ".hidden data.dat [empty] NOEXT ReadMe.TXT [Sub] ");
  EXPECT_EQ(list("*.*", 0), "data.dat NOEXT ReadMe.TXT ");
  // A subfolder search also yields the "." and ".." entries.
  EXPECT_EQ(list("sub\\*.*", 0x37), "[.] [..] [Deep] Inner.txt ");
  EXPECT_EQ(list("D:\\SUB\\*.TXT", 0x37), "Inner.txt ");
  // With 0x10 and "*.", folders are listed together with the extensionless file NOEXT.
  EXPECT_EQ(list("*.", 0x10), "[empty] NOEXT [Sub] ");
  Search s;
  FoundEntry e;
  // No match gives kNoMoreFiles, whereas a missing folder or drive gives its own code.
  EXPECT_EQ(d.find_first("*.xyz", 0x37, s, e), kNoMoreFiles);
  EXPECT_EQ(d.find_first("nodir\\*.*", 0x37, s, e), kPathNotFound);
  EXPECT_EQ(d.find_first("Q:*.*", 0x37, s, e), kInvalidDrive);
  // After find_first has failed, find_next on the same state reports no more files.
  EXPECT_EQ(DosFs::find_next(s, e), kNoMoreFiles);
}

TEST_F(DosFsTest, Rename) {
  DosFs d = make();
  EXPECT_EQ(d.rename("readme.txt", "README.TXT"), 0);  // only the case changes
  EXPECT_TRUE(fs::exists(root / "README.TXT"));
  EXPECT_FALSE(fs::exists(root / "ReadMe.TXT"));
  // Renaming onto an existing file is refused; a rename into Sub moves the file, so the old name
  // is then missing.
  EXPECT_EQ(d.rename("readme.txt", "data.dat"), kAccessDenied);
  EXPECT_EQ(d.rename("readme.txt", "sub\\Moved.txt"), 0);
  EXPECT_TRUE(fs::exists(root / "Sub" / "Moved.txt"));
  EXPECT_EQ(d.rename("readme.txt", "x.txt"), kFileNotFound);
  EXPECT_EQ(d.rename("data.dat", "nodir\\x.txt"), kPathNotFound);
  // same_file resolves case and the drive prefix before comparing.
  EXPECT_TRUE(d.same_file("SUB\\MOVED.TXT", "D:\\Sub\\moved.txt"));
  EXPECT_FALSE(d.same_file("data.dat", "sub\\moved.txt"));
}

TEST_F(DosFsTest, DiskSpaceAndFullDisks) {
  DosFs d = make();
  uint64_t total = 0, free = 0;
  ASSERT_EQ(d.disk_space('D', total, free), 0);
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  EXPECT_EQ(d.disk_space('Q', total, free), kInvalidDrive);
  // /dev/full is reached through Z:, the host root. A write there must report kDiskFull and set
  // `put` back to 0 from the 1 it started at.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  File f;
  ASSERT_EQ(d.open("Z:\\DEV\\FULL", Access::Write, f), 0);
  size_t put = 1;
  EXPECT_EQ(f.write("abc", 3, put), kDiskFull);
  EXPECT_EQ(put, 0u);
}

TEST_F(DosFsTest, PrefixIsMadeOnFirstUseOfDriveC) {
  DosFs d = make();
  // Making the DosFs does not create the prefix. The first lookup on C: builds WINDOWS, SYSTEM and
  // WIN.INI.
  EXPECT_FALSE(fs::exists(root / "prefix"));
  EXPECT_TRUE(d.exists("c:\\windows\\win.ini"));
  EXPECT_TRUE(fs::is_directory(root / "prefix" / "WINDOWS" / "SYSTEM"));
  EXPECT_TRUE(fs::is_regular_file(root / "prefix" / "WINDOWS" / "WIN.INI"));
}

TEST(DosTime, PacksLocalTimes) {
  std::tm t{};
  t.tm_year = 96;
  t.tm_mon = 1;
  t.tm_mday = 1;
  t.tm_hour = 13;
  t.tm_min = 45;
  t.tm_sec = 31;
  // -1 lets mktime decide whether daylight saving applies, so the packed local time comes back as
  // 13:45:31.
  t.tm_isdst = -1;
  uint16_t date = 0, time = 0;
  pack_time(static_cast<int64_t>(std::mktime(&t)), date, time);
  // The date packs year-1980 from bit 9, month from bit 5 and day in the low bits: 1996 gives 16
  // and tm_mon 1 gives 2. The time packs hours from bit 11, minutes from bit 5 and seconds halved,
  // so 31 gives 15.
  EXPECT_EQ(date, (16 << 9) | (2 << 5) | 1);
  EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15);
  // A time before 1980 clamps to year 0, month 1, day 1.
  pack_time(0, date, time);  // 1970: before DOS dates begin
  EXPECT_EQ(date, (1 << 5) | 1);
}

}  // namespace

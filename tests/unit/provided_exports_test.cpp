// The Windows exports the runtime provides: the names programs give the
// modules, lookups by name and ordinal, and the documented table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dll/provided_exports.h"

namespace vk {
namespace {

TEST(ProvidedExports, ModulesAsProgramsNameThem) {
  struct Case {
    const char* name;
    const char* module;
  } cases[] = {
      {"KERNEL", "KERNEL"},       {"krnl386.exe", "KERNEL"}, {"C:\\WINDOWS\\SYSTEM\\KRNL386.EXE", "KERNEL"},
      {"user.exe", "USER"},       {"USER", "USER"},          {"Gdi.Exe", "GDI"},
      {"MMSYSTEM.DLL", "MMSYSTEM"}, {"c:/win/shell.dll", "SHELL"}, {"USER32.DLL", ""},
      {"RECHNEN.DLL", ""},        {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(provided_module(c.name), c.module) << c.name;
}

TEST(ProvidedExports, ByNameInAnyCaseOrByOrdinal) {
  const ProvidedExport* e = find_provided_export("KERNEL", "getprivateprofilestring");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "GetPrivateProfileString");
  EXPECT_EQ(find_provided_export("KERNEL", "#128"), e);
  EXPECT_EQ(find_provided_export("USER", "GetPrivateProfileString"), nullptr);  // another module's
  EXPECT_EQ(find_provided_export("USER", "#99999"), nullptr);
  EXPECT_EQ(find_provided_export("USER", "#"), nullptr);
  EXPECT_EQ(find_provided_export("USER", "#1x"), nullptr);
  ASSERT_NE(find_provided_export("USER", "#1"), nullptr);
  EXPECT_EQ(find_provided_export("USER", "#1")->name, "MessageBox");
  // Every ordinal names one export of its module.
  const auto& all = provided_exports();
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      if (all[i].module == all[j].module) {
        EXPECT_FALSE(all[i].ordinal && all[i].ordinal == all[j].ordinal) << all[i].name << " " << all[j].name;
        EXPECT_NE(all[i].name, all[j].name);
      }
}

// docs/dll-calls.md lists every provided export with its module and ordinal.
TEST(ProvidedExports, AllDocumented) {
  std::ifstream in(VESKAR_DOCS_DIR "/dll-calls.md");
  ASSERT_TRUE(in) << VESKAR_DOCS_DIR "/dll-calls.md";
  std::stringstream text;
  text << in.rdbuf();
  for (const ProvidedExport& e : provided_exports()) {
    const std::string row = "| " + std::string(e.module) + " | `" + std::string(e.name) + "` | " +
                            std::to_string(e.ordinal) + " |";
    EXPECT_NE(text.str().find(row), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace vk

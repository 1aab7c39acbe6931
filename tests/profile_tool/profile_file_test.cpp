// The profile as lines: what the profile tool changes, and how it is written.
#include "profile/profile_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using outlook::profile::ProfileFile;
using testing_support::contentsOf;

// Three stores, at indexes 0 to 2; comments and the blank line have no index but must survive each
// change. The paths are absolute, relative and under home, one of each.
constexpr const char* kProfile =
    "# Mis almacenes\n"
    "/datos/uno.pst\n"
    "\n"
    "# el de casa\n"
    "casa\n"
    "~/tres.ost\n";

// One change to the profile and the exact text expected after it. The change is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct ChangeCase {
    const char* name;
    void (*change)(ProfileFile&);
    const char* written;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }
};

// A move swaps two store lines and leaves the lines between them alone: moving index 1 up puts
// casa on the second line and /datos/uno.pst under "# el de casa". Comments do not travel with
// their store.
const ChangeCase kChanges[] = {
    {"remove_the_first", [](ProfileFile& p) { p.remove(0); },
     "# Mis almacenes\n\n# el de casa\ncasa\n~/tres.ost\n"},
    {"move_the_second_up", [](ProfileFile& p) { p.moveUp(1); },
     "# Mis almacenes\ncasa\n\n# el de casa\n/datos/uno.pst\n~/tres.ost\n"},
    {"move_the_second_down", [](ProfileFile& p) { p.moveDown(1); },
     "# Mis almacenes\n/datos/uno.pst\n\n# el de casa\n~/tres.ost\ncasa\n"},
    {"move_the_first_up_or_the_last_down_changes_nothing",
     [](ProfileFile& p) {
         // Index 0 has nothing above it and index 2 nothing below it, so both calls must leave the
         // text as it was.
         p.moveUp(0);
         p.moveDown(2);
     },
     kProfile},
    {"add_goes_last_as_an_absolute_path", [](ProfileFile& p) { p.add("/otro/cuatro.pst"); },
     "# Mis almacenes\n/datos/uno.pst\n\n# el de casa\ncasa\n~/tres.ost\n/otro/cuatro.pst\n"},
};

class ProfileChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ProfileChangeTest, keeps_every_other_line_where_it_stands) {
    testing_support::TempDir dir;
    const auto location = dir.write("config/quendral-tavimor/profile", kProfile);
    ProfileFile profile = ProfileFile::read(location);
    ASSERT_TRUE(profile.exists());
    EXPECT_EQ(profile.storeCount(), 3u);
    GetParam().change(profile);
    profile.write();
    // Compares the whole file, so a lost comment or blank line fails too.
    EXPECT_EQ(contentsOf(location), GetParam().written);
    // Nothing but the profile is left in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(location.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Changes, ProfileChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ProfileFile, resolves_relative_and_home_paths_and_skips_comments) {
    testing_support::TempDir dir;
    const auto location = dir.write("config/quendral-tavimor/profile", kProfile);
    const auto stores = ProfileFile::read(location).stores();
    const char* home = std::getenv("HOME");
    // Building a path from a null pointer below would be undefined, so a missing HOME ends the
    // test here.
    ASSERT_NE(home, nullptr);
    // The relative casa is resolved against the folder of the profile, not the working directory,
    // and ~ against HOME.
    EXPECT_EQ(stores, (std::vector<std::filesystem::path>{
                          "/datos/uno.pst", dir.path() / "config/quendral-tavimor/casa",
                          std::filesystem::path(home) / "tres.ost"}));
}

TEST(ProfileFile, an_absent_profile_is_empty_and_writing_makes_its_folder) {
    testing_support::TempDir dir;
    const auto location = dir.path() / "nuevo/quendral-tavimor/profile";
    ProfileFile profile = ProfileFile::read(location);
    EXPECT_FALSE(profile.exists());
    EXPECT_EQ(profile.storeCount(), 0u);
    profile.add("/datos/uno.pst");
    // Two levels of folders are missing here, nuevo and the one inside it, and write has to create
    // both.
    profile.write();
    // The same object answered false before; a successful write changes the answer without another
    // read.
    EXPECT_TRUE(profile.exists());
    EXPECT_EQ(contentsOf(location), "/datos/uno.pst\n");
}

TEST(ProfileFile, a_failed_write_says_why_and_leaves_the_old_profile) {
    testing_support::TempDir dir;
    // The profile's folder is in the way as a file, so nothing can be written there.
    dir.write("config/quendral-tavimor", "no soy una carpeta");
    // Constructed directly instead of read, so the write is the first step to run into the
    // obstacle.
    ProfileFile profile(dir.path() / "config/quendral-tavimor/profile");
    profile.add("/datos/uno.pst");
    try {
        profile.write();
        // Reached only if write returns without throwing.
        FAIL() << "the profile was written";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "No se puede guardar el perfil \"" +
                      (dir.path() / "config/quendral-tavimor/profile").string() +
                      "\": no se puede crear su carpeta (una parte de la ruta no es una carpeta)");
    }
    // The file in the way must be neither replaced nor emptied by the attempt.
    EXPECT_EQ(contentsOf(dir.path() / "config/quendral-tavimor"), "no soy una carpeta");
}

TEST(ProfileFile, a_path_that_would_not_read_back_is_refused) {
    ProfileFile profile("/tmp/profile");
    // The profile holds one store to a line, so this path would read back as two. It is refused on
    // adding, before the list changes, which is why the count stays 0.
    EXPECT_THROW(profile.add("/datos/dos\nlineas.pst"), std::runtime_error);
    EXPECT_EQ(profile.storeCount(), 0u);
}

}  // namespace

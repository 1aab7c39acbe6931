// What the profile tool shows of each store, and the password asked only when the user wants it.
#include "profile_tool/profile_stores.h"

#include <gtest/gtest.h>

#include "store/password_prompt.h"
#include "support/temp_dir.h"

namespace {

using outlook::profile_tool::ProfileStores;
using outlook::profile_tool::StoreState;
using testing_support::contentsOf;

// The build supplies this folder as a macro, and it may lack the samples; SetUp skips the test
// when password.pst is absent.
const std::filesystem::path kSamples = TAVIMOR_SAMPLE_PST_DIR;

// Answers with a password and counts how often it was asked.
class CountingPrompt : public outlook::store::PasswordPrompt {
public:
    explicit CountingPrompt(std::string answer) : m_answer(std::move(answer)) {}
    std::optional<std::string> askPassword(const std::filesystem::path&,
                                           outlook::store::PasswordAsk) override {
        // Counting comes before answering, so asked tells how many times the code under test went
        // to the prompt. Both arguments are ignored, so a repeated question would get the same
        // answer as the first.
        ++asked;
        return m_answer;
    }
    int asked = 0;

private:
    std::string m_answer;
};

class ProfileStoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, so the test body does not run and m_prompt stays
        // null. TearDown still runs, and clearing a prompt that was not set does no harm.
        if (!std::filesystem::exists(kSamples / "password.pst")) GTEST_SKIP() << "no samples";
        m_dir.write("Correo/Entrada/1.eml", "Subject: hola\n\ncuerpo\n");
        m_dir.write("roto.pst", "esto no es un archivo de datos");
        m_dir.write("notas.txt", "nada");
        // The sample is copied under another name, so a message or a name that says "protegido"
        // comes from the path, and "password" can come from inside the file.
        std::filesystem::copy_file(kSamples / "password.pst", m_dir.path() / "protegido.pst");
        m_prompt = std::make_shared<CountingPrompt>("password");
        // The prompt is state shared by the whole process, so TearDown has to clear it or later
        // tests would ask this one.
        outlook::store::setPasswordPrompt(m_prompt);
    }
    void TearDown() override { outlook::store::setPasswordPrompt(nullptr); }

    // The profile lies two folders below the temporary root, which is why a line such as
    // ../../Correo resolves to Correo directly under m_dir.
    std::filesystem::path profileListing(const std::string& lines) {
        return m_dir.write("config/quendral-tavimor/profile", lines);
    }

    testing_support::TempDir m_dir;
    std::shared_ptr<CountingPrompt> m_prompt;
};

TEST_F(ProfileStoresTest, shows_each_store_with_its_name_or_what_is_wrong_and_asks_nothing) {
    const auto location = profileListing(
        "# almacenes\n../../Correo\n../../protegido.pst\n../../falta.pst\n../../roto.pst\n"
        "../../notas.txt\n");
    ProfileStores stores(location);
    const auto& entries = stores.entries();
    // Six lines were written, but the comment line is not a store, so five entries are left. The
    // assertion stops the test here because the loop below indexes the expected table by entry.
    ASSERT_EQ(entries.size(), 5u);
    // Messages carry the resolved path and not the relative text of the profile, so the expected
    // path is built from the temporary root.
    const auto at = [&](const char* name) { return (m_dir.path() / name).string(); };
    // One row for each profile line, in the same order. A store that is not open has an empty name
    // and explains itself in detail; the protected one has its own state, apart from the
    // unreadable ones.
    const struct {
        const char* name;
        StoreState state;
        std::string detail;
    } expected[] = {
        {"Correo", StoreState::Readable, ""},
        {"", StoreState::Protected,
         "El archivo de datos \"" + at("protegido.pst") +
             "\" no se puede abrir: está protegido por contraseña y no se ha dado la contraseña"},
        {"", StoreState::Unreadable,
         "El almacén \"" + at("falta.pst") +
             "\" del perfil de Outlook no existe. Corrija el perfil con \"Perfil de Quendral "
             "Tavimor\""},
        {"", StoreState::Unreadable,
         "El archivo de datos \"" + at("roto.pst") +
             "\" no se puede abrir: no es un archivo de datos de Outlook (.pst u .ost)"},
        {"", StoreState::Unreadable,
         "El almacén \"" + at("notas.txt") +
             "\" del perfil de Outlook no es ni una carpeta de almacén ni un archivo .pst u .ost. "
             "Corrija el perfil con \"Perfil de Quendral Tavimor\""},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].state, expected[i].state);
        EXPECT_EQ(entries[i].detail, expected[i].detail);
    }
    // Listing the protected store must not open a prompt by itself; the count is checked before
    // unlock() for that reason.
    EXPECT_EQ(m_prompt->asked, 0);

    // Entry 1 is protegido.pst. Unlocking asks once, turns the entry readable and replaces its
    // empty name with the one stored in the file, which differs from the file's name on disk.
    stores.unlock(1);
    EXPECT_EQ(m_prompt->asked, 1);
    EXPECT_EQ(stores.entries()[1].state, StoreState::Readable);
    EXPECT_EQ(stores.entries()[1].name, "password");
    // The password was checked and forgotten: the profile never holds it.
    EXPECT_EQ(contentsOf(location).find("password"), std::string::npos);
}

TEST_F(ProfileStoresTest, every_change_is_written_at_once_keeping_the_comments) {
    const auto location = profileListing("# almacenes\n../../Correo\n\n# viejo\n../../falta.pst\n");
    ProfileStores stores(location);
    // The new store goes to the end: Correo, falta, roto. moveUp(2) gives Correo, roto, falta, and
    // moveUp(1) gives roto, Correo, falta.
    stores.add(m_dir.path() / "roto.pst");
    stores.moveUp(2);
    stores.moveUp(1);
    ASSERT_EQ(stores.entries().size(), 3u);
    EXPECT_EQ(stores.entries()[0].path, m_dir.path() / "roto.pst");
    // Stores trade places among the lines that hold stores, while comments and blank lines stay
    // put. So roto.pst now stands under "# almacenes" and Correo under "# viejo". The added store
    // is written as an absolute path, and the older lines keep their relative text.
    EXPECT_EQ(contentsOf(location), "# almacenes\n" + (m_dir.path() / "roto.pst").string() +
                                        "\n\n# viejo\n../../Correo\n../../falta.pst\n");
    // From roto, Correo, falta this takes out falta, and moveDown(0) then swaps the two that
    // remain, giving Correo, roto.
    stores.remove(2);
    stores.moveDown(0);
    EXPECT_EQ(contentsOf(location), "# almacenes\n../../Correo\n\n# viejo\n" +
                                        (m_dir.path() / "roto.pst").string() + "\n");
    // A second object reads the profile from disk, which shows that the changes are there without
    // any call to save.
    EXPECT_EQ(ProfileStores(location).entries().size(), 2u);
}

TEST_F(ProfileStoresTest, a_change_that_cannot_be_written_leaves_list_and_profile_as_they_were) {
    const auto location = profileListing("../../Correo\n");
    // The list is loaded while the profile still exists, since the test is about a later write
    // that fails.
    ProfileStores stores(location);
    // The folder can no longer hold the profile: its place is taken by a file.
    std::filesystem::remove_all(location.parent_path());
    // An empty file now has the name of the profile's folder, so no file can be created beneath it
    // and the write inside add() must fail.
    m_dir.write("config/quendral-tavimor", "");
    EXPECT_THROW(stores.add(m_dir.path() / "roto.pst"), std::runtime_error);
    // The entry must not stay in memory when the write failed, or the list would show a store that
    // the profile lacks.
    EXPECT_EQ(stores.entries().size(), 1u);
}

}  // namespace

// What the install rules put where a desktop finds it: the desktop entries and the software
// centres' metadata pass their validators, every entry starts an installed program and shows an
// icon the theme has at every size a menu asks for. The tree is installed, as the Debian package
// is made, into a folder of its own.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

// Installs the built tree once into a temporary folder and reads back what landed there. The
// fixture runs the install through run(), which the tests use again for the validators, so a
// ProgramRun holds the exit code and output of either. An exitCode of -1 means that no normal exit
// was seen: the program did not start, ran out of time or crashed. SetUp checks the shared install
// result before each test, so a failed install shows its own output instead of a trail of absent
// files. The tests then look for the installed files below usr().
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Blocks until the program ends, for two minutes at most (120000 ms). The wait also fails when the
// program cannot be started, so both cases come back as "did not finish" with Qt's reason and
// exitCode still at -1.
ProgramRun run(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    // A validator may write to either stream; merged, both reach problems() and the failure
    // messages.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProgramRun result;
    if (!process.waitForFinished(120000)) {
        result.output = "did not finish: " + process.errorString().toStdString();
        return result;
    }
    // Qt gives exitCode() a meaning only after a normal exit, so a crash becomes -1 and cannot
    // pass for success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAll().toStdString();
    return result;
}

// The keys of a desktop entry's main group.
std::map<std::string, std::string> desktopEntry(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[') {
            // A group lasts until the next header. Leaving the other groups out matters because a
            // desktop action has a Name and an Exec of its own, which would replace those of the
            // main group in the map.
            inMainGroup = line == "[Desktop Entry]";
        } else if (inMainGroup) {
            const auto equals = line.find('=');
            // Splits at the first '=', so a value may hold more of them: "Exec=prog --a=b" gives
            // the value "prog --a=b". Of a repeated key the last value stays.
            if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    // directory_iterator throws on a folder that does not exist; an empty list lets the caller's
    // ASSERT_FALSE report it instead. Subfolders are not entered, and the order is whatever the
    // file system gives.
    if (!fs::is_directory(folder)) return files;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (item.path().extension() == extension) files.push_back(item.path());
    }
    return files;
}

// Lines of a validator's answer that report a problem rather than a hint or a summary.
std::string problems(const std::string& output, const std::vector<std::string>& marks) {
    std::string found;
    std::size_t start = 0;
    while (start < output.size()) {
        auto end = output.find('\n', start);
        // The last line may have no line end. Taking the end of the text puts start beyond it,
        // which ends the loop.
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        for (const std::string& mark : marks) {
            if (line.find(mark) != std::string::npos) {
                found += line + '\n';
                // One mark is enough; without the break a line holding two marks would be listed
                // twice.
                break;
            }
        }
        start = end + 1;
    }
    return found;
}

class InstalledFiles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_destination = std::make_unique<TempDir>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR in front of the prefix, so a file meant for /usr lands in the usr
        // folder below the temporary one and the machine's own /usr stays untouched.
        environment.insert(QStringLiteral("DESTDIR"),
                           QString::fromStdString(s_destination->path()));
        s_install = run(QStringLiteral(TAVIMOR_CMAKE_COMMAND),
                        {QStringLiteral("--install"), QStringLiteral(TAVIMOR_BINARY_DIR),
                         QStringLiteral("--prefix"), QStringLiteral("/usr")},
                        environment);
    }
    static void TearDownTestSuite() { s_destination.reset(); }

    void SetUp() override { ASSERT_EQ(s_install.exitCode, 0) << s_install.output; }

    static fs::path usr() { return s_destination->path() / "usr"; }
    static fs::path applications() { return usr() / "share/applications"; }

    static void requireTool(const char* name) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) {
            GTEST_SKIP() << name << " is not installed";
        }
    }

    // Static because googletest makes a new fixture object for each test, while one install serves
    // the whole suite.
    static inline std::unique_ptr<TempDir> s_destination;
    static inline ProgramRun s_install;
};

TEST_F(InstalledFiles, every_desktop_entry_passes_desktop_file_validate) {
    requireTool("desktop-file-validate");
    const auto entries = filesIn(applications(), ".desktop");
    ASSERT_FALSE(entries.empty());
    for (const fs::path& entry : entries) {
        SCOPED_TRACE(entry.filename().string());
        const ProgramRun check =
            run(QStringLiteral("desktop-file-validate"), {QString::fromStdString(entry.string())});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        // Checked beside the exit code, so that a warning reported with exit code 0 still fails
        // the test.
        EXPECT_EQ(problems(check.output, {"error:", "warning:"}), "") << check.output;
    }
}

TEST_F(InstalledFiles, the_metainfo_passes_appstream_validation_and_launches_an_installed_entry) {
    requireTool("appstreamcli");
    const auto metainfos = filesIn(usr() / "share/metainfo", ".xml");
    ASSERT_FALSE(metainfos.empty());
    for (const fs::path& metainfo : metainfos) {
        SCOPED_TRACE(metainfo.filename().string());
        // With --no-net the answer does not depend on a network connection.
        const ProgramRun check = run(QStringLiteral("appstreamcli"),
                                     {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                      QString::fromStdString(metainfo.string())});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_EQ(problems(check.output, {"E: ", "W: "}), "") << check.output;

        std::ifstream in(metainfo);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const std::string open = "<launchable type=\"desktop-id\">";
        const auto begin = text.find(open);
        ASSERT_NE(begin, std::string::npos);
        const auto nameBegin = begin + open.size();
        // The name runs up to the next '<': from "desktop-id">a.desktop</launchable>" comes
        // "a.desktop". Only the first launchable is read.
        const std::string launchable =
            text.substr(nameBegin, text.find('<', nameBegin) - nameBegin);
        EXPECT_TRUE(fs::is_regular_file(applications() / launchable)) << launchable;
    }
}

TEST_F(InstalledFiles,
       every_desktop_entry_starts_an_installed_program_with_an_icon_at_every_menu_size) {
    const int kMenuSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    const auto entries = filesIn(applications(), ".desktop");
    ASSERT_FALSE(entries.empty());
    for (const fs::path& entry : entries) {
        SCOPED_TRACE(entry.filename().string());
        const auto keys = desktopEntry(entry);
        // Without an Exec key the path below ends at the bin folder itself, which is no regular
        // file, so the test fails with a message rather than by an exception from at().
        const std::string exec = keys.count("Exec") ? keys.at("Exec") : "";
        // Drops the arguments: "prog %F" looks for usr/bin/prog. Without a space, find gives npos
        // and substr keeps the whole text.
        const fs::path program = usr() / "bin" / exec.substr(0, exec.find(' '));
        EXPECT_TRUE(fs::is_regular_file(program)) << exec;
        EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);

        // Fatal, because at("Icon") below would throw without the key.
        ASSERT_TRUE(keys.count("Icon"));
        for (const int size : kMenuSizes) {
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            // The key holds a theme name with neither folder nor extension; for size 48 the file
            // is looked for in hicolor/48x48/apps with ".png" added.
            const fs::path icon =
                usr() / "share/icons/hicolor" / folder / "apps" / (keys.at("Icon") + ".png");
            SCOPED_TRACE(icon.string());
            const QImage image(QString::fromStdString(icon.string()));
            // QImage is null for an absent or unreadable file. The folder's name proves nothing
            // about the picture in it, so the real width and height are measured as well.
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.width(), size);
            EXPECT_EQ(image.height(), size);
        }
    }
}

}  // namespace

namespace {

// The icons are the one 32-pixel drawing: whole multiples repeat its pixels, 16 pixels average
// each square of four.
TEST_F(InstalledFiles, the_icons_are_the_hand_drawn_icon_at_each_size) {
    // Both sides are brought to ARGB32 before their pixels are compared, and the comparison
    // includes alpha.
    const QImage drawing =
        QImage(QStringLiteral(TAVIMOR_SOURCE_DIR "/app/icons/quendral-tavimor.xpm"))
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawing.size(), QSize(32, 32));
    const fs::path hicolor = usr() / "share/icons/hicolor";
    for (const int size : {32, 64, 256}) {
        SCOPED_TRACE(size);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const QImage icon = QImage(QString::fromStdString(
                                       (hicolor / folder / "apps/quendral-tavimor.png").string()))
                                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.width(), size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Integer division maps each block of icon pixels to one pixel of the drawing: at
                // size 256 a block is 8 wide, so x = 17 gives 17 * 32 / 256 = 2.
                ASSERT_EQ(icon.pixel(x, y), drawing.pixel(x * 32 / size, y * 32 / size))
                    << x << "," << y;
            }
        }
    }
    const QImage small =
        QImage(QString::fromStdString((hicolor / "16x16/apps/quendral-tavimor.png").string()))
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(small.width(), 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The square behind small pixel (3, 5) is (6, 10), (7, 10), (6, 11) and (7, 11).
            const QRgb corners[] = {drawing.pixel(2 * x, 2 * y), drawing.pixel(2 * x + 1, 2 * y),
                                    drawing.pixel(2 * x, 2 * y + 1),
                                    drawing.pixel(2 * x + 1, 2 * y + 1)};
            int red = 0, green = 0, blue = 0;
            for (const QRgb corner : corners) {
                red += qRed(corner);
                green += qGreen(corner);
                blue += qBlue(corner);
            }
            // Adding 2 before dividing by 4 rounds to nearest, halves upwards: a sum of 10 gives
            // 3, a sum of 9 gives 2. qRgb sets alpha to 255, so the small icon has to be opaque to
            // match.
            const QRgb expected = qRgb((red + 2) / 4, (green + 2) / 4, (blue + 2) / 4);
            ASSERT_EQ(small.pixel(x, y), expected) << x << "," << y;
        }
    }
}

}  // namespace

// The launchers as the desktop runs them, with a fake qvx5 and a fake xdg-open that record their
// arguments; the message table; the per-user registration, from any prefix and any folder name.
#include "launchers/FileTypeRegistration.h"
#include "launchers/ProgramDocument.h"
#include "launchers/ShellMessages.h"
#include "launchers/Spawn.h"
#include "testsupport/FileModes.h"
#include "testsupport/TempDir.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks the launchers from outside, by running the built programs in a temporary folder, and
// their parts from inside, by calling the functions directly. A launcher is copied beside a shell
// script that plays qvx5, or finds one named xdg-open first on PATH; the script writes its
// arguments to the file named by QVX_TEST_RECORD, where the test reads them back. The fixture
// points the XDG variables into its own folder, and the programs see them because Spawn hands the
// environment on. Boxes come back as text through errorsOf.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A program that writes its arguments, one a line, into the file $QVX_TEST_RECORD.
void writeRecorder(const fs::path& path, int exitStatus = 0)
{
    fs::create_directories(path.parent_path());
    // The arguments go to a second file that is then renamed, so the record appears only when it
    // is complete, and waitForRecord can take its existence as the sign to read it. Without
    // arguments the record is still made, but empty.
    std::ofstream(path)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$QVX_TEST_RECORD.tmp\"\n"
        << "mv \"$QVX_TEST_RECORD.tmp\" \"$QVX_TEST_RECORD\"\nexit " << exitStatus << "\n";
    // The stream was a temporary and closed at the end of its statement. That matters, as Linux
    // refuses to run a file that is still open for writing.
    fs::permissions(path, fs::perms::owner_all);
}

// Qvxm5W does not wait for qvx5, so it may have ended before the script has written its record.
// The wait gives up after 500 rounds of 10 ms, about 5 seconds, and then returns empty text, which
// a caller's comparison with the expected arguments turns into a failure.
std::string waitForRecord(const fs::path& record)
{
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return readAll(record);
}

// Maps each regular file to its last write time, so that comparing two maps shows new, removed and
// rewritten files alike. A root that does not exist gives an empty map.
std::map<fs::path, fs::file_time_type> filesBelow(const fs::path& root)
{
    std::map<fs::path, fs::file_time_type> times;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            times[it->path()] = it->last_write_time();
    return times;
}

// Runs program with args unattended and waits for it; what it wrote on standard error.
std::string errorsOf(const fs::path& errors, const std::string& program, const std::vector<std::string>& args)
{
    // After -c and the script, sh takes the next argument as $0 and the rest as "$@", so the
    // program and its arguments pass through without further quoting. The exec puts the program in
    // the shell's place, and the exit status checked below is the program's own.
    std::vector<std::string> shellArgs{"-c", "exec \"$0\" \"$@\" 2>\"$QVX_TEST_ERRORS\"", program};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    ::setenv("QVX_TEST_ERRORS", errors.c_str(), 1);
    ::setenv("QVX_AUTOTEST_ANSWER_MS", "0", 1); // a box is said and answered at once
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const launchers::SpawnResult r = launchers::Spawn("/bin/sh", shellArgs, true);
    ::unsetenv("QVX_AUTOTEST_ANSWER_MS");
    EXPECT_EQ(r.error, 0);
    // Both launchers return 0 even after they have shown a failure, so the caller has to judge by
    // the text.
    EXPECT_EQ(r.exitStatus, 0);
    // The shell's 2> empties the file before the program starts, so the text is from this run
    // alone.
    return readAll(errors);
}

// The value of key in a desktop entry; every line of that key, to count them.
std::vector<std::string> valuesOf(const std::string& entry, const std::string& key)
{
    std::vector<std::string> values;
    std::stringstream in(entry);
    // The key must start the line and be followed by '=': asking for "Exec" does not count a line
    // that begins with "TryExec=".
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            values.push_back(line.substr(key.size() + 1));
    return values;
}

// An Exec value read back as a desktop reads it (freedesktop.org's rules): the escapes of a string
// value undone, then the arguments split and unquoted.
std::vector<std::string> execArguments(const std::string& value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char c = value[++i];
        // An escape that is not listed gives the character itself, which is how a doubled
        // backslash becomes a single one.
        text += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 's' ? ' ' : c;
    }
    std::vector<std::string> args;
    std::string arg;
    bool inArg = false;
    // Splits at blanks outside quotes: the text "/a b/c" %f, quotes included, gives the two
    // arguments /a b/c and %f.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Set at the opening quote, not at the first character, so that an empty pair of
            // quotes still makes an argument.
            inArg = true;
            // Inside the quotes a blank is plain text and a backslash hands on the character after
            // it, so an escaped quote does not end the argument. The loop stops on the closing
            // quote, which the outer loop then steps over.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                arg += text[i];
            }
        } else if (c == ' ') {
            // Without an argument begun, a blank only separates, so several in a row add no empty
            // arguments.
            if (inArg)
                args.push_back(arg);
            arg.clear();
            inArg = false;
        } else {
            inArg = true;
            arg += c;
        }
    }
    // The last argument has no blank after it to push it.
    if (inArg)
        args.push_back(arg);
    return args;
}

// Gives each test its own folder and environment, as GoogleTest makes a new fixture object for
// every test. The constructor sets the variables before the test body runs, so the launchers
// started there inherit them; the next fixture's constructor sets them anew.
class LaunchersTest : public ::testing::Test
{
protected:
    LaunchersTest()
    {
        record = dir.file("record");
        ::setenv("QVX_TEST_RECORD", record.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", dir.file("system-share").c_str(), 1); // no system installation
        ::setenv("XDG_CONFIG_DIRS", dir.file("system-xdg").c_str(), 1);
        ::setenv("XDG_DATA_HOME", dir.file("data-home").c_str(), 1); // fresh for each test
        ::setenv("XDG_CONFIG_HOME", dir.file("config-home").c_str(), 1);
    }

    // The launcher copied into folder (its own folder decides what it starts and opens).
    fs::path install(const char* built, const fs::path& folder)
    {
        fs::create_directories(folder);
        const fs::path copy = folder / fs::path(built).filename();
        // A copy, not a symbolic link: /proc/self/exe would follow a link back to the build
        // folder, and OwnFolder would name that one instead.
        fs::copy_file(built, copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    testsupport::TempDir dir;
    // The file the recorder scripts write. A test that starts a launcher again removes it first,
    // since the record of the run before would satisfy waitForRecord at once.
    fs::path record;
};

// The name reaches qvx5 whole, after "--": qvx5 takes nothing after it for a switch, so a relative
// name that begins with '-' is opened too.
TEST_F(LaunchersTest, Qvxm5WStartsQvx5WithTheNameAsOneArgumentAfterTheEndOfSwitches)
{
    const fs::path launcher = install(QVXM5W_EXECUTABLE, dir.file("bin"));
    writeRecorder(dir.file("bin/qvx5"));
    // The names hold blanks and non-ASCII text, a leading '-' and quotes: each would arrive
    // changed if a shell or a switch parser came in between.
    for (const std::string& file :
         {dir.file("my estimates/第 1 期.qv1").string(), std::string("-x.QV1"), std::string("\"a.QV1\"")}) {
        fs::remove(record);
        const launchers::SpawnResult r = launchers::Spawn(launcher.string(), {file}, true);
        ASSERT_EQ(r.error, 0);
        EXPECT_EQ(r.exitStatus, 0);
        // The recorder writes one argument a line, so a name split at its blanks would show up as
        // extra lines.
        EXPECT_EQ(waitForRecord(record), "--\n" + file + "\n");
    }
}

// Runs Qvxm5W twice without a file name. The first run has to write the entries, the types, the
// icons and the defaults; the second has to find them all matching and write nothing.
TEST_F(LaunchersTest, Qvxm5WRegistersTheFileTypesOnceAndASecondRunChangesNothing)
{
    const fs::path launcher = install(QVXM5W_EXECUTABLE, dir.file("bin"));
    writeRecorder(dir.file("bin/qvx5"));
    // Without a Qvxm5Spt beside the launcher, RegisterFileTypes would leave out the support tool's
    // entry.
    writeRecorder(dir.file("bin/Qvxm5Spt"));
    const fs::path data = std::getenv("XDG_DATA_HOME");
    const fs::path config = std::getenv("XDG_CONFIG_HOME");

    ASSERT_EQ(launchers::Spawn(launcher.string(), {}, true).exitStatus, 0);
    // Waiting here lets the fake qvx5 finish, so that its record cannot turn up after the removal
    // below and pass for the second run's.
    waitForRecord(record);
    const std::string entry = readAll(data / "applications/qvx5.desktop");
    // The path is expected without quotes, so the temporary folder's name must hold no character
    // that makes ExecValue add them.
    EXPECT_EQ(valuesOf(entry, "Exec"), std::vector<std::string>{launcher.string() + " %f"}) << entry;
    EXPECT_EQ(readAll(data / "mime/packages/qvx5-mime.xml"),
              readAll(fs::path(QVX_SOURCE_DIR) / "res/desktop/qvx5-mime.xml"));
    EXPECT_TRUE(fs::exists(data / "icons/hicolor/scalable/mimetypes/application-x-qvx5-estimate.svg"));
    const std::string defaults = readAll(config / "mimeapps.list");
    EXPECT_NE(defaults.find("application/x-qvx5-estimate=qvx5.desktop;"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("application/x-qvx5-master=qvx5.desktop;"), std::string::npos) << defaults;

    // The support tool is in the menu too, with its own name and icon.
    const std::string support = readAll(data / "applications/qvx5-support.desktop");
    EXPECT_EQ(valuesOf(support, "Name"), std::vector<std::string>{"Quovex サポート"}) << support;
    // No field code follows the path, as UserSupportEntry passes an empty one.
    EXPECT_EQ(valuesOf(support, "Exec"), std::vector<std::string>{dir.file("bin/Qvxm5Spt").string()});
    EXPECT_EQ(valuesOf(support, "Icon"), std::vector<std::string>{"qvx5-support"});
    EXPECT_EQ(readAll(data / "icons/hicolor/scalable/apps/qvx5-support.svg"),
              readAll(fs::path(QVX_SOURCE_DIR) / "res/icons/qvx5-support.svg"));

    // The maps hold write times too, so a file rewritten with the same bytes would be noticed.
    const auto before = filesBelow(data);
    const auto configBefore = filesBelow(config);
    fs::remove(record);
    ASSERT_EQ(launchers::Spawn(launcher.string(), {}, true).exitStatus, 0);
    waitForRecord(record);
    EXPECT_EQ(filesBelow(data), before);
    EXPECT_EQ(filesBelow(config), configBefore);
}

// A new account, without ~/.local or ~/.config yet: the base folders of the desktop's layout that the
// launcher makes for the user are the user's alone (0700), as qvx5 makes them; the folders below them
// get the usual mode.
TEST_F(LaunchersTest, Qvxm5WOnANewAccountMakesTheBaseFoldersForTheUserAlone)
{
    const fs::path launcher = install(QVXM5W_EXECUTABLE, dir.file("bin"));
    writeRecorder(dir.file("bin/qvx5"));
    const fs::path home = dir.file("new-home");
    fs::create_directories(home);
    const std::string homeBefore = std::getenv("HOME");
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    // The launcher inherits the umask. With 022, a folder asked for with 0777 gets 0755, so fixing
    // it here makes the modes expected below independent of the account that runs the tests.
    const mode_t umaskBefore = ::umask(022);
    const launchers::SpawnResult r = launchers::Spawn(launcher.string(), {}, true);
    ::umask(umaskBefore);
    ::setenv("HOME", homeBefore.c_str(), 1);
    // Checked only once the umask and HOME are back: a failing ASSERT leaves the test at once, and
    // the tests after it would run with the changed values.
    ASSERT_EQ(r.exitStatus, 0);
    waitForRecord(record);

    ASSERT_TRUE(fs::exists(home / ".local/share/applications/qvx5.desktop"));
    ASSERT_TRUE(fs::exists(home / ".config/mimeapps.list"));
    // .local is private too, because it is missing above a base folder and is made along with it.
    // The last two cases lie below the data folder and follow the umask.
    const struct
    {
        const char* folder;
        unsigned mode;
    } cases[] = {
        {".local", 0700},
        {".local/share", 0700},
        {".config", 0700},
        {".local/share/applications", 0755},
        {".local/share/mime/packages", 0755},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testsupport::ModeOf(home / c.folder), testsupport::FileMode{c.mode}) << c.folder;
}

// Installed with `cmake --install --prefix <p>`: the package's files in <p>/share are seen by the
// desktop only when $XDG_DATA_DIRS names <p>/share. Otherwise the launcher registers for the user,
// and the default it sets names an entry the desktop finds.
TEST_F(LaunchersTest, Qvxm5WInAPrefixOutsideTheDesktopsFoldersRegistersForTheUser)
{
    const fs::path prefix = dir.file("opt/qvx5");
    const fs::path launcher = install(QVXM5W_EXECUTABLE, prefix / "bin");
    writeRecorder(prefix / "bin/qvx5");
    for (const char* file :
         {"applications/qvx5.desktop", "applications/qvx5-support.desktop", "mime/packages/qvx5-mime.xml",
          "icons/hicolor/scalable/apps/qvx5.svg", "icons/hicolor/scalable/apps/qvx5-support.svg",
          "icons/hicolor/scalable/mimetypes/application-x-qvx5-estimate.svg",
          "icons/hicolor/scalable/mimetypes/application-x-qvx5-master.svg"}) {
        fs::create_directories((prefix / "share" / file).parent_path());
        // The content does not matter: seenBySystem asks only whether a file is there.
        std::ofstream(prefix / "share" / file) << "installed";
    }
    const fs::path data = std::getenv("XDG_DATA_HOME");
    const fs::path config = std::getenv("XDG_CONFIG_HOME");

    ASSERT_EQ(launchers::Spawn(launcher.string(), {}, true).exitStatus, 0);
    waitForRecord(record);
    // The user's entry must name the launcher inside the prefix, since that is the folder the
    // running program was started from.
    EXPECT_EQ(valuesOf(readAll(data / "applications/qvx5.desktop"), "Exec"),
              std::vector<std::string>{launcher.string() + " %f"});
    EXPECT_TRUE(fs::exists(data / "mime/packages/qvx5-mime.xml"));
    EXPECT_NE(readAll(config / "mimeapps.list").find("application/x-qvx5-estimate=qvx5.desktop;"),
              std::string::npos);

    // With <p>/share among the desktop's folders, the installed files are the registration.
    fs::remove_all(data);
    // Both folders go, so that what is found there after the second run is that run's own work.
    fs::remove_all(config);
    ::setenv("XDG_DATA_DIRS", (dir.file("system-share").string() + ":" + (prefix / "share").string()).c_str(),
             1);
    fs::remove(record);
    ASSERT_EQ(launchers::Spawn(launcher.string(), {}, true).exitStatus, 0);
    waitForRecord(record);
    // With the installed files in a data dir, userCopy returns before it writes a copy.
    EXPECT_FALSE(fs::exists(data / "applications/qvx5.desktop"));
    EXPECT_FALSE(fs::exists(data / "mime/packages/qvx5-mime.xml"));
    // The default is still set in the user's list: the entry was found in a data dir, and no list
    // names an opener for the type yet.
    EXPECT_NE(readAll(config / "mimeapps.list").find("application/x-qvx5-estimate=qvx5.desktop;"),
              std::string::npos);
}

// Calls RegisterFileTypes directly with folders made for the test, so neither the environment nor
// a started launcher decides the result. configDirs stays empty, which keeps the machine's own
// /etc/xdg out of it.
TEST_F(LaunchersTest, AnExistingDefaultIsKeptAndTheSystemFilesMeanNoUserCopies)
{
    launchers::DesktopFolders folders;
    folders.dataHome = dir.file("data");
    folders.configHome = dir.file("config");
    folders.dataDirs = {dir.file("usr/share")};
    fs::create_directories(folders.configHome);
    // Another group comes first, so the added line must find its way into the right one. Only one
    // of the two types has a default here, which leaves the other to be set.
    std::ofstream(folders.configHome / "mimeapps.list")
        << "[Added Associations]\nx/y=z.desktop;\n[Default "
           "Applications]\napplication/x-qvx5-master=other.desktop;\n";
    // The support tool's entry is left out on purpose: with no Qvxm5Spt in the program folder it
    // is not asked for, and systemInstalled can stay true without it.
    for (const char* file :
         {"applications/qvx5.desktop", "mime/packages/qvx5-mime.xml", "icons/hicolor/scalable/apps/qvx5.svg",
          "icons/hicolor/scalable/apps/qvx5-support.svg",
          "icons/hicolor/scalable/mimetypes/application-x-qvx5-estimate.svg",
          "icons/hicolor/scalable/mimetypes/application-x-qvx5-master.svg"}) {
        fs::create_directories(dir.file("usr/share/" + std::string(file)).parent_path());
        std::ofstream(dir.file("usr/share/" + std::string(file))) << "x";
    }

    const launchers::RegistrationResult r = launchers::RegisterFileTypes(folders, "/opt/q/bin");
    EXPECT_TRUE(r.systemInstalled);
    // Not even the folder may appear, since it is made only on the way to writing a file.
    EXPECT_FALSE(fs::exists(folders.dataHome));
    EXPECT_EQ(r.defaultsSet, std::vector<std::string>{"application/x-qvx5-estimate"});
    // The new line comes directly after the header, ahead of the user's own, and the rest of the
    // list is unchanged.
    EXPECT_EQ(readAll(folders.configHome / "mimeapps.list"),
              "[Added Associations]\nx/y=z.desktop;\n[Default Applications]\n"
              "application/x-qvx5-estimate=qvx5.desktop;\napplication/x-qvx5-master=other.desktop;\n");
}

// Every folder name a desktop entry can carry comes back whole from the Exec line, on one line;
// the others are refused.
TEST(ExecValue, QuotesAndEscapesEveryFolderNameByTheDesktopEntryRules)
{
    // The name with "\nExec=sh -c id" would put a second Exec line into the entry if its line
    // break were not escaped. The last one gathers characters that need quotes but no backslash.
    for (const std::string folder :
         {"/opt/qvx5/bin", "/home/a b/bin", "/x/\"q\"/bin", "/x/$HOME/bin", "/x/`id`/bin", "/x/a\\b/bin",
          "/x/a\nExec=sh -c id/bin", "/x/a\tb\r/bin", "/x/'s'/bin", "/x/見積 (2024);|&<>~*?#=/bin"}) {
        SCOPED_TRACE(folder);
        const std::optional<std::string> value = launchers::ExecValue(folder + "/Qvxm5W", "%f");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->find_first_of("\n\r\t"), std::string::npos) << *value;
        // Reading the value back tests its meaning, not one spelling of it: the path must return
        // as a single argument, with the field code as the second.
        EXPECT_EQ(execArguments(*value), (std::vector<std::string>{folder + "/Qvxm5W", "%f"})) << *value;
    }
    // One value is spelled out, because a mistake shared by ExecValue and execArguments would
    // cancel out when the value is read back.
    EXPECT_EQ(launchers::ExecValue("/home/a b/bin/Qvxm5W", "%f"), "\"/home/a b/bin/Qvxm5W\" %f");
    // Refused for a '%' in the first two, then for a control character, for 0x7F and for a byte
    // that is not UTF-8.
    for (const std::string folder :
         {"/x/100%/bin", "/x/%f/bin", "/x/a\x01/bin", "/x/a\x7f/bin", "/x/\xff/bin"})
        EXPECT_FALSE(launchers::ExecValue(folder + "/Qvxm5W", "%f")) << folder;
}

// A folder with a line break, quotes, '$' and backquotes in its name: the written entry has one Exec
// line, which runs the launcher of that folder and nothing else (through GLib's launcher where it is
// installed, as a desktop opens an estimate).
TEST_F(LaunchersTest, AnInstallFolderWithALineBreakAndQuotesGetsAnEntryThatRunsOnlyItsLauncher)
{
    // The file that a touch in the folder's name would make if part of that name were run as a
    // command; it must still be missing at the end.
    const fs::path injected = dir.file("injected");
    // The path of injected brings its own '/' characters, so this names several folders, one
    // inside the other, and install has to make them all.
    const fs::path bin = dir.file("a \"b\" $HOME `touch " + injected.string() + "` 'c' \\z\nExec=touch " +
                                  injected.string() + "\t;x");
    const fs::path launcher = install(QVXM5W_EXECUTABLE, bin);
    writeRecorder(bin / "qvx5");
    writeRecorder(bin / "Qvxm5Spt");
    ASSERT_EQ(launchers::Spawn(launcher.string(), {}, true).exitStatus, 0);
    waitForRecord(record);

    const fs::path data = std::getenv("XDG_DATA_HOME");
    const fs::path entryFile = data / "applications/qvx5.desktop";
    const std::string entry = readAll(entryFile);
    const std::vector<std::string> exec = valuesOf(entry, "Exec");
    // An ASSERT, because front() below needs at least one value. Two would mean that the line
    // break in the folder's name had split the line.
    ASSERT_EQ(exec.size(), 1u) << entry;
    EXPECT_EQ(execArguments(exec.front()), (std::vector<std::string>{launcher.string(), "%f"})) << entry;
    const std::string support = readAll(data / "applications/qvx5-support.desktop");
    ASSERT_EQ(valuesOf(support, "Exec").size(), 1u) << support;
    EXPECT_EQ(execArguments(valuesOf(support, "Exec").front()),
              std::vector<std::string>{(bin / "Qvxm5Spt").string()});

    // The tool is optional: a spawn error means it could not be started, and its checks are left
    // out.
    if (launchers::Spawn("desktop-file-validate", {"--help"}, true).error == 0) {
        EXPECT_EQ(launchers::Spawn("desktop-file-validate", {entryFile.string()}, true).exitStatus, 0);
        EXPECT_EQ(launchers::Spawn("desktop-file-validate",
                                   {(data / "applications/qvx5-support.desktop").string()}, true)
                      .exitStatus,
                  0);
    }
    // The skip ends the test here, so it comes after the checks that need no gio.
    if (launchers::Spawn("gio", {"help"}, true).error != 0)
        GTEST_SKIP() << "gio is not installed";
    const std::string file = dir.file("見積 1.qv1").string();
    // Clears the record of the direct start above, so the next one can only come from the start
    // through the entry.
    fs::remove(record);
    ASSERT_EQ(launchers::Spawn("gio", {"launch", entryFile.string(), file}, true).exitStatus, 0);
    // The record shows the whole chain: the desktop's library reads the Exec line, puts the file
    // in place of %f and starts Qvxm5W, which adds "--" and starts qvx5. It may come after gio has
    // ended, hence the wait.
    EXPECT_EQ(waitForRecord(record), "--\n" + file + "\n");
    EXPECT_FALSE(fs::exists(injected));
}

// A folder whose name no entry can carry gets none, and no default names one; the launcher says why
// and still opens the file.
TEST_F(LaunchersTest, AnInstallFolderNoEntryCanCarryIsRefusedWithAMessage)
{
    // One name for each reason to refuse: a percent sign, a control character and a byte that is
    // not UTF-8.
    for (const std::string name : {"100%", "a\x01", "\xff"}) {
        SCOPED_TRACE(name);
        const fs::path bin = dir.file(name) / "bin";
        const fs::path launcher = install(QVXM5W_EXECUTABLE, bin);
        writeRecorder(bin / "qvx5");
        fs::remove(record);
        const std::string errors = errorsOf(dir.file("errors"), launcher.string(), {"/tmp/a.qv1"});
        // The refusal concerns the registration only: Qvxm5W starts qvx5 first and then looks at
        // folderRefused.
        EXPECT_EQ(waitForRecord(record), "--\n/tmp/a.qv1\n");
        EXPECT_NE(errors.find("Qvxm5W: box: インストール先のフォルダー名に"), std::string::npos) << errors;
        const fs::path data = std::getenv("XDG_DATA_HOME");
        const fs::path config = std::getenv("XDG_CONFIG_HOME");
        EXPECT_FALSE(fs::exists(data / "applications/qvx5.desktop"));
        // A list that was not written reads as empty and passes as well; that is the expected
        // state, as RegisterFileTypes returns before it sets defaults.
        EXPECT_EQ(readAll(config / "mimeapps.list").find("qvx5.desktop"), std::string::npos);
    }
}

// Without an argument Pagevu passes an empty name on, so the last two cases must both open the
// program folder.
TEST_F(LaunchersTest, PagevuOpensAFileBelowTheProgramFolderOrTheFolderItself)
{
    const fs::path launcher = install(PAGEVU_EXECUTABLE, dir.file("prefix/bin"));
    const fs::path program = dir.file("prefix/share/qvx5");
    fs::create_directories(program / "help");
    // Pagevu asks for xdg-open without a '/', so Spawn searches PATH, and a script in the folder
    // put first there is started in its place.
    writeRecorder(dir.file("fakebin/xdg-open"));
    // The old PATH stays behind the added folder, because the recorder itself needs mv.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.file("fakebin").string() + ":" + path).c_str(), 1);

    const std::pair<std::vector<std::string>, fs::path> cases[] = {
        {{"help/ガイド ブック.pdf"}, program / "help/ガイド ブック.pdf"},
        {{}, program},
        {{""}, program},
    };
    for (const auto& [args, expected] : cases) {
        fs::remove(record);
        const launchers::SpawnResult r = launchers::Spawn(launcher.string(), args, true);
        EXPECT_EQ(r.exitStatus, 0);
        // Read without waiting: Pagevu waits for xdg-open, so the record is complete once the
        // launcher has ended.
        EXPECT_EQ(readAll(record), expected.string() + "\n");
    }
    ::setenv("PATH", path.c_str(), 1);
}

// Only documents of the program folder: a name that leads anywhere else opens nothing and is
// reported as not found.
TEST_F(LaunchersTest, PagevuOpensNothingOutsideTheProgramFolder)
{
    const fs::path launcher = install(PAGEVU_EXECUTABLE, dir.file("prefix/bin"));
    const fs::path program = dir.file("prefix/share/qvx5");
    fs::create_directories(program / "help");
    // Both links have names inside the folder and lead out of it, one as the document itself and
    // one as a folder on the way to it.
    fs::create_symlink("/etc/passwd", program / "passwd.pdf");
    fs::create_symlink("/etc", program / "etc");
    writeRecorder(dir.file("fakebin/xdg-open"));
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.file("fakebin").string() + ":" + path).c_str(), 1);

    // The last name is absolute and is refused although it points into the program folder, as
    // DocumentInFolder turns down absolute names before it looks where they lead. In
    // "help/../../qvx5/../x" the path leaves the folder, comes back and leaves again.
    for (const std::string& name :
         {std::string("/etc/passwd"), std::string("../../x"), std::string("help/../../qvx5/../x"),
          std::string(".."), std::string("passwd.pdf"), std::string("etc/passwd"),
          (program / "help").string()}) {
        SCOPED_TRACE(name);
        fs::remove(record);
        const std::string errors = errorsOf(dir.file("errors"), launcher.string(), {name});
        // The old record was removed and Pagevu waits for its opener, so a file here could only
        // mean that xdg-open was started for this name.
        EXPECT_FALSE(fs::exists(record)) << readAll(record);
        EXPECT_NE(errors.find("Pagevu: box: 指定されたファイルが見つかりませんでした。 "), std::string::npos)
            << errors;
    }
    fs::remove(record);
    // A ".." is allowed as long as the path ends inside the folder. The document does not exist,
    // yet it is handed on and no box appears, because the fake opener reports success.
    EXPECT_EQ(errorsOf(dir.file("errors"), launcher.string(), {"help/../qvx5_help.pdf"}), "");
    EXPECT_EQ(readAll(record), (program / "qvx5_help.pdf").string() + "\n");
    ::setenv("PATH", path.c_str(), 1);
}

// The opener gets the path Pagevu checked, every link resolved, never the name again: a link swapped
// in after the check could otherwise lead it out of the program folder.
TEST_F(LaunchersTest, PagevuHandsOnThePathItChecked)
{
    const fs::path launcher = install(PAGEVU_EXECUTABLE, dir.file("prefix/bin"));
    const fs::path program = dir.file("prefix/share/qvx5");
    fs::create_directories(program / "help/ja");
    // The targets are relative to the folder of each link: latest leads to help, and help/current
    // to help/ja.
    fs::create_symlink("help", program / "latest");
    fs::create_symlink("ja", program / "help/current");
    writeRecorder(dir.file("fakebin/xdg-open"));
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.file("fakebin").string() + ":" + path).c_str(), 1);

    // The second name passes through two links. In the third, latest/current resolves to help/ja,
    // and the ".." then leads to its parent, help.
    const std::pair<std::string, fs::path> cases[] = {
        {"latest/guide.pdf", program / "help/guide.pdf"},
        {"latest/current/guide.pdf", program / "help/ja/guide.pdf"},
        {"latest/current/../guide.pdf", program / "help/guide.pdf"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        fs::remove(record);
        const launchers::SpawnResult r = launchers::Spawn(launcher.string(), {name}, true);
        EXPECT_EQ(r.exitStatus, 0);
        // The recorded path has its links resolved while program is used as it stands, so the
        // temporary folder must not itself lie behind a link.
        EXPECT_EQ(readAll(record), expected.string() + "\n");
    }
    ::setenv("PATH", path.c_str(), 1);
}

// Needs no files: weakly_canonical resolves the part of a path that exists and tidies the rest as
// text. In "a/../../x" the first ".." cancels a and the second climbs to /p/share, so the name is
// refused, while "-a.pdf" is a name like others.
TEST(ProgramDocument, ANameStaysInsideTheFolder)
{
    const std::pair<std::string, std::optional<fs::path>> cases[] = {
        {"", fs::path("/p/share/qvx5")},
        {"help/a.pdf", fs::path("/p/share/qvx5/help/a.pdf")},
        {"help/../a.pdf", fs::path("/p/share/qvx5/a.pdf")},
        {"-a.pdf", fs::path("/p/share/qvx5/-a.pdf")},
        {"/etc/passwd", std::nullopt},
        {"../x", std::nullopt},
        {"a/../../x", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(launchers::DocumentInFolder("/p/share/qvx5", name), expected) << name;
}

// Checks the numbers and the texts together, since a launcher passes the code from one function
// straight to the other.
TEST(ShellMessagesTest, SpawnErrorsAndXdgOpenStatusesMapOntoTheTable)
{
    // The last two pairs, no error and an error without a message, must both give -1.
    const std::pair<int, int> spawn[] = {{ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {E2BIG, 3},
                                         {EACCES, 5}, {EPERM, 5},   {ENOMEM, 8},       {ENOEXEC, 11},
                                         {0, -1},     {EIO, -1}};
    for (const auto& [error, code] : spawn)
        EXPECT_EQ(launchers::SpawnErrorCode(error), code) << error;
    const std::pair<int, int> xdg[] = {{0, -1}, {1, -1}, {2, 2}, {3, 31}, {4, 27}};
    for (const auto& [status, code] : xdg)
        EXPECT_EQ(launchers::XdgOpenStatusCode(status), code) << status;
    EXPECT_STREQ(launchers::ShellMessage(2), "指定されたファイルが見つかりませんでした。 ");
    EXPECT_STREQ(launchers::ShellMessage(3), "指定されたパスが、見つかりませんでした。 ");
    // The code the two mapping functions return for "no message" must have no text, or ShowFailure
    // would show a box after a successful start.
    EXPECT_EQ(launchers::ShellMessage(-1), nullptr);
    // The 13 codes that have a text. Each must end with a blank, as the header promises.
    for (int code : {0, 2, 3, 5, 8, 11, 26, 27, 28, 29, 30, 31, 32}) {
        const std::string text = launchers::ShellMessage(code);
        EXPECT_EQ(text.back(), ' ') << code;
    }
}

} // namespace

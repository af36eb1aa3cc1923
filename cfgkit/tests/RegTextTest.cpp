// REGEDIT4 import and export: round trip, escapes, line rules, messages, export questions.
#include "cfgkit/MessageHook.h"
#include "cfgkit/RegEdit.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/Cp932.h"
#include "testsupport/TempDir.h"

#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using platform::RegistryStore;
using platform::RegKey;
using platform::RegRoot;

namespace {

// One message box as the hook received it. The style is the whole flag value, so a test compares
// buttons and icon together.
struct Shown
{
    std::string text;
    std::string caption;
    unsigned style;
};

// Puts a '\r' before each '\n' without looking at what precedes it, so the input must use bare
// "\n": text that already has "\r\n" would come out as "\r\r\n".
std::string crlf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The comma goes in front of each byte but the first, so hexBytes(0, 3) gives "00,01,02" with
// nothing trailing. A caller that breaks the line adds the comma, the backslash and the indent
// itself.
std::string hexBytes(int from, int to) // "xx,xx,...", bytes from..to-1
{
    std::string out;
    for (int b = from; b < to; ++b) {
        // Two digits and the terminating NUL need three characters, which holds for byte values up
        // to 255.
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += (b == from ? "" : ",") + std::string(buf);
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so stored values, messages and answers never
// carry over. The member order matters: the store's path comes from dir and reg is built on the
// store, so each must be declared after what it uses.
struct RegTextTest : ::testing::Test
{
    testsupport::TempDir dir;
    RegistryStore store{dir.path() / "config"};
    CRegEdit reg{store};
    std::vector<Shown> shown;
    // Replies for the coming message boxes, first one first. A test that needs something other
    // than OK must fill this before the call that asks.
    std::deque<int> answers;

    void SetUp() override
    {
        // The hook captures this fixture, so it must not stay installed after the test.
        cfgkit::setMessageHook([this](const std::string& text, const std::string& caption, unsigned style) {
            // The message is recorded before the reply is chosen, so shown lists each box,
            // answered from the queue or not.
            shown.push_back({text, caption, style});
            // Without a queued answer the box is confirmed, so an unexpected question does not
            // stop the export. Tests notice it by checking shown.
            if (answers.empty())
                return framework::IDOK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    // Installs an empty hook, as the old one would point to a destroyed fixture once the test
    // ends.
    void TearDown() override { cfgkit::setMessageHook({}); }

    std::string file(const std::string& name) const { return (dir.path() / name).string(); }

    // Writes UTF-8 text as CP932 bytes, "\n" as CR LF.
    std::string writeReg(const std::string& name, std::string_view utf8)
    {
        const std::string path = file(name);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the caller opens it. Binary mode keeps the runtime from adding a second CR on
        // Windows.
        std::ofstream(path, std::ios::binary) << platform::cp932::fromUtf8(crlf(utf8));
        return path;
    }

    static std::string readBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // The buffer iterators skip no white space, so the result is the exact bytes. A file that
        // cannot be opened gives "" just like an empty one.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string stringValue(RegRoot root, const std::string& path, const std::string& name)
    {
        auto v = store.queryValue(RegKey(root, path), name);
        if (!v || v->type != REG_SZ)
            return "<none>";
        return std::string(v->data.begin(), v->data.end());
    }
};

const std::string kSection = "Software\\Norvane\\Qvx5L\\SYSTEMDATA";

TEST_F(RegTextTest, ImportThenExportRoundTripsByteForByte)
{
    // Backslashes are escaped twice, once for C++ and once for the file: the eight before "srv"
    // are four in the file and two in the stored value. The text must already have the exact
    // layout the export writes, since the test ends with a byte comparison.
    const std::string text = "REGEDIT4\n"
                             "\n"
                             "; 初期設定\n"
                             "[HKEY_CURRENT_USER\\Software\\Norvane\\Qvx5L\\SYSTEMDATA]\n"
                             "\"DEFAULTPATH\"=\"\\\\\\\\srv\\\\share\\\\見積書\"\n"
                             "\"Quote\"=\"say \\\"はい\\\" ｶﾅ\"\n"
                             "\"ColSet\\\\背景\"=\"全角ＡＢＣ①髙\"\n"
                             "\"Init\"=dword:0000000a\n"
                             "\"Data\"=hex:" +
                             hexBytes(0, 22) +
                             ",\\\n"
                             "  " +
                             hexBytes(22, 47) +
                             ",\\\n"
                             "  " +
                             hexBytes(47, 60) +
                             "\n"
                             "\"Empty\"=\"\"\n"
                             "@=\"default value lines are left alone\"\n"
                             "\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Norvane]\n"
                             "\"m\"=dword:ffffffff\n";
    const std::string path = writeReg("in.reg", text);
    EXPECT_EQ(reg.RegTextSet(path), 0);
    EXPECT_TRUE(shown.empty());

    EXPECT_EQ(stringValue(RegRoot::CurrentUser, kSection, "DEFAULTPATH"), "\\\\srv\\share\\見積書");
    EXPECT_EQ(stringValue(RegRoot::CurrentUser, kSection, "Quote"), "say \"はい\" ｶﾅ");
    EXPECT_EQ(stringValue(RegRoot::CurrentUser, kSection, "ColSet\\背景"), "全角ＡＢＣ①髙");
    EXPECT_EQ(stringValue(RegRoot::CurrentUser, kSection, "Empty"), "");
    // The default value line must not turn into a value literally named "@". The export still has
    // to copy that line.
    EXPECT_EQ(stringValue(RegRoot::CurrentUser, kSection, "@"), "<none>");
    int st = -1;
    // The fallback passed is 0, so a failed read cannot be taken for 10 or for 0xFFFFFFFF. The
    // latter shows that all 32 bits survive.
    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, kSection.c_str(), "Init", 0, &st), 10u);
    EXPECT_EQ(reg.GetRegDWord(HKEY_LOCAL_MACHINE, "Software\\Norvane", "m", 0, &st), 0xFFFFFFFFu);
    auto data = store.queryValue(RegKey(RegRoot::CurrentUser, kSection), "Data");
    ASSERT_TRUE(data);
    // The size is asserted first because the loop below indexes all 60 bytes.
    ASSERT_EQ(data->data.size(), 60u);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(data->data[static_cast<std::size_t>(i)], i);

    const std::string out = file("out.reg");
    EXPECT_EQ(reg.RegTextGet(path, out, 0), 0);
    EXPECT_TRUE(shown.empty());
    // This also fixes where binary data wraps. The first line has 11 characters of name and
    // "hex:", 22 bytes of three characters and the backslash, 78 in all; the next has two spaces,
    // 25 bytes and the backslash, again 78.
    EXPECT_EQ(readBytes(out), readBytes(path));
}

// The sections differ in one point each: "Mixed" stands under a root spelled in another case,
// "Early" under no section, and the last one under a root that is not imported. None of them may
// cause a message.
TEST_F(RegTextTest, ImportLineRules)
{
    const std::string path = writeReg("rules.reg", "REGEDIT4\n"
                                                   "\"Early\"=\"before any section\"\n"
                                                   "[HKEY_Current_User\\Software\\A]\n"
                                                   "\"Mixed\"=\"root in mixed case\"\n"
                                                   "[HKEY_CURRENT_USER\\Software\\A]\n"
                                                   "\"Ten\"=dword:0000000a\n"
                                                   "\"None\"=dword:\n"
                                                   "\"Path\"=hex(2):25,00,\\\n"
                                                   "  41,00\n"
                                                   "\"After\"=\"x\"\n"
                                                   "\"\\\\\\\\net\\\\name\"=\"y\"\n"
                                                   "\"EmptyBin\"=hex:\n"
                                                   "[HKEY_CLASSES_ROOT\\.QV1]\n"
                                                   "\"cls\"=\"unavailable root\"\n");
    reg.RegTextSet(path);
    EXPECT_TRUE(shown.empty());
    const RegKey a(RegRoot::CurrentUser, "Software\\A");
    // The comparison covers order and absence too. "Early", "Mixed" and "Path" must be missing,
    // and the second line of "Path" must not disturb "After". The name with escaped backslashes is
    // stored unescaped.
    EXPECT_EQ(store.valueNames(a),
              (std::vector<std::string>{"Ten", "None", "After", "\\\\net\\name", "EmptyBin"}));
    int st = -1;
    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, "Software\\A", "Ten", 7, &st), 10u);
    // The fallback is 7, so 0 proves that "dword:" without digits was stored as zero and not
    // skipped.
    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, "Software\\A", "None", 7, &st), 0u);
    auto empty = store.queryValue(a, "EmptyBin");
    // "hex:" without bytes creates a binary value of length zero, which is different from no
    // value.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->type, REG_BINARY);
    EXPECT_TRUE(empty->data.empty());
}

TEST_F(RegTextTest, MalformedInputGivesMessagesNotCrashes)
{
    // The first line must match exactly: lower case or one trailing space is refused, and so is a
    // file with no first line. The bytes are written as they stand, so they carry their own CR LF.
    const struct
    {
        const char* name;
        std::string_view bytes;
    } badSignatures[] = {{"lower.reg", "regedit4\r\n[HKEY_CURRENT_USER\\X]\r\n\"v\"=\"1\"\r\n"},
                         {"space.reg", "REGEDIT4 \r\n[HKEY_CURRENT_USER\\X]\r\n\"v\"=\"1\"\r\n"},
                         {"empty.reg", ""}};
    for (const auto& bad : badSignatures) {
        // Cleared on each round, so that the count of one below belongs to this file alone.
        shown.clear();
        std::ofstream(file(bad.name), std::ios::binary) << bad.bytes;
        reg.RegTextSet(file(bad.name));
        ASSERT_EQ(shown.size(), 1u) << bad.name;
        EXPECT_EQ(shown[0].text, "ﾚｼﾞｽﾄﾘーﾌｧｲﾙのが不正です。");
        EXPECT_EQ(shown[0].caption, "ﾚｼﾞｽﾄﾘの登録");
        EXPECT_EQ(shown[0].style, framework::MB_OK | framework::MB_ICONERROR);
    }
    // Two of the refused files contain this section. Its absence shows that nothing after a bad
    // first line is imported.
    EXPECT_FALSE(store.keyExists(RegKey(RegRoot::CurrentUser, "X")));

    shown.clear();
    // A file that does not exist gets its own message with the full path, not the one for a bad
    // first line.
    reg.RegTextSet(file("missing.reg"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "ﾚｼﾞｽﾄﾘﾌｧｲﾙ[" + file("missing.reg") + "]が見つかりませんでした処理を中止します。");

    // Lines that are cut short, and a binary value whose file ends inside it.
    shown.clear();
    // The backslash at the very end promises a continuation that never comes, and there is no
    // final line break either.
    const std::string path =
        writeReg("cut.reg", "REGEDIT4\n[\n[]\n[\\]\n[HKEY_CURRENT_USER\\\n"
                            "[HKEY_CURRENT_USER\\Cut]\n\"\n\"abc\n\"a\"\n\"b\"=\n\"c\"=\"\n"
                            "\"d\"=dword:zz\n\"e\"=hex:zz,1\n\"f\"=hex:01,02,\\");
    reg.RegTextSet(path);
    EXPECT_TRUE(shown.empty());
    const RegKey cut(RegRoot::CurrentUser, "Cut");
    // "a" has no '=' and "b" nothing after it, so both are dropped. "c" has only an opening quote
    // after the '=' and is still stored.
    EXPECT_EQ(store.valueNames(cut), (std::vector<std::string>{"c", "d", "e", "f"}));
    // A byte without hex digits counts as 0 and a single digit is enough, so "zz,1" gives the
    // bytes 0 and 1.
    EXPECT_EQ(store.queryValue(cut, "e")->data, (std::vector<std::uint8_t>{0, 1}));
    // The bytes read before the end of the file are kept, and the comma before the backslash adds
    // no third byte.
    EXPECT_EQ(store.queryValue(cut, "f")->data, (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(RegTextTest, ImportDropsAWholeCharacterForAMissingQuoteOrBracket)
{
    // The last character of a string without its closing quote and of a section line without its ']'
    // stands for the missing character: a whole character goes, never half of one.
    const std::string path = writeReg("cut.reg", "REGEDIT4\n"
                                                 "[HKEY_CURRENT_USER\\Software\\T]\n"
                                                 "\"v\"=\"ｱｲ\n"
                                                 "[HKEY_CURRENT_USER\\Software\\キー\n"
                                                 "\"w\"=\"1\"\n");
    reg.RegTextSet(path);
    EXPECT_TRUE(shown.empty());
    // Half-width kana take one byte each in CP932, so here the character dropped is a single byte.
    EXPECT_EQ(stringValue(RegRoot::CurrentUser, "Software\\T", "v"), "ｱ");
    // Full-width kana take two bytes each: of the four in "キー" two must go. Removing only one
    // would leave half a character in the key name.
    EXPECT_EQ(store.subKeyNames(RegKey(RegRoot::CurrentUser, "Software")),
              (std::vector<std::string>{"T", "キ"}));
    // The shortened key is also the one that receives the values following it.
    EXPECT_EQ(stringValue(RegRoot::CurrentUser, "Software\\キ", "w"), "1");
}

TEST_F(RegTextTest, ASectionLineIsNeverPartOfAValue)
{
    // A value line ending in a backslash continues on the next line - unless that line opens a
    // section. Import and export must agree, or the export writes one key's values under the next.
    const std::string templ = writeReg("templ.reg", "REGEDIT4\n"
                                                    "[HKEY_CURRENT_USER\\A]\n"
                                                    "\"v\"=dword:00000001\n"
                                                    "\"x\"=hex(2):41,\\\n"
                                                    "[HKEY_CURRENT_USER\\B]\n"
                                                    "\"v\"=dword:00000002\n"
                                                    "\"h\"=hex:01,\\\n"
                                                    "[HKEY_CURRENT_USER\\C]\n"
                                                    "\"v\"=dword:00000003\n");
    // Each section has a "v" with a number of its own. If a section line were swallowed by the
    // value before it, the next "v" would overwrite the previous key's, and A would read 2 instead
    // of 1.
    reg.RegTextSet(templ);
    EXPECT_TRUE(shown.empty());
    int st = -1;
    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, "A", "v", 0, &st), 1u);
    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, "B", "v", 0, &st), 2u);
    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, "C", "v", 0, &st), 3u);
    // The byte before the comma and backslash is kept and nothing is added for the missing line.
    EXPECT_EQ(store.queryValue(RegKey(RegRoot::CurrentUser, "B"), "h")->data, (std::vector<std::uint8_t>{1}));

    const std::string out = file("out.reg");
    reg.RegTextGet(templ, out, 0);
    // The two cut values come out differently. "x" is of a kind the export copies as text, so its
    // dangling comma and backslash stay. "h" is written anew from the store, so its line ends
    // cleanly after 01.
    EXPECT_EQ(readBytes(out), crlf("REGEDIT4\n"
                                   "[HKEY_CURRENT_USER\\A]\n"
                                   "\"v\"=dword:00000001\n"
                                   "\"x\"=hex(2):41,\\\n"
                                   "[HKEY_CURRENT_USER\\B]\n"
                                   "\"v\"=dword:00000002\n"
                                   "\"h\"=hex:01\n"
                                   "[HKEY_CURRENT_USER\\C]\n"
                                   "\"v\"=dword:00000003\n"));

    // Lines that do continue a value are its own on both sides, whatever they look like.
    const std::string swallowed = writeReg("swallowed.reg", "REGEDIT4\n"
                                                            "[HKEY_CURRENT_USER\\D]\n"
                                                            "\"x\"=hex(2):41,\\\n"
                                                            "\"y\"=\"part of x\"\n"
                                                            "\"z\"=\"own line\"\n");
    reg.RegTextSet(swallowed);
    // "y" looks like a value but continues "x", because the line before it ends in a backslash. As
    // "x" is not imported, "y" goes with it, and "z" is the first line read on its own.
    EXPECT_EQ(store.valueNames(RegKey(RegRoot::CurrentUser, "D")), (std::vector<std::string>{"z"}));
}

TEST_F(RegTextTest, ExportReadsTheKeyTheImportWroteEvenWithANulInItsName)
{
    // Found by fuzz_regedit: export read numbers and binary values through a C string of the key path,
    // so a NUL in a section line made it write another key's value (here Software\A's) instead.
    const std::string text =
        std::string("REGEDIT4\r\n"
                    "[HKEY_CURRENT_USER\\Software\\A]\r\n"
                    "\"v\"=dword:00000001\r\n"
                    "[HKEY_CURRENT_USER\\Software\\A") +
        std::string(1, '\0') + "B]\r\n\"v\"=dword:0000000b\r\n\"h\"=hex:0b\r\n" +
        // and names holding a NUL keep it (once cut by a %s of the line's start)
        std::string("\"s\0\"=\"text\"\r\n\"n\0\"=dword:00000002\r\n\"b\0\"=hex:0c\r\n", 47);
    const std::string path = file("nul.reg");
    // Written directly because the text already holds CR LF, and writeReg would add a second CR to
    // each line.
    std::ofstream(path, std::ios::binary) << text;
    reg.RegTextSet(path);
    const std::string out = file("out.reg");
    reg.RegTextGet(path, out, 0);
    // Both sections have a "v", 1 and 0x0b, and only the second has an "h". A path cut at the NUL
    // would therefore show as a wrong number and a wrong or missing binary line.
    EXPECT_EQ(readBytes(out), text);
}

TEST_F(RegTextTest, TheCharacterAfterANameIsSkippedWhole)
{
    // Found by fuzz_regedit: the value began two bytes after the name's closing quote, so a
    // double-byte character in place of the '=' left half of itself in front of the value; import
    // ignored the line, but its export (the half character written as '?') imported as a string.
    const std::string path = writeReg("wide.reg", "REGEDIT4\n"
                                                  "[HKEY_CURRENT_USER\\W]\n"
                                                  "\"s\"＝\"全角\"\n"
                                                  "\"n\"＝dword:00000005\n");
    // The wide '=' takes two bytes in CP932. The values below are right only if both are skipped,
    // for strings and for numbers alike.
    reg.RegTextSet(path);
    EXPECT_EQ(stringValue(RegRoot::CurrentUser, "W", "s"), "全角");
    int st = -1;
    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, "W", "n", 0, &st), 5u);
    const std::string out = file("out.reg");
    reg.RegTextGet(path, out, 0);
    // The export keeps the character it found after the name and does not replace it with a plain
    // '='.
    EXPECT_EQ(readBytes(out), readBytes(path));
}

TEST_F(RegTextTest, ExportWritesWhatTheStoreHoldsAndKeepsOtherValuesWhole)
{
    // The store is filled directly and the template is never imported. Their contents differ, so
    // each exported line shows whether it came from the store or from the template.
    ASSERT_TRUE(store.setString(RegKey(RegRoot::CurrentUser, "Software\\A"), "Held", "C:\\data \"x\""));
    ASSERT_TRUE(
        store.setDword(RegKey(RegRoot::CurrentUser, "Software\\A"), "Bin", 3)); // a number, not binary
    const std::string templ = writeReg("templ.reg", "REGEDIT4\n"
                                                    "\"Early\"=\"kept\"\n"
                                                    "[HKEY_CURRENT_USER\\Software\\A]\n"
                                                    "\"Held\"=\"template text\"\n"
                                                    "\"Str\"=\"template text\"\n"
                                                    "\"Num\"=dword:00000001\n"
                                                    "\"Bin\"=hex:01,02,\\\n"
                                                    "  03\n"
                                                    "\"NoBin\"=hex:01,\\\n"
                                                    "  02\n"
                                                    "\"Path\"=hex(2):25,00,\\\n"
                                                    "  41,00\n"
                                                    "[HKEY_Bad\\X]\n"
                                                    "\"Held\"=\"under an unknown root\"\n");
    const std::string out = file("out.reg");
    reg.RegTextGet(templ, out, 0);
    EXPECT_TRUE(shown.empty());
    // Under a known key the store decides: "Held" is escaped again, a missing string becomes ""
    // and a missing number 0. Binary lines whose value is missing or not binary are left out with
    // their continuation lines. Lines before the first section, under an unknown root or of
    // another kind are copied unchanged.
    const std::string expected = "REGEDIT4\n"
                                 "\"Early\"=\"kept\"\n"
                                 "[HKEY_CURRENT_USER\\Software\\A]\n"
                                 "\"Held\"=\"C:\\\\data \\\"x\\\"\"\n"
                                 "\"Str\"=\"\"\n"
                                 "\"Num\"=dword:00000000\n"
                                 "\"Path\"=hex(2):25,00,\\\n"
                                 "  41,00\n"
                                 "[HKEY_Bad\\X]\n"
                                 "\"Held\"=\"under an unknown root\"\n";
    EXPECT_EQ(readBytes(out), crlf(expected));
}

TEST_F(RegTextTest, ExportAsksAsTheFlagsSay)
{
    // Nothing is imported in this test, so the template's 1 comes out as 0, written with eight
    // digits.
    const std::string templ =
        writeReg("t.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\A]\n\"v\"=dword:1\n");
    const std::string existing = writeReg("existing.reg", "old");
    const std::string fresh = file("fresh.reg");
    const std::string exported = crlf("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\A]\n\"v\"=dword:00000000\n");
    const unsigned question = framework::MB_OKCANCEL | framework::MB_ICONQUESTION;

    // The flag is a pair of bits: 1 asks before creating a file, 2 before overwriting one, and 3
    // does both.
    reg.RegTextGet(templ, existing, 1); // only new files are asked about
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(readBytes(existing), exported);

    reg.RegTextGet(templ, fresh, 2); // only existing files are asked about
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(readBytes(fresh), exported);

    // The call with flag 1 replaced this file, so its old content is put back to make a cancelled
    // overwrite visible.
    writeReg("existing.reg", "old");
    // The answer must be queued, since the hook would otherwise reply OK and the export would go
    // on.
    answers = {framework::IDCANCEL};
    reg.RegTextGet(templ, existing, 3);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "環境保存ﾌｧｲﾙ[" + existing + "]を上書します。");
    EXPECT_EQ(shown[0].caption, "ﾚｼﾞｽﾄﾘの保存");
    EXPECT_EQ(shown[0].style, question);
    EXPECT_EQ(readBytes(existing), crlf("old"));

    shown.clear();
    answers = {framework::IDCANCEL};
    reg.RegTextGet(templ, file("new2.reg"), 3);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "環境保存ﾌｧｲﾙ[" + file("new2.reg") + "]を新規作成します。");
    // Cancelling leaves no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(file("new2.reg")));

    shown.clear();
    const std::string badTemplate = writeReg("bad.reg", "REGEDIT 4\n");
    reg.RegTextGet(badTemplate, fresh, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "ﾚｼﾞｽﾄﾘーﾌｧｲﾙのが不正です。");
    // This file held the export made with flag 2, so a refused template still empties an earlier
    // output.
    EXPECT_EQ(readBytes(fresh), ""); // the output is created empty
}

} // namespace

// The first-run profile file shipped in res/ must hold exactly the defaults of the settings load.
#include "cfgkit/MessageHook.h"
#include "cfgkit/RegEdit.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/secret/SecretStore.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "res/Resources.h"
#include "settings/ColorTable.h"
#include "settings/SystemSettings.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Puts a backslash before each backslash and quote, as a quoted REGEDIT4 string needs. It must run
// on UTF-8, before the conversion to CP932: there the second byte of a character such as 表 is
// itself 0x5C and would be escaped too.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// The REGEDIT4 text (CP932, CR LF) of every value the settings save and the colour save write from
// the defaults, the folder settings left empty so that the load's folder rule applies.
std::string defaultsAsRegText(const testsupport::TempDir& dir)
{
    platform::RegistryStore store(dir.file("gen-reg"));
    platform::Profile profile(store, "Norvane", "Qvx5L");
    platform::SecretStore secrets(dir.file("gen.key"));
    settings::SystemSettings settings(secrets);
    settings.LoadSystemSettings(profile, dir.file("gen-home"));
    // The load has just filled these folders with paths under the temporary home. Saved as they
    // are, they would differ from run to run and the text could never match the shipped file.
    settings.Modify([](settings::SysSetData& s, settings::ProgramWideSettings& g) {
        s.DefaultPath.clear();
        s.DefaultMatPath.clear();
        g.CsvCnvFolder.clear();
    });
    // Without the flag the save skips the flagged groups, and their defaults would be missing from
    // the text.
    settings.RaiseChangeFlag();
    settings.SaveSystemSettings(profile);
    settings::ColorTable().SaveColorSettings(profile);

    const platform::RegKey section = profile.sectionKey("SYSTEMDATA");
    std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + section.path + "]\r\n";
    for (const std::string& name : store.valueNames(section)) {
        // The save writes this value as well, but the text leaves it out.
        if (name == "Qvxm4WCfgkit")
            continue;
        // The name was just listed from the same store, so the query is dereferenced without a
        // check.
        const platform::RegValue v = *store.queryValue(section, name);
        text += "\"" + escaped(name) + "\"=";
        // The cast to unsigned prints a negative number as its 32-bit pattern: -1 becomes
        // dword:ffffffff.
        if (v.type == platform::kRegDword)
            text += platform::Format("dword:%08x",
                                     static_cast<unsigned>(profile.GetProfileInt("SYSTEMDATA", name, 0)));
        else
            text += "\"" + escaped(std::string(v.data.begin(), v.data.end())) + "\"";
        text += "\r\n";
    }
    text += "\r\n";
    return platform::cp932::fromUtf8(text);
}

} // namespace

// Regenerate res/KrelInit.Reg after a default changed:
//   QVX_WRITE_KRELINIT=res/KrelInit.Reg app_core_tests --gtest_also_run_disabled_tests
//     --gtest_filter='*WriteKrelInit*'
TEST(KrelInit, DISABLED_WriteKrelInit)
{
    const char* out = std::getenv("QVX_WRITE_KRELINIT");
    // Stops before the stream is opened, since there is no file name to write to.
    ASSERT_NE(out, nullptr);
    testsupport::TempDir dir;
    std::ofstream(out, std::ios::binary) << defaultsAsRegText(dir);
}

TEST(KrelInit, ShippedFileHoldsTheLoadDefaults)
{
    testsupport::TempDir dir;
    const std::string_view shipped = res::embeddedFile("KrelInit.Reg");
    EXPECT_TRUE(shipped == defaultsAsRegText(dir)) << "res/KrelInit.Reg is stale; regenerate it (see above)";

    // Imported the way the first run imports it, it loads exactly like an empty profile.
    const auto file = dir.file("KrelInit.Reg");
    // Binary mode keeps the CR LF pairs and CP932 bytes as they are.
    std::ofstream(file, std::ios::binary) << shipped;
    std::vector<std::string> messages;
    // Collects what the import would show and answers OK. The hook refers to the local vector, so
    // it is taken out again right after the import.
    cfgkit::setMessageHook([&](const std::string& text, const std::string&, unsigned) {
        messages.push_back(text);
        return framework::IDOK;
    });
    platform::RegistryStore seeded(dir.file("seeded"));
    CRegEdit(seeded).RegTextSet(file.string());
    cfgkit::setMessageHook({});
    EXPECT_TRUE(messages.empty());

    platform::RegistryStore empty(dir.file("empty"));
    platform::Profile seededProfile(seeded, "Norvane", "Qvx5L");
    platform::Profile emptyProfile(empty, "Norvane", "Qvx5L");
    // Guards the comparisons below: an import that stored nothing would also load as the defaults
    // and pass them.
    EXPECT_GT(seeded.valueNames(seededProfile.sectionKey("SYSTEMDATA")).size(), 400u);
    platform::SecretStore secrets(dir.file("k"));
    settings::SystemSettings fromFile(secrets), fromNothing(secrets);
    // Both loads get the same home, because the empty folder settings are filled from it.
    fromFile.LoadSystemSettings(seededProfile, dir.file("home"));
    fromNothing.LoadSystemSettings(emptyProfile, dir.file("home"));
    EXPECT_EQ(fromFile.Sys(), fromNothing.Sys());
    EXPECT_EQ(fromFile.Globals(), fromNothing.Globals());
    settings::ColorTable colorsFromFile;
    colorsFromFile.SetColor("ﾒｲﾝｳｲﾝﾄﾞｳ", "ﾊﾞｯｸ", 0); // must come back from the file
    colorsFromFile.LoadColorSettings(seededProfile);
    settings::ColorTable defaults;
    for (std::size_t i = 0; i < defaults.Items().size(); ++i)
        EXPECT_EQ(colorsFromFile.Items()[i].value, defaults.Items()[i].value) << defaults.Items()[i].name;
}

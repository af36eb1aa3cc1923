// The recent-file list in the profile.
#include "settings/RecentFileList.h"

#include "platform/registry/RegistryStore.h"
#include "settings/HelperFunctions.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(RecentFileList, AddsPurgesAndRoundTripsThroughTheProfile)
{
    testsupport::TempDir dir;
    platform::RegistryStore store(dir.file("reg"));
    platform::Profile profile(store, "Norvane", "Qvx5L");
    // Decides by the file kind, so "/d/m1.QM2" and "/d/m2.qm2" both count as masters.
    const auto isMaster = [](const std::string& p) {
        return settings::GetEstFileType(p) == framework::FileKind::Master;
    };

    // Room for four. After four adds the list is b, m2, m1, a; adding a.QV1 again moves it to the
    // front instead of pushing an entry out.
    settings::RecentFileList list(4);
    for (const char* p : {"/d/a.QV1", "/d/m1.QM2", "/d/m2.qm2", "/d/b.QV1", "/d/a.QV1"})
        list.Add(p);
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"/d/a.QV1", "/d/b.QV1", "/d/m2.qm2", "/d/m1.QM2"}));

    // Two masters in a row go, and so does the entry of the given file.
    EXPECT_TRUE(list.Purge("/d/x/../b.QV1", isMaster));
    EXPECT_EQ(list.entries(), std::vector<std::string>{"/d/a.QV1"});

    list.Add("/d/c.QV1");
    list.WriteList(profile);
    settings::RecentFileList other(4);
    other.ReadList(profile);
    EXPECT_EQ(other.entries(), (std::vector<std::string>{"/d/c.QV1", "/d/a.QV1"}));
    // Two entries were written, so no third value exists.
    EXPECT_EQ(profile.GetProfileString(settings::RecentFileList::kSection, "File3", "none"), "none");

    // A maximum of 0 turns the list off, and an add leaves it empty.
    settings::RecentFileList off(0);
    off.Add("/d/a.QV1");
    EXPECT_TRUE(off.entries().empty());
}

} // namespace

// The copy buffer: a consistent, writable copy of the source with a flag file naming it; a failed
// copy leaves the previous buffer and flag file as they were.
#include "data/CopyBuffer.h"

#include "platform/db/Database.h"
#include "settings/HelperFunctions.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using estdata::CopyBuffer;

namespace {

// Reads the name of the first line under node 1 to tell which source the buffer holds. It opens
// the file read-only, so looking does not alter the buffer, and a missing row gives an empty text
// that fails the comparison.
std::string firstLineName(const std::string& path)
{
    auto db = platform::db::Database::open(path, platform::db::OpenMode::ReadOnly);
    auto value = db->queryValue("SELECT Name1 FROM EstItem WHERE Order1 = 0 AND UpperID = 1");
    return value ? value->toText() : std::string();
}

} // namespace

// Checks the length prefix at each point where its form changes, then reads the strings back.
TEST(CopyBufferTest, FlagFileStringsUseTheArchiveLengthPrefix)
{
    struct Case
    {
        std::size_t length;
        std::string prefix;
    };
    // Up to 254 the length is one byte. From 255 a byte FF leads to two bytes, low byte first, and
    // from 0xFFFE three bytes FF lead to four. The prefixes with zero bytes need an explicit size,
    // or the text would end at the first zero.
    const Case cases[] = {
        {0, std::string(1, '\0')},
        {254, std::string(1, '\xFE')},
        {255, std::string("\xFF\xFF\x00", 3)},
        {0xFFFD, std::string("\xFF\xFD\xFF", 3)},
        {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string path(c.length, 'p');
        const std::string bytes = CopyBuffer::EncodeFlagFile(path, "12");
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix);
        // The 3 is the key: one length byte and the two characters of "12".
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length + 3);
        const auto decoded = CopyBuffer::DecodeFlagFile(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->first, path);
        EXPECT_EQ(decoded->second, "12");
        // The key's length byte still promises two characters while one is left, so decoding has
        // to refuse rather than return a shortened key.
        EXPECT_FALSE(CopyBuffer::DecodeFlagFile(bytes.substr(0, bytes.size() - 1))); // ends inside the key
    }
}

TEST(CopyBufferTest, CopiesReplaceTheBufferAndAFailedCopyKeepsThePreviousOne)
{
    testsupport::UnprivilegedRun user; // root may write the copy of a read-only file
    // As root the work is handed to runChild and this run ends here, because the read-only source
    // below would not restrict root.
    if (user.asRoot())
        return user.runChild();
    testsupport::TempDir dir;
    FakeRecordsetHost host(dir.path());
    const std::filesystem::path work = dir.file("work");
    CopyBuffer buffer(host, work);

    std::string source;
    // Before the first copy the answer is 0 with an empty source, and the file kind is unknown.
    EXPECT_EQ(buffer.ReadCopyBufferSource(&source), 0); // nothing copied yet
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(settings::GetEstFileType(buffer.BufferPath().string(), &CopyBuffer::ReadSourceOf),
              std::nullopt);

    const std::string master = dir.file("master.QM2").string();
    const std::string estimate = dir.file("estimate.QV1").string();
    testsupport::BuildEstimate(master, "L first q=1 p=1\n");
    testsupport::BuildEstimate(estimate, "L second q=1 p=1\n");
    // With a read-only source, a copy that took over its permissions could not be edited or
    // replaced in the usual way.
    std::filesystem::permissions(master,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);

    const std::string path = buffer.WriteCopyBufferById(master, 42);
    ASSERT_EQ(path, buffer.BufferPath().string());
    EXPECT_TRUE((std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write) !=
                std::filesystem::perms::none);
    EXPECT_EQ(firstLineName(path), "first");
    EXPECT_EQ(buffer.ReadCopyBufferSource(&source), 1);
    EXPECT_EQ(source, master);
    // The kind comes from the source recorded for the buffer, here a .QM2 file, and not from the
    // buffer's own name.
    EXPECT_EQ(settings::GetEstFileType(path, &CopyBuffer::ReadSourceOf), framework::FileKind::Master);
    platform::db::Database::open(path)->execute("UPDATE EstItem SET Name1 = 'writable'"); // opens for writing

    // The second copy goes to the same path and must replace the data, including the edit made
    // just above.
    EXPECT_EQ(buffer.WriteCopyBuffer(estimate, "_Tree"), path);
    EXPECT_EQ(firstLineName(path), "second");
    EXPECT_EQ(settings::GetEstFileType(path, &CopyBuffer::ReadSourceOf), framework::FileKind::Estimate);

    // A failed copy: message, no path, the previous buffer and its flag file untouched.
    EXPECT_EQ(buffer.WriteCopyBuffer(dir.file("missing.QM2").string(), "1"), "");
    // A count of one also shows that the two successful copies displayed no message. It is an
    // ASSERT because the next lines read the first element.
    ASSERT_EQ(host.m_messages.size(), 1u);
    EXPECT_EQ(host.m_messages[0].text, CopyBuffer::kCopyFailed);
    EXPECT_EQ(host.m_messages[0].flags, framework::MB_ICONERROR);
    EXPECT_EQ(firstLineName(path), "second");
    EXPECT_EQ(buffer.ReadCopyBufferSource(&source), 1);
    EXPECT_EQ(source, estimate);
    // The two entries are the buffer and its flag file, so a temporary file from the failed copy
    // would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work), std::filesystem::directory_iterator()),
              2)
        << "no staged files left behind";
}

TEST(CopyBufferTest, TheBufferNamesItsOwnSourceWhateverTheFlagFileSays)
{
    // A kill between putting the new buffer in place and replacing the flag file left the new data
    // with the old flag file, so a paste took the lines as coming from the wrong file.
    testsupport::TempDir dir;
    FakeRecordsetHost host(dir.path());
    CopyBuffer buffer(host, dir.file("work"));
    const std::string master = dir.file("master.QM2").string();
    const std::string estimate = dir.file("estimate.QV1").string();
    testsupport::BuildEstimate(master, "L first q=1 p=1\n");
    testsupport::BuildEstimate(estimate, "L second q=1 p=1\n");

    ASSERT_FALSE(buffer.WriteCopyBufferById(master, 42).empty());
    std::ifstream oldFlag(buffer.FlagPath(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string oldFlagBytes((std::istreambuf_iterator<char>(oldFlag)),
                                   std::istreambuf_iterator<char>());
    const std::string path = buffer.WriteCopyBuffer(estimate, "_Tree");
    ASSERT_FALSE(path.empty());
    // Puts the first copy's flag file back beside the second copy's data, the state an
    // interruption between the two steps leaves. The temporary stream closes at the end of the
    // statement, so the bytes are written before the source is read.
    std::ofstream(buffer.FlagPath(), std::ios::binary | std::ios::trunc) << oldFlagBytes;

    std::string source;
    EXPECT_EQ(buffer.ReadCopyBufferSource(&source), 1);
    // The flag file names the master at this point, so the right answer can come only from the
    // buffer itself.
    EXPECT_EQ(source, estimate);
    EXPECT_EQ(settings::GetEstFileType(path, &CopyBuffer::ReadSourceOf), framework::FileKind::Estimate);
    EXPECT_EQ(firstLineName(path), "second");

    // Without the flag file too.
    std::filesystem::remove(buffer.FlagPath());
    EXPECT_EQ(buffer.ReadCopyBufferSource(&source), 1);
    EXPECT_EQ(source, estimate);
}

TEST(CopyBufferTest, ABufferMadeBeforeItNamedItsSourceReadsTheFlagFile)
{
    testsupport::TempDir dir;
    FakeRecordsetHost host(dir.path());
    CopyBuffer buffer(host, dir.file("work"));
    // The folder is made by hand because no copy is written through the buffer here.
    std::filesystem::create_directories(dir.file("work"));
    // Building the estimate straight at the buffer's path gives a file with no source recorded in
    // it, which is what makes the reader turn to the flag file.
    testsupport::BuildEstimate(buffer.BufferPath().string(), "L old q=1 p=1\n");
    std::ofstream(buffer.FlagPath(), std::ios::binary) << CopyBuffer::EncodeFlagFile("/old/master.QM2", "7");

    std::string source;
    EXPECT_EQ(buffer.ReadCopyBufferSource(&source), 1);
    EXPECT_EQ(source, "/old/master.QM2");
    // The kind follows from the extension of the path stored in the flag file.
    EXPECT_EQ(settings::GetEstFileType(buffer.BufferPath().string(), &CopyBuffer::ReadSourceOf),
              framework::FileKind::Master);
}

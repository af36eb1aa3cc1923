// Shared pieces of the print tests: a record-set host that records its messages, a data folder with
// the shipped FormMst.mdb, estimates built from text, and the input of a job on them.
#pragma once

#include "data/SeedFiles.h"
#include "print/model/FormDatabase.h"
#include "print/model/PageComposer.h"
#include "print/model/RecordingCanvas.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace printtest {

using Host = FakeRecordsetHost;

// Copies the shipped FormMst.mdb (made from its seed once per test process) into folder.
inline void InstallFormDatabase(const std::filesystem::path& folder)
{
    static testsupport::TempDir master("qvx-formmst");
    static const std::filesystem::path made = [] {
        const auto path = master.path() / print::kFormDatabaseName;
        estdata::CreateFromSeed(path, print::kFormDatabaseSeed);
        return path;
    }();
    std::filesystem::copy_file(made, folder / print::kFormDatabaseName,
                               std::filesystem::copy_options::overwrite_existing);
}

// Settings of the test estimates: B5 landscape on the standard group, captions set, page numbers on.
inline settings::SysSetData TestSettings()
{
    settings::SysSetData s;
    s.Est.Caption = {"No.", "名　称", "摘　要", "数量", "単位", "単　価", "金　額", "備　考"};
    settings::PrtParamData& p = s.Est.PrintParam;
    p.PrtType = 1;
    p.PrtPageNo = 1;
    p.PageNo = 1;
    p.PrintCnt = 1;
    p.StPage = 1;
    p.EdPage = 32767;
    p.Discount = "0";
    p.HyosiMode = 0;
    return s;
}

class PrintFixture : public ::testing::Test
{
protected:
    PrintFixture() : m_host(m_dir.path()) { InstallFormDatabase(m_dir.path()); }

    testsupport::BuiltEstimate build(std::string_view text,
                                     const settings::SysSetData& settings = TestSettings())
    {
        return testsupport::BuildEstimate(m_dir.path() / "test.QV1", text, settings.Est);
    }

    print::JobInput input(const testsupport::BuiltEstimate& built,
                          const settings::SysSetData& settings = TestSettings(),
                          print::RunMode mode = print::RunMode::Paper())
    {
        print::JobInput in;
        in.estimatePath = built.path;
        in.formDatabasePath = (m_dir.path() / print::kFormDatabaseName).string();
        in.settings = settings;
        in.settings.Est.WorkPath = built.path;
        print::PrintSelection::Options options;
        in.selection = print::PrintSelection::FromFile(m_host, built.path, options);
        in.selection.markAll(true);
        in.mode = mode;
        return in;
    }

    testsupport::TempDir m_dir;
    Host m_host;
};

// Collects the pages a job outputs.
struct CollectSink : print::PageSink
{
    void outputPage(const print::ComposedPage& page) override { pages.push_back(page); }
    std::vector<print::ComposedPage> pages;
};

// The texts of a page's lines, one string per line "Name1|Type1|Kingaku1" for compact expectations.
inline std::string LineSummary(const PrtListData& l)
{
    return l.m_Kigou + "|" + l.m_Name1 + "|" + l.m_Type1 + "|" + l.m_Kingaku1.format();
}

} // namespace printtest

// The estimates of the export benchmarks and of the export probe: a folder with the estimate file,
// FormMst.mdb and Cnvfrm.mdb as the program keeps them, and the export request of the output dialog
// with every work type selected.
#pragma once

#include "cover/model/bench/BenchCover.h"
#include "data/SeedFiles.h"
#include "export/model/CnvgrpSet.h"
#include "export/model/ExportRun.h"
#include "print/model/FormDatabase.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace exportbench {

// large: the estimate of the engine benchmarks (about 20,000 lines in 17 work types, 8 levels);
// building: a building estimate's shape (2,000 work types, about 20,000 lines) with a cover of 120
// items; building100k: the same five times over (10,000 work types, about 100,000 lines).
enum class Shape { Large, Building, Building100k };

inline Shape ShapeNamed(const std::string& name)
{
    if (name == "large")
        return Shape::Large;
    if (name == "building")
        return Shape::Building;
    if (name == "building100k")
        return Shape::Building100k;
    throw std::invalid_argument("unknown estimate shape " + name + " (large, building, building100k)");
}

class EstimateFolder
{
public:
    // The estimate of a folder that MakeEstimate filled (or fills now when `make` is true).
    EstimateFolder(std::filesystem::path folder, Shape shape, bool make)
        : m_folder(std::move(folder)), m_host(m_folder)
    {
        m_path = (m_folder / "bench.QV1").string();
        if (make) {
            estdata::CreateFromSeed(m_folder / print::kFormDatabaseName, print::kFormDatabaseSeed);
            estdata::CreateFromSeed(m_folder / estexport::kItemGroupDatabaseName,
                                    estexport::kItemGroupDatabaseSeed);
            testsupport::BuildEstimate(m_path,
                                       shape == Shape::Large      ? testsupport::LargeEstimateText()
                                       : shape == Shape::Building ? testsupport::BuildingEstimateText()
                                                                  : testsupport::BuildingEstimateText(40),
                                       m_settings.Est);
            if (shape != Shape::Large)
                coverbench::MakeBenchCover(m_host, m_host, formDatabase(), m_path);
        }
        m_settings.Est.WorkPath = m_path;
        settings::PrtParamData& p = m_settings.Est.PrintParam;
        p.PrtType = 1;
        p.PrtPageNo = 1;
        p.PageNo = 1;
        p.PrintCnt = 1;
        p.EdPage = 32767;
        p.PrtTax = 1;
        m_settings.Est.Caption = {"No.", "名称", "摘要", "数量", "単位", "単価", "金額", "備考"};
    }

    std::string formDatabase() const { return (m_folder / print::kFormDatabaseName).string(); }

    // The request of the output dialog for `kind` into `target`, every work type selected.
    estexport::ExportRequest request(estexport::ExportKind kind, const std::filesystem::path& target)
    {
        estexport::ExportRequest r;
        r.kind = kind;
        r.target = target;
        r.job.estimatePath = m_path;
        r.job.formDatabasePath = formDatabase();
        r.job.settings = m_settings;
        print::PrintSelection::Options options;
        options.skipCovers = kind == estexport::ExportKind::Csv;
        r.job.selection = print::PrintSelection::FromFile(m_host, m_path, options);
        r.job.selection.markAll(true);
        r.substitutions.emplace();
        return r;
    }

    print::JobInput job(print::RunMode mode)
    {
        print::JobInput in;
        in.estimatePath = m_path;
        in.formDatabasePath = formDatabase();
        in.settings = m_settings;
        in.selection = print::PrintSelection::FromFile(m_host, m_path, {});
        in.selection.markAll(true);
        in.mode = mode;
        return in;
    }

    testsupport::BenchRecordsetHost& host() { return m_host; }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    testsupport::BenchRecordsetHost m_host;
    settings::SysSetData m_settings;
    std::string m_path;
};

} // namespace exportbench

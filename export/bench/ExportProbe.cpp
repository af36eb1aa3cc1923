// One export as a whole process, for timing from outside (hyperfine, /usr/bin/time) and for comparing
// outputs:
//   export_probe make <folder> <large|building|building100k>   makes the estimate in an empty folder
//   export_probe pdf|csv <folder> <target>                       exports it (count pass and output)
//   export_probe count <folder>                                  the count pass alone; prints the pages
// Exits 0 when the export was written (or counted), 1 otherwise.
#include "export/bench/BenchExport.h"
#include "print/model/PageComposer.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    try {
        if (argc < 3) {
            std::fprintf(stderr, "usage: export_probe make|pdf|csv|count <folder> [shape|target]\n");
            return 2;
        }
        const std::string command = argv[1];
        const std::filesystem::path folder = argv[2];
        if (command == "make") {
            std::filesystem::create_directories(folder);
            exportbench::EstimateFolder(folder, exportbench::ShapeNamed(argc > 3 ? argv[3] : "building"),
                                        true);
            return 0;
        }
        exportbench::EstimateFolder estimate(folder, exportbench::Shape::Building, false);
        if (command == "count") {
            print::PageComposer composer(estimate.host(), estimate.job(print::RunMode::Count()));
            print::CountSink sink;
            const int pages = print::RunJob(composer, sink, nullptr, 1);
            std::printf("%d\n", pages);
            return composer.Error().code == 0 ? 0 : 1;
        }
        if ((command != "pdf" && command != "csv") || argc < 4) {
            std::fprintf(stderr, "usage: export_probe pdf|csv <folder> <target>\n");
            return 2;
        }
        const auto kind = command == "pdf" ? estexport::ExportKind::Pdf : estexport::ExportKind::Csv;
        const estexport::ExportResult result =
            estexport::ExportEstimate(estimate.host(), estimate.request(kind, argv[3]));
        return result.status == estexport::ExportResult::Status::Written ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export_probe: %s\n", e.what());
        return 1;
    }
}

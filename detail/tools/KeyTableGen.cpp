// Writes the key-table files of the detail grid from their readable source:
//   keytable_gen <source> <output folder>
// Each file is written beside its final name and renamed over it, so a failed run never leaves a
// half-written table for the program to read.
#include "detail/model/KeyTableSource.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: keytable_gen <source> <output folder>\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "keytable_gen: cannot read %s\n", argv[1]);
            return 1;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::filesystem::path folder = argv[2];
        std::filesystem::create_directories(folder);
        for (const detail::KeyTableSource::Output& output : detail::KeyTableSource::Parse(text)) {
            const std::vector<std::uint8_t> bytes = detail::KeyTableSource::Serialize(output);
            for (const std::string& name : output.files) {
                const std::filesystem::path target = folder / name;
                const std::filesystem::path temporary = folder / (name + ".tmp");
                {
                    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                    out.write(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<std::streamsize>(bytes.size()));
                    if (!out.flush()) {
                        std::fprintf(stderr, "keytable_gen: cannot write %s\n", temporary.c_str());
                        return 1;
                    }
                }
                std::filesystem::rename(temporary, target);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keytable_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}

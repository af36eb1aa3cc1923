// REGEDIT4 import and export. Oracle: exporting with the imported file as template and importing the
// export again changes no value the first import stored (beyond what CP932 text cannot carry), so
// import and export agree on every line and every value ends where both think it ends.
#include "cfgkit/MessageHook.h"
#include "cfgkit/RegEdit.h"
#include "fuzz/FuzzSupport.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/Cp932.h"

#include <fstream>
#include <map>
#include <tuple>

namespace {

using platform::RegKey;
using platform::RegRoot;
using platform::RegValue;

struct Fixture
{
    std::filesystem::path input = fuzz::scratchFolder() / "in.reg";
    std::filesystem::path output = fuzz::scratchFolder() / "out.reg";
    platform::RegistryStore store{fuzz::scratchFolder() / "config"};
    CRegEdit reg{store};

    Fixture()
    {
        cfgkit::setMessageHook(
            [](const std::string&, const std::string&, unsigned) { return framework::IDOK; });
    }
};

using Snapshot = std::map<std::tuple<int, std::string, std::string>, RegValue>;

void walk(const platform::RegistryStore& store, RegRoot root, const std::string& path, Snapshot& out,
          int depth)
{
    const RegKey key(root, path);
    for (const std::string& name : store.valueNames(key))
        if (auto value = store.queryValue(key, name))
            out[{static_cast<int>(root), path, name}] = std::move(*value);
    if (depth > 64)
        return;
    for (const std::string& sub : store.subKeyNames(key))
        walk(store, root, path.empty() ? sub : path + "\\" + sub, out, depth + 1);
}

Snapshot snapshot(const platform::RegistryStore& store)
{
    Snapshot out;
    for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine})
        walk(store, root, {}, out, 0);
    return out;
}

// Whether a text comes back unchanged through a CP932 file.
bool survivesCp932(const std::string& text)
{
    return platform::cp932::toUtf8(platform::cp932::fromUtf8(text)) == text;
}

// The string the export writes for a stored string and the import reads back: read up to a NUL,
// characters without a CP932 form as '?'. A string with a line break is left out of the export.
std::vector<std::uint8_t> exportedString(const std::vector<std::uint8_t>& data)
{
    const std::string stored(data.begin(), data.end());
    const std::string read = stored.substr(0, stored.find('\0'));
    if (read.find_first_of("\r\n") != std::string::npos)
        return data;
    const std::string back = platform::cp932::toUtf8(platform::cp932::fromUtf8(read));
    return {back.begin(), back.end()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture f;
    for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine})
        f.store.deleteTree(RegKey(root, ""));
    std::ofstream(f.input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    f.reg.RegTextSet(f.input.string());
    const Snapshot imported = snapshot(f.store);
    f.reg.RegTextGet(f.input.string(), f.output.string(), 0);
    f.reg.RegTextSet(f.output.string());
    const Snapshot again = snapshot(f.store);

    for (const auto& [id, value] : imported) {
        const auto& [root, path, name] = id;
        if (!survivesCp932(path) || !survivesCp932(name))
            continue; // the export names another key or value
        const auto it = again.find(id);
        FUZZ_CHECK(it != again.end());
        FUZZ_CHECK(it->second.type == value.type);
        const auto expected = value.type == REG_SZ ? exportedString(value.data) : value.data;
        FUZZ_CHECK(it->second.data == expected);
    }
    return 0;
}

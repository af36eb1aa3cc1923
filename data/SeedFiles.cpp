// Databases made from the embedded SQL seeds.
#include "data/SeedFiles.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "res/Resources.h"

#include <string>

namespace estdata {

// Builds database files from embedded SQL seeds, either for a caller that names path and seed or
// for a shared database found missing. EnsureSharedDatabase calls CreateFromSeed without
// replaceExisting, so a file that turns up meanwhile is kept, and it turns the exceptions of that
// call into a message box and false.
void CreateFromSeed(const std::filesystem::path& path, std::string_view seedName, bool replaceExisting)
{
    std::string_view seed = res::embeddedFile(seedName);
    // Thrown before createFromSeed runs, so an existing file stays untouched even with
    // replaceExisting.
    if (seed.empty())
        throw platform::db::DbException(platform::db::DbError::Generic,
                                        "初期データがありません: " + std::string(seedName));
    platform::db::Database::createFromSeed(path, seed, replaceExisting);
}

bool EnsureSharedDatabase(RecordsetHost& host, const std::filesystem::path& path, std::string_view seedName)
{
    std::error_code ec;
    // With ec nothing is thrown here: a folder at path, or a path that cannot be queried, counts
    // as missing.
    if (std::filesystem::is_regular_file(path, ec))
        return true;
    std::string name = path.filename().string();
    const auto cannotMake = [&] {
        host.messageBox(name + "がないため、プログラムを開始できません、この問題を解決するには、"
                               "プログラムを再インストールしてみてください",
                        "", framework::MB_OK | framework::MB_ICONERROR);
        return false;
    };
    try {
        // ec is not checked: CreateFromSeed decides whether the path is usable.
        std::filesystem::create_directories(path.parent_path(), ec);
        CreateFromSeed(path, seedName);
    } catch (const platform::db::DbException& e) {
        // Another instance made it at the same moment (the file appears whole, by one link): use it.
        if (e.number() == platform::db::DbError::AlreadyExists && std::filesystem::is_regular_file(path, ec))
            return true;
        return cannotMake();
    } catch (const std::exception&) {
        return cannotMake();
    }
    if (!host.isFirstRun())
        host.messageBox(name + "が見つからなかったため、初期状態の" + name +
                            "を作成しました。\n"
                            "以前の設定は引き継がれていません。",
                        "", framework::MB_OK | framework::MB_ICONWARNING);
    return true;
}

} // namespace estdata

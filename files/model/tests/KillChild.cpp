// The child process of the kill test: saves a changing work copy over the user's file and backs it up,
// again and again, saying on standard output before and after each step which version it writes, until
// it is killed.
#include "files/model/SafeSave.h"
#include "platform/db/Database.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: files_kill_child <work copy> <real file>\n");
        return 2;
    }
    const std::string work = argv[1];
    const std::string real = argv[2];
    auto db = platform::db::Database::open(work);
    for (long version = 1;; ++version) {
        db->execute("UPDATE V SET v = ?1", {version});
        std::printf("saving %ld\n", version);
        std::fflush(stdout);
        const files::SaveOutcome saved = files::SaveDatabaseCopy(*db, real);
        if (!saved.ok) {
            std::fprintf(stderr, "save failed: %s\n", saved.reason.c_str());
            return 1;
        }
        std::printf("saved %ld\nbacking %ld\n", version, version);
        std::fflush(stdout);
        const files::BackupResult backup = files::MakeBackup(*db, real, 3, std::filesystem::file_size(work));
        if (backup.kind != files::BackupResult::Kind::Made) {
            std::fprintf(stderr, "backup failed: %s %s\n", backup.file.c_str(), backup.reason.c_str());
            return 1;
        }
        std::printf("backed %ld\n", version);
        std::fflush(stdout);
    }
}

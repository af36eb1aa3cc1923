// Whether a user's file is read-only for this program: a file this user may not write.
#pragma once

#include <filesystem>
#include <string>

namespace files {

// True when path names an existing file that this user may not write: the file system refuses this
// user a write (the file's permissions and owner, access control lists, a file system mounted
// read-only), or the file carries no write permission for its owner (made read-only with chmod a-w,
// which stays read-only for root too, who may write any file). Such a file opens read-only, and only
// after the user agreed; no save replaces it. A save renames a new copy over the file, which the
// folder's permission alone allows: the check is on the file itself. False for a missing file.
bool IsReadOnlyFile(const std::filesystem::path& path);

// Why a save did not replace target: "\"<target>\" は読み取り専用ファイルのため、上書保存できません。".
std::string ReadOnlyTargetText(const std::string& target);

} // namespace files

// The table of file kinds.
#include "settings/FileKinds.h"

#include "platform/text/Format.h"

namespace settings {

namespace {

// Holds one row of names and extensions per file kind and answers from it both ways: the row of a
// kind, and the kind of an extension. The reverse search walks the same rows through the
// case-blind comparison.
constexpr FileKindEntry kKinds[2] = {
    {"見積書", ".QV1", "見積書バックアップ", ".QVL", ".QVO", ".QVS"},
    {"原本", ".QM2", "原本バックアップ", "", ".QMO", ".QMS"},
};

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

const FileKindEntry& FileKindTable(framework::FileKind kind)
{
    // Any kind but Master gets row 0, so the index cannot leave the table.
    return kKinds[kind == framework::FileKind::Master ? 1 : 0];
}

bool SameExtension(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

std::optional<framework::FileKind> FileKindOfExtension(std::string_view ext)
{
    // Only `extension` is searched: ".QVL" and ".QVO" give nullopt although the table lists them.
    for (framework::FileKind kind : {framework::FileKind::Estimate, framework::FileKind::Master})
        if (SameExtension(ext, FileKindTable(kind).extension))
            return kind;
    return std::nullopt;
}

std::string BackupFileName(const std::string& shownPath, int generation)
{
    return platform::Format("%s.Bak%d", shownPath.c_str(), generation);
}

} // namespace settings

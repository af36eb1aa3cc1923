// The named column-caption sets of Koumoku.mdb, as the per-estimate settings load needs them.
// The print subsystem implements it over its caption-set file; tests fake it.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace estdata {

struct CaptionSet
{
    std::string name; // KoumokuName
    // NoStr, NameStr, TypeStr, SuStr, TanStr, TankaStr, KingakuStr, MemoStr
    std::array<std::string, 8> captions;
};

class CaptionSetSource
{
public:
    virtual ~CaptionSetSource() = default;

    // Opens the caption sets; a damaged or unreadable file throws platform::db::DbException.
    virtual void OpenFile() = 0;
    // Repairs the file after a failed open: -1 nothing could be restored, 0 restored from a copy,
    // 1 restored from the initial file (the user's sets are lost).
    virtual int RestoreFile() = 0;
    // The set whose KoumokuName equals name; nullopt when there is none.
    virtual std::optional<CaptionSet> FindSet(const std::string& name) = 0;
    // The first set of the table; nullopt when the table is empty.
    virtual std::optional<CaptionSet> FirstSet() = 0;
    virtual void Close() = 0;
};

// No caption sets at all: for a settings load that takes the file's own captions as they stand (a
// copy being repaired or made from another file), with nothing to look up.
class NoCaptionSets : public CaptionSetSource
{
public:
    void OpenFile() override {}
    int RestoreFile() override { return 0; }
    std::optional<CaptionSet> FindSet(const std::string&) override { return std::nullopt; }
    std::optional<CaptionSet> FirstSet() override { return std::nullopt; }
    void Close() override {}
};

} // namespace estdata

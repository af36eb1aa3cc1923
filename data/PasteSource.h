// PasteSource: the lines of a source file that a paste of copied lines or work types reads, taken
// into memory before the paste writes anything.
#pragma once

#include "data/EstItemData.h"
#include "data/RecordsetHost.h"

namespace platform::db {
class Database;
}

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace estdata {

// The print settings of a source work type that a new TreeData row takes over.
struct SourceNodeSettings
{
    std::string m_TotalStr;
    std::string m_UchiwakeStr;
    std::uint8_t m_TotalStrFlag = 0;
    std::uint8_t m_UchiwakeStrFlag = 0;
    short m_LineNoFlag = 0;
    std::string m_LineNoStr;
    long m_LineFlag1 = 0;
};

// The source is opened read-only (a record set of its own, closed again before the paste writes) and
// only read. Taking the lines first means a paste always copies one consistent state: even when the
// source is the file being pasted into, the lines it writes are never read back as source lines, so
// a work type pasted into its own subtree is copied once, as it was.
//
// Errors: opening or reading the file throws platform::db::DbException (3024 missing, 3049 not a
// database, 3078 no EstItem table). Lines are kept by ListID; a line's lower levels are loaded when
// the line says it has them (LowerCode "Yes"), following each node once even in a damaged file.
class PasteSource
{
public:
    PasteSource(RecordsetHost& host, std::string path);
    PasteSource(const PasteSource&) = delete; // m_lines points into m_store
    PasteSource& operator=(const PasteSource&) = delete;

    const std::string& Path() const { return m_path; }

    // Loads the line (false when the file has none with that ListID) and, with lowerLevels, every
    // line below it on all levels.
    bool LoadLine(long listId, bool lowerLevels);
    // Loads the lines of node upperId (not their lower levels).
    void LoadNodeLines(long upperId);
    // Loads the header name ("EstData".Name) and the TreeData settings of every loaded work type.
    // Call after the lines are loaded.
    void LoadNodeSettings();

    // The loaded line, or nullptr.
    const CEstItemData* Line(long listId) const;
    // The loaded lines of a node in Order1 order (empty when none were loaded).
    const std::vector<long>& LinesOf(long upperId) const;
    // The TreeData settings of a work type (defaults when the source has no row).
    SourceNodeSettings NodeSettings(long listId) const;
    // The source's estimate name (EstData.Name).
    const std::string& EstimateName() const { return m_estimateName; }

private:
    void loadChildren(long upperId);
    // The source's read-only connection, opened by the first read and kept while the source is:
    // every read (and the copy buffer's note of its source) shares it instead of opening the file
    // and reading its schema again.
    const std::shared_ptr<platform::db::Database>& database();

    RecordsetHost& m_host;
    std::string m_path;
    std::shared_ptr<platform::db::Database> m_db;
    std::deque<CEstItemData> m_store;                       // every line read, where it was read
    std::unordered_map<long, CEstItemData*> m_lines;        // the loaded lines by ListID, in m_store
    std::unordered_map<long, std::vector<long>> m_children; // ListIDs by UpperID, in Order1 order
    std::map<long, SourceNodeSettings> m_nodeSettings;
    std::string m_estimateName;
};

} // namespace estdata

// LineDrop: lines or work-type branches dropped on a detail list, done without a window: the facts the
// drop decision needs (same file and list, a dragged work type above the list, the depth of the
// dragged work types) and the paste or move itself as one undo step in one transaction.
#pragma once

#include "data/EditRunner.h"
#include "detail/model/DropDecision.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CEstDoc;

namespace estdata {
class CopyReference;
}

namespace detail {

// The small entry a line drag carries beside the block: the button that began it and the process
// it came from, so that the drop side offers the right-button menu and knows a drag of its own.
struct DragSourceEntry
{
    static constexpr const char* kMimeType = "application/x-qvx5-linedragsource";
    int button = 1; // 1 left, 2 right
    std::int64_t processId = 0;

    std::string Serialize() const;
    // nullopt for anything but the exact form Serialize writes.
    static std::optional<DragSourceEntry> Parse(std::string_view text);
};

class LineDrop
{
public:
    using Result = estdata::EditRunner::Result;

    // workFolder: where a same-file drop takes its snapshot.
    LineDrop(CEstDoc& doc, std::filesystem::path workFolder) : m_doc(doc), m_workFolder(std::move(workFolder))
    {
    }

    // Fills the facts of the input that depend on the file: same file and list, a dragged work type
    // that is the shown list or above it, the shown list's level and the dragged work types' depth.
    void Describe(const estdata::CopyReference& block, int listLevel, DropInput* in);

    // Carries out decision d for block at line target (the line count: after the last line).
    // MoveInList moves the block's lines within the list (undo "行移動"); Paste pastes it (undo
    // "ドロップ操作"), reading a same-file block from a snapshot of the file in a temporary file of its
    // own, never from the file being written nor through the copy buffer. Any failure restores the list.
    Result Run(const DropDecision& d, const estdata::CopyReference& block, long target);

    // The path of the snapshot file of this process (removed again after each drop).
    std::filesystem::path SnapshotPath() const;

private:
    // The positions of the block's first and last line in the shown list; false when either is gone.
    bool locateLines(const estdata::CopyReference& block, long* first, long* last);

    CEstDoc& m_doc;
    std::filesystem::path m_workFolder;
};

} // namespace detail

// LineClipboard: what a line copy or cut puts on the clipboard (the copy reference block naming the
// frozen copy of the file, and the lines as tab-separated text), and the cut and paste of lines as
// undoable edits. Window-free: the view hands in the clipboard as a function.
#pragma once

#include "data/EditRunner.h"
#include "settings/ProgramWideSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CEstDoc;
class CEstItemData;
namespace settings {
struct EstSetData;
}

namespace estdata {
class CopyBuffer;
}

namespace detail {

// The items of one text row, in order: the item codes of the copy-column table (行コピー設定) up to
// its first unused slot. An empty table gives no items: copied lines then carry no text.
std::vector<int> CopyItemsOf(const std::array<settings::CopyColumnEntry, settings::kCopyColumnCount>& table);

// What a line copy puts on the clipboard.
struct LineClipData
{
    std::string mimeType;            // the reference block's type (estimate or master form)
    std::vector<std::uint8_t> block; // the reference block
    std::string text;                // tab-separated rows, CR LF after each; empty for a cut
};

class LineClipboard
{
public:
    using Result = estdata::EditRunner::Result;
    // Puts the data on the clipboard; true when the clipboard took it (read back).
    using ClipboardWriter = std::function<bool(const LineClipData&)>;

    LineClipboard(CEstDoc& doc, const settings::EstSetData& est) : m_doc(doc), m_est(est) {}

    // One text row of a line for the items.
    static std::string RowText(const CEstItemData& line, std::span<const int> items,
                               const settings::EstSetData& est);
    // The rows of lines first..last (last cut to the last line); empty when first is beyond the end.
    std::string LinesText(long first, long last, std::span<const int> items);

    // Freezes the file into the copy buffer and builds the block naming lines first..last there
    // (master form for a master shown as reference), and the lines as text of textItems (none: no
    // text). nullopt when first is beyond the end or the copy buffer could not be written (its
    // message was shown); the clipboard is then left alone.
    std::optional<LineClipData> Copy(estdata::CopyBuffer& buffer, long first, long last, bool masterForm,
                                     std::span<const int> textItems);

    // Cut: the lines are deleted (undo step "行切取り") only after the copy buffer was written and the
    // clipboard took the block; otherwise nothing changes and the result says what failed.
    enum class CutOutcome { Cut, NothingToCut, CopyFailed, ClipboardRefused, DeleteFailed };
    CutOutcome Cut(estdata::CopyBuffer& buffer, long first, long last, bool masterForm,
                   const ClipboardWriter& clipboard);

    // Pastes a reference block (or, without one, tab-separated text) at line first with the paste
    // flags (0x20 insert), as one undo step "行貼り付け" (or kind) in one transaction: any failure
    // leaves the list as it was.
    Result PasteBlock(std::span<const std::uint8_t> block, long first, int flags, int kind);
    Result PasteText(const std::string& text, long first, int flags, int kind);

private:
    Result runPaste(int kind, const std::function<void()>& call);

    CEstDoc& m_doc;
    const settings::EstSetData& m_est;
};

} // namespace detail

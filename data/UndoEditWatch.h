// UndoEditWatch: the edited image of an undo step told on the file's own connection, without a copy:
// what the step's tables held when its edit ended is the file as it is now with the rows written
// since put back as they were then.
#pragma once

#include "platform/db/Database.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace estdata {

class UndoEditWatch
{
public:
    // Begins on the file's connection when the edit of a step of the kind has reached the file: the
    // kind's tables with an INTEGER PRIMARY KEY (the lines, the tree, the cover sheets) are watched
    // (platform::db::RowWatch); the others (the header, the rounding rules: a row or a few) are kept as
    // they are now. The window table is left out (UndoImageKeeps). Database errors throw.
    UndoEditWatch(platform::db::Database& file, int kind);

    // Whether the watch saw every write to the file since it began: not when another connection
    // wrote the file, or its notes outgrew their limit. Only then can changedIn tell.
    bool sawEveryWrite(platform::db::Database& file) const;
    // Whether the file differs from what the tables held when the watch began, in what a user
    // changes: every column but those windows and saves write on their own (IsUndoViewColumn); a
    // value written back as it was counts as none.
    bool changedIn(platform::db::Database& file) const;

    // A later step on the same tables sets the watch aside until that step is undone or dropped: undoing
    // it puts the tables back as they were when it was saved, so nothing written in between counts.
    void setEnabled(bool enabled) { m_watch->setEnabled(enabled); }
    bool enabled() const { return m_watch->enabled(); }
    int mask() const { return m_mask; }

private:
    using Row = std::vector<platform::db::Value>;

    int m_mask = 0;
    std::shared_ptr<platform::db::RowWatch> m_watch;
    std::int64_t m_dataVersion = 0;
    std::map<std::string, std::vector<Row>> m_kept; // the tables without a key, whole
};

} // namespace estdata

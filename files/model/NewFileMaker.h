// Making a new estimate or master in the work folder: a copy of the blank template or of a source
// file the user picked, with figures cleared as asked, the header written, the per-file settings and
// the standard printer. Every figure is written as a bound Currency value (1 is 10000 units), never as
// SQL text.
#pragma once

#include "data/RecordsetHost.h"
#include "files/model/NewMakeParam.h"
#include "framework/core/FileKind.h"
#include "settings/SysSetData.h"

#include <filesystem>
#include <string>

namespace platform::db {
class Database;
}

namespace files {

// On the EstItem table of db: clearFlags 1 empties quantities and amounts of both sides, 2 the
// estimate unit prices with their amounts, 4 the cost unit prices with theirs. A master made from an
// estimate (targetKind 1, sourceKind Estimate) with any clear flag also loses the unit prices of its
// work-type lines and of "_Top" and every quantity and amount. When anything was cleared, bit 0 of
// the header's Mode is set (the estimate recalculates when it opens). Nothing happens for 0.
void ClearSourceAmounts(platform::db::Database& db, int clearFlags, SourceKind sourceKind,
                        framework::FileKind targetKind);

// Every work-type line with lower levels gets quantity 1 on the estimate side and 0 on the cost side
// (an estimate made from a master), and the header asks for the recalculation that makes their
// amounts agree.
void SetWorkTypeQuantities(platform::db::Database& db);

// What the header rows of a new blank file take from the settings.
struct HeaderDefaults
{
    int estHSBarPos = 3;
    settings::PrintTextRow total;    // the first total caption
    settings::PrintTextRow uchiwake; // the first breakdown caption
    settings::LineNoRow lineNo;      // the first line-number row
    int lineNoFlag2 = 0;             // the second line-number row's flag (the high byte of LineNoFlag)
};
HeaderDefaults HeaderDefaultsOf(const settings::SysSetData& settings);

// A blank file from the template: the root line "_Top", its tree row and the header row with code,
// name and date. Returns the root's ListID.
long CreateFileHeader(platform::db::Database& db, const HeaderDefaults& defaults, const std::string& code,
                      const std::string& name, const HeaderDate& date);

// A copied source: every work type's display position is reset and the header takes the new code (a
// single blank when empty), name and date (kNoDate stays no date).
void UpdateFileHeader(platform::db::Database& db, const std::string& code, const std::string& name,
                      const HeaderDate& date);

class NewFileMaker
{
public:
    // live: the settings the new file starts from. templateSeed: the seed of the blank file.
    NewFileMaker(estdata::RecordsetHost& host, const settings::SysSetData& live);

    // Fills target (a file the caller reserved in the work folder, empty) from param. False after
    // showing why through the host's prompter: the source cannot be read or copied, the disk is full,
    // a database error. On false target is left empty or removed by the caller.
    bool Create(const NewMakeParam& param, const std::filesystem::path& target);

private:
    bool copySource(const std::string& source, const std::filesystem::path& target);
    void writeSettings(const NewMakeParam& param, const std::filesystem::path& target, bool fromSource);
    void copyStandardPrinter(const std::filesystem::path& target, framework::FileKind kind);
    bool fail(const std::string& text);

    estdata::RecordsetHost& m_host;
    const settings::SysSetData& m_live;
};

} // namespace files

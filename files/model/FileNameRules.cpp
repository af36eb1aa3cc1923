// Names of estimate, master, backup and conversion files.
#include "files/model/FileNameRules.h"

#include "platform/text/Cp932.h"
#include "settings/FileKinds.h"
#include "settings/HelperFunctions.h"

#include <filesystem>

namespace files {

namespace {

// Decides by extension alone what a file name stands for, and builds names for backups and
// converted files. ClassifyChosenName sorts a dialog's name and DecideOpen turns a path into an
// action; both compare against the kind's table entry through the two helpers here. Their tests
// are plain ifs in sequence, so a later match overrides an earlier one and their order is the
// precedence. SafeNamePart cleans and cuts text, and NeverSavedBackupPath joins two such parts.
bool startsWithBackup(const std::string& ext) // ext with its dot
{
    const std::string prefix = settings::kBackupExtensionPrefix;
    return ext.size() >= prefix.size() && settings::SameExtension(ext.substr(0, prefix.size()), prefix);
}

bool sameNonEmpty(const std::string& ext, const char* tableExt)
{
    // A null or empty table entry matches nothing, so a name without an extension is not taken for
    // a form the kind does not have.
    return tableExt && *tableExt && settings::SameExtension(ext, tableExt);
}

} // namespace

ChosenName ClassifyChosenName(const std::string& path, framework::FileKind kind)
{
    const settings::FileKindEntry& entry = settings::FileKindTable(kind);
    const std::filesystem::path p(path);
    const std::string ext = p.extension().string(); // with its dot
    // stem drops only the last extension: "ABC.QV1.Bak2" gives ext ".Bak2" and title "ABC.QV1",
    // whose own extension ".QV1" is what the backup test looks at.
    const std::filesystem::path title = p.stem();
    const std::string titleExt = title.extension().string();

    ChosenName chosen;
    if (sameNonEmpty(ext, entry.oldExtension1))
        chosen.kind = ChosenKind::OldForm1;
    if (sameNonEmpty(ext, entry.oldExtension2))
        chosen.kind = ChosenKind::OldForm2;
    if (sameNonEmpty(ext, entry.reducedExtension))
        chosen.kind = ChosenKind::Reduced;
    if (settings::SameExtension(titleExt, entry.extension) && startsWithBackup(ext))
        chosen.kind = ChosenKind::Backup;

    // With ".QV1" as the kind's extension, "ABC.qv1" stays as typed, while "ABC.txt" and "ABC"
    // both become "ABC.QV1". Whatever follows the last dot counts as the extension, so "Plan.v2"
    // becomes "Plan.QV1".
    if (chosen.kind != ChosenKind::Current || settings::SameExtension(ext, entry.extension))
        chosen.path = path;
    else
        chosen.path = (p.parent_path() / title).string() + entry.extension;
    return chosen;
}

OpenDecision DecideOpen(const std::string& path, OpenCommand command, const std::string& code,
                        const std::string& name)
{
    const std::filesystem::path p(path);
    const std::string ext = p.extension().string();
    const settings::FileKindEntry& estimate = settings::FileKindTable(framework::FileKind::Estimate);
    const settings::FileKindEntry& master = settings::FileKindTable(framework::FileKind::Master);
    const std::string oldName = command == OpenCommand::NewOrOpen ? std::string("_") : code + "_" + name;

    OpenDecision decision;
    // Replaces all three fields at once, so a later match leaves no suggested name behind from an
    // earlier one.
    const auto set = [&](framework::FileKind kind, OpenAction action, std::string suggested = {}) {
        decision.kind = kind;
        decision.action = action;
        decision.suggestedName = std::move(suggested);
    };
    // NewOrOpen and Shell pass both filters, so their paths are tested against the estimate
    // extensions and then the master ones.
    const bool estimates = command != OpenCommand::DialogMaster;
    const bool masters = command != OpenCommand::DialogEstimate;
    if (estimates) {
        if (settings::SameExtension(ext, estimate.extension))
            set(framework::FileKind::Estimate, OpenAction::OpenEstimate);
        if (sameNonEmpty(ext, estimate.oldExtension1))
            set(framework::FileKind::Estimate, OpenAction::ConvertOldForm1, oldName);
        if (sameNonEmpty(ext, estimate.oldExtension2))
            set(framework::FileKind::Estimate, OpenAction::ConvertOldForm2, oldName);
    }
    if (masters) {
        if (settings::SameExtension(ext, master.extension))
            set(framework::FileKind::Master, OpenAction::OpenMaster);
        if (sameNonEmpty(ext, master.oldExtension1))
            set(framework::FileKind::Master, OpenAction::ConvertOldForm1, oldName);
        if (sameNonEmpty(ext, master.oldExtension2))
            set(framework::FileKind::Master, OpenAction::ConvertOldForm2, oldName);
    }
    if (command == OpenCommand::NewOrOpen)
        return decision; // backups and reduced-edition files come only through the open dialog
    if (command != OpenCommand::DialogMaster && sameNonEmpty(ext, estimate.reducedExtension))
        set(framework::FileKind::Estimate, OpenAction::ConvertReduced, p.stem().string());
    if (startsWithBackup(ext)) {
        // A path from outside is a backup of the kind its own extension names; the dialogs classified
        // the name by their kind already.
        const std::optional<framework::FileKind> kind =
            command == OpenCommand::Shell ? settings::FileKindOfExtension(p.stem().extension().string())
            : command == OpenCommand::DialogMaster ? framework::FileKind::Master
                                                   : framework::FileKind::Estimate;
        // "ABC.QV1.Bak2" proposes "ABC_Bak2": the name without its last two extensions.
        if (kind)
            set(*kind, OpenAction::ConvertBackup, p.stem().stem().string() + "_" + ext.substr(1));
    }
    return decision;
}

std::string SafeNamePart(const std::string& text, int maxCp932Bytes)
{
    std::string safe = settings::MakeSafeFileName(text);
    // The loop may go byte by byte because the bytes of a multibyte UTF-8 character are all 0x80
    // or above. Without the cast they could be negative where char is signed, and would be
    // replaced as control characters.
    for (char& c : safe)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    // The cut comes last because the replacements can lengthen the text: a one-byte ":" turned
    // full-width takes two bytes in code page 932, so a limit of 60 holds 30 of them.
    return platform::cp932::left(safe, static_cast<std::size_t>(maxCp932Bytes));
}

std::string NeverSavedBackupPath(const std::string& defaultFolder, const std::string& estimateName,
                                 const std::string& workPath)
{
    const std::filesystem::path work(workPath);
    std::string stem = work.stem().string();
    // "12_34" is cut to "12"; a stem without an underscore is used whole.
    if (const std::size_t underscore = stem.find('_'); underscore != std::string::npos)
        stem.resize(underscore);
    // Each part has its own limit of 60 bytes, so a long estimate name cannot push out the part
    // from the work file. Before the extension the name takes at most 6 + 60 + 1 + 60 = 127 bytes
    // of code page 932.
    const std::string fileName =
        "[新規]" + SafeNamePart(estimateName, 60) + "_" + SafeNamePart(stem, 60) + work.extension().string();
    return (std::filesystem::path(defaultFolder) / fileName).string();
}

std::string NotOurFileText(framework::FileKind kind)
{
    return kind == framework::FileKind::Master ? "原本ファイルではありません。"
                                               : "見積書ファイルではありません。";
}

} // namespace files

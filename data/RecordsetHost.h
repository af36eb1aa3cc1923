// What the record sets of estimate files and shared databases need from the application: the per-file
// modified flag, the prompter, change notices to the windows of a file, the data folder.
#pragma once

#include "framework/core/Prompter.h"

#include <filesystem>
#include <string>

struct EstUpdateData;

namespace estdata {

// Implemented by the application (and by fakes in tests). Record sets keep a reference; the host
// must outlive them. All calls come from the one UI thread.
class RecordsetHost
{
public:
    virtual ~RecordsetHost() = default;

    // A counted update changed the database at dbPath (the path the record set was opened on).
    // The flag is kept per file; see ModifiedFlags.
    virtual void markModified(const std::string& dbPath) = 0;
    // The program's message boxes (the one prompter of the application).
    virtual framework::Prompter& prompter() const = 0;
    // Shorthand for prompter().MessageBox: flags are MB_* values, the result one of the ID* values.
    int messageBox(const std::string& text, const std::string& caption, unsigned flags) const
    {
        return prompter().MessageBox(text, caption, flags);
    }
    // Sends (synchronously) the change notice to the frame of every window showing the file at dbPath.
    virtual void sendToFileFrames(const std::string& dbPath, const EstUpdateData& notice) = 0;
    // The data folder that holds Printer.mdb and CorpName.mdb.
    virtual std::filesystem::path dataFolder() const = 0;
    // Ends the program after showing text (a damaged shared file that cannot be repaired).
    virtual void fatalExit(const std::string& text) = 0;
    // True while the program sets itself up on its first run: a shared database made then is part of
    // the installation, not a lost file, so it is made without a note.
    virtual bool isFirstRun() const { return false; }
};

} // namespace estdata

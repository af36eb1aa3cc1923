// The open road: every open of an estimate or master file goes through OpenRoad::Open, whoever asks
// (docs/architecture.md, "The open road"). It decides where the file opens (here, in the instance
// that holds it, in a new instance, or not at all), decides its kind and whether it opens read-only,
// makes the work copy, enters the file in the table of open estimates and its work copy in the
// crash-recovery list, has the application make the document and its windows, and then keeps the
// recent files and the default folders. Headless: what it needs of the windows is OpenHost.
#pragma once

#include "files/model/FileOpener.h"
#include "files/model/OpenFileRegistry.h"
#include "framework/core/FileKind.h"

#include <filesystem>
#include <string>

namespace settings {
class SystemSettings;
}

namespace framework {
class Prompter;
}

namespace files {

class RecentFiles;

// What the open road needs of the program's windows. The application implements it; tests fake it.
class OpenHost
{
public:
    virtual ~OpenHost() = default;

    // Makes the document of the file at workPath (its work copy, or the file itself when
    // context.direct) with its windows, as context describes, and shows the pane the file appears in:
    // the tree pane, or the master ledger's for an open that is not context.normal. False when it did
    // not open; the user was told why (or answered a question with no).
    virtual bool OpenDocument(const std::string& workPath, const framework::OpenContext& context) = 0;
    // The workPath of the estimate this instance shows (one per instance); empty when it shows none.
    virtual std::string ShownEstimateWorkPath() const = 0;
    // Brings this instance's main window to the front.
    virtual void BringToFront() = 0;
    // Starts another instance of the program with argument as its one argument.
    virtual void StartInstance(const std::string& argument) = 0;
};

class OpenRoad : public FileOpener
{
public:
    // workFolder: where work copies are made. Every reference outlives the road.
    OpenRoad(OpenHost& host, OpenFileRegistry& openFiles, RecentFiles& recentFiles,
             framework::Prompter& prompter, settings::SystemSettings& settings,
             std::filesystem::path workFolder);

    // An ordinary open (context.normal) of a file any instance holds, this one included, brings the
    // holder to the front (HeldElsewhere); a holder that runs but does not answer cannot take it, and
    // the user is told so (Failed; the file does not open here, where it would be open twice). While this
    // instance shows an estimate, another file goes to a new instance (HandedOn) and the same one does
    // nothing (NotOpened). Otherwise the file opens here through a work copy unless context.direct; opened
    // for editing (context.forEdit) it enters the table of open estimates, and an ordinary open enters its
    // work copy in the crash-recovery list; the document takes both over, and a failed open leaves neither,
    // nor the work copy. A file opened through a work copy enters the recent files, and its folder becomes
    // the default folder of its kind. Master files leave the recent files after every open. A master opened
    // for editing is never put into a pane: its tree has a window of its own (context.inPane is dropped).
    OpenOutcome Open(const std::string& shownPath, framework::OpenContext context) override;
    bool IsOpening() const override { return m_opening; }

    // Hands argument (a work copy left by a crash, behind its marker) to a new instance.
    void HandOver(const std::string& argument);

    // The first line of every message of a failed open: "エラーのため[<shownPath>]が開けませんでした。".
    static std::string CannotOpenText(const std::string& shownPath);
    static constexpr const char* kOpenErrorCaption = "ファイルのオープンエラー";
    static constexpr const char* kTableFullText = "これ以上ファイルを開けません";
    // A file held by a running instance that does not answer (%s: the file).
    static constexpr const char* kHolderNotAnsweringText =
        "ファイル[%s]は、別に起動しているQuovexで開かれていますが、そのQuovexが応答しません。\n"
        "そのQuovexを終了してから、もう一度開いてください。";

private:
    // The outcome of an open of a file another instance holds: HeldElsewhere when the holder came
    // forward; Failed, after telling the user, when it runs without answering; NotOpened when it is gone.
    OpenOutcome heldOutcome(const std::string& shownPath, HolderAnswer holder);
    OpenOutcome openHere(const std::string& shownPath, framework::OpenContext& context);
    // A new workPath for shownPath in the work folder (never the name of an existing file), with the
    // copy of the file in it. Empty after a failure (the user was told).
    std::string makeWorkCopy(const std::string& shownPath, framework::FileKind kind);
    void rememberFolder(const std::string& shownPath, framework::FileKind kind, bool normal);

    OpenHost& m_host;
    OpenFileRegistry& m_openFiles;
    RecentFiles& m_recentFiles;
    framework::Prompter& m_prompter;
    settings::SystemSettings& m_settings;
    std::filesystem::path m_workFolder;
    bool m_opening = false;
};

} // namespace files

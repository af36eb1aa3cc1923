// The live system settings: the settings record and the program-wide values, loaded from and saved
// to the profile section "SYSTEMDATA" through one key table, with the settings-changed flag.
#pragma once

#include "platform/registry/Profile.h"
#include "platform/secret/SecretStore.h"
#include "settings/ProgramWideSettings.h"
#include "settings/SysSetData.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>

// The application owns one instance and hands it (or copies of Sys()) to whoever needs settings;
// there is no global. Not thread-safe.
//
// SysSetChangeFlag: 0 after construction and load, raised to 1 by ApplySettings, SetPdfPasswords,
// RaiseChangeFlag and by every Modify that changes a value of the flagged groups; never lowered.
// The save writes the flagged groups only while it is 1, so a change made any other way than
// through these members would be lost at exit - which is why the record is only reachable read-only.
//
// PDF passwords are kept in memory in clear and in the profile only in protected form (SecretStore).
// A stored value without the protected prefix is read as a plain password from an older profile and
// written protected at the next save (even while the flag is down). A protected value that cannot be
// decrypted reads as empty with Option.PDF...PasswordUnreadable set, and the stored value is written
// back unchanged until a new password is set, so the protection of PDF output is never dropped
// silently. If protecting fails (no key file can be made), the save leaves that entry as it was.
namespace framework {
class Prompter;
}

namespace settings {

class SystemSettings
{
public:
    // secrets must outlive this object.
    explicit SystemSettings(platform::SecretStore& secrets);

    const SysSetData& Sys() const { return m_sys; }
    const ProgramWideSettings& Globals() const { return m_globals; }
    int SysSetChangeFlag() const { return m_changeFlag; }
    void RaiseChangeFlag() { m_changeFlag = 1; }

    // Reads every key in the order of the key table (never fails; missing values take their
    // defaults) and returns 1. An empty "DEFAULTPATH" becomes folderRoot/見積書, "DEFAULTMATPATH"
    // folderRoot/原本 and "CsvCnvFolder" folderRoot/見積書; none is created here. The application
    // passes the user's documents folder as folderRoot.
    int LoadSystemSettings(const platform::Profile& profile, const std::filesystem::path& folderRoot);
    // Writes "Qvxm4WCfgkit" = 1, the always-saved keys, and the flagged keys while the flag is 1, as
    // one transaction; returns 1 when it was committed. A save that fails (the profile cannot be
    // written, or another process holds it past the busy timeout) is rolled back whole and tried once
    // more; when that fails too, prompter (if given) shows kSaveFailedText with Retry and Cancel and
    // each Retry tries again; kSettingsFileRefusedText instead, with the file's name, when the user may
    // not write the profile's file (or make its journal beside it). Returns 0 when the settings were
    // not saved (nothing of them is then in the profile, and the record keeps what it would have
    // written).
    int SaveSystemSettings(platform::Profile& profile, framework::Prompter* prompter = nullptr);
    static constexpr const char* kSaveFailedText =
        "システム設定を保存できませんでした。\n"
        "他のプログラムが設定を書き込んでいる可能性があります。しばらく待って[再試行]"
        "ボタンをクリックしてください。\n"
        "[キャンセル]ボタンをクリックすると、今回の設定は保存されません。";
    static constexpr const char* kSettingsFileRefusedText =
        "システム設定を保存できませんでした。\n"
        "設定ファイル[%s]に書き込めません。ファイルとフォルダーの書き込み権限を確認して[再試行]"
        "ボタンをクリックしてください。\n"
        "[キャンセル]ボタンをクリックすると、今回の設定は保存されません。";
    // Stores show in Est.ShowRibbon and writes "SHOWRIBON" at once.
    void SetShowRibbon(platform::Profile& profile, int show);

    // The folder the CSV and PDF file dialogs open in ("CsvCnvFolder"), shared by every instance of the
    // program (one per estimate) while they run. ReadExportFolder takes the profile's value into the
    // record when it is not empty and differs from what this instance last read or wrote there (another
    // instance wrote it since), and returns the record's. StoreExportFolder takes folder into the record
    // and writes it at once. The exit save writes the record's value (with the flag raised) only while
    // the profile still holds what this instance last read or wrote there: it never puts an older
    // folder back over one another instance stored since.
    const std::string& ReadExportFolder(const platform::Profile& profile);
    void StoreExportFolder(platform::Profile& profile, const std::string& folder);
    // The folder a CSV or PDF file was last written in, by this instance or another (ReadExportFolder's
    // value), or "" while none was: the default that the load's folder rule gives an empty value is no
    // folder written in, nor is that default stored at an exit without a file written there ("CsvCnvFolder"
    // holds a folder written in when kExportFolderWrittenKey is 1, or when it is not that default).
    std::string RememberedExportFolder(const platform::Profile& profile);
    // Set to 1 with "CsvCnvFolder" when a file was written in that folder.
    static constexpr const char* kExportFolderWrittenKey = "CsvCnvFolderWritten";

    // The settings sheet's confirmation: takes the edited record and raises the flag.
    void ApplySettings(const SysSetData& edited);
    // Any other change: edit the record and the program-wide values in place. The flag is raised
    // when a value of a flagged group changed (placements, list widths and the like do not raise it).
    void Modify(const std::function<void(SysSetData&, ProgramWideSettings&)>& edit);
    // The PDF security dialog's confirmation: new passwords (empty = none), the unreadable marks
    // cleared, the flag raised.
    void SetPdfPasswords(const std::string& openPassword, const std::string& securityPassword);

private:
    // One attempt at the save: true when it was committed.
    bool WriteSystemSettings(platform::Profile& profile);
    // Whether stored, the profile's "CsvCnvFolder", is a folder a file was written in.
    bool exportFolderWritten(const platform::Profile& profile, const std::string& stored) const;

    platform::SecretStore& m_secrets;
    SysSetData m_sys;
    ProgramWideSettings m_globals;
    int m_changeFlag = 0;
    // Per PDF password (0 open, 1 security): the stored value that could not be decrypted, and
    // whether the stored value was in clear.
    std::array<std::string, 2> m_unreadableStored;
    std::array<bool, 2> m_storedInClear{};
    // "CsvCnvFolder" as this instance last read it from the profile or wrote it there ("" for none).
    std::string m_exportFolderInProfile;
    // What the folder rule gives an empty "CsvCnvFolder", and whether the record's value is a folder a
    // file was written in all the same (see RememberedExportFolder).
    std::string m_exportFolderDefault;
    bool m_exportFolderWritten = false;
};

} // namespace settings

// PdfSecurity: the protection of an exported PDF as the user set it (open password, change password,
// permissions), the passwords and permission word a document is encrypted with, and the one way the
// security dialog's result reaches the settings (the passwords only ever protected in the profile).
#pragma once

#include "settings/SysSetData.h"

#include <string>

namespace settings {
class SystemSettings;
}

namespace estexport {

// PDFSecurityFlag bits.
enum : int {
    kSecurityOn = 0x1,        // set by the output dialog
    kAllowPrint = 0x2,        // "印刷を許可"
    kAllowChange = 0x4,       // "文書の変更を許可"
    kAllowSelect = 0x8,       // "テキストとグラフィックの選択を許可"
    kAllowAnnotations = 0x10, // "注釈やフォームフィールドの変更を許可"
    kPermissionBits = 0x1E,
};

// What the security dialog edits.
struct PdfSecurity
{
    std::string openPassword;     // needed to open the PDF
    std::string securityPassword; // needed to change its security (the owner password); may be empty
    int permissions = 0;          // kAllow* bits

    bool operator==(const PdfSecurity&) const = default;

    static PdfSecurity From(const settings::SysOptionData& option);
};

// Stores the dialog's result: both passwords through SystemSettings::SetPdfPasswords (kept in the
// profile only in protected form; the unreadable marks cleared), the permission bits into
// PDFSecurityFlag with bit 0 cleared (the output dialog sets it), and raises the settings-changed
// flag so that they are saved at exit.
void ApplyPdfSecurity(settings::SystemSettings& settings, const PdfSecurity& security);

// The passwords and permission word a document is encrypted with (128-bit RC4, revision 3).
struct PdfEncryption
{
    std::string owner;
    std::string user;
    unsigned permission = 0;
};

enum class SecurityProblem {
    None,
    Unreadable,    // a stored password could not be decrypted (another user's or a lost key)
    NoPassword,    // security is on but no owner password results
    SamePasswords, // open and change passwords are equal
};

// The encryption of an export with security on (PDFSecurityFlag bit 0). Without a change password the
// open password is the owner password and the user password a fresh random value that is kept nowhere,
// so the document opens only with the open password, with every right; otherwise the change password
// is the owner's and the open password the user's, with the chosen permissions. The permission word
// is the revision-3 form: the reserved bits set, printing in full quality when printing is allowed,
// assembling with changing, form filling with annotations, and text extraction for accessibility.
SecurityProblem EncryptionOf(const settings::SysOptionData& option, PdfEncryption& out);

// The user's message for a problem (never names a password).
std::string SecurityProblemText(SecurityProblem problem);

} // namespace estexport

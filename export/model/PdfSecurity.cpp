// PdfSecurity: from the settings to the document's encryption, and back from the dialog.
#include "export/model/PdfSecurity.h"

#include "settings/SystemSettings.h"

#include <sodium.h>

namespace estexport {

namespace {

// Revision 3 permission bits beyond the four of the dialog (1-based bit numbers of the PDF
// reference): 9 fill forms, 10 extract for accessibility, 11 assemble, 12 print in full quality; 7-8
// and 13-32 reserved and set.
constexpr unsigned kReserved = 0xFFFFF0C0u;
// The PDF reference's bit number n is the value 1 << (n - 1), so bit 3 is 0x4 and bit 12 is 0x800.
// These are not the kAllow* bits of PDFSecurityFlag, where printing is 0x2; EncryptionOf
// translates between the two.
constexpr unsigned kPrint = 0x4;
constexpr unsigned kModify = 0x8;
constexpr unsigned kCopy = 0x10;
constexpr unsigned kAnnotate = 0x20;
constexpr unsigned kFillForms = 0x100;
constexpr unsigned kAccessibility = 0x200;
constexpr unsigned kAssemble = 0x400;
constexpr unsigned kPrintHighQuality = 0x800;

// Sixteen random bytes written as 32 hex digits. An empty result means libsodium could not start,
// which EncryptionOf reports as NoPassword.
std::string randomPassword()
{
    // A repeated call returns 1, not an error, so only a negative result stops here.
    if (sodium_init() < 0)
        return {};
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    return hex;
}

} // namespace

PdfSecurity PdfSecurity::From(const settings::SysOptionData& option)
{
    // The mask drops kSecurityOn (0x1F becomes 0x1E), so comparing two PdfSecurity values ignores
    // the output dialog's switch.
    return {option.PDFOpenPassword, option.PDFSecurityPassword, option.PDFSecurityFlag & kPermissionBits};
}

void ApplyPdfSecurity(settings::SystemSettings& settings, const PdfSecurity& security)
{
    settings.SetPdfPasswords(security.openPassword, security.securityPassword);
    settings.Modify([&](settings::SysSetData& s, settings::ProgramWideSettings&) {
        s.Option.PDFSecurityFlag = security.permissions & kPermissionBits;
    });
    settings.RaiseChangeFlag();
}

SecurityProblem EncryptionOf(const settings::SysOptionData& option, PdfEncryption& out)
{
    // Use out only after None: some failures return with passwords already filled in and
    // permission still 0.
    out = {};
    if (option.PDFOpenPasswordUnreadable || option.PDFSecurityPasswordUnreadable)
        return SecurityProblem::Unreadable;
    const int flags = option.PDFSecurityFlag;
    // With kAllowPrint alone the word ends as 0xFFFFFAC4: 0xFFFFF0C0 | 0x200 | 0x4 | 0x800.
    unsigned permission = kReserved | kAccessibility;
    if (flags & kAllowPrint)
        permission |= kPrint | kPrintHighQuality;
    if (flags & kAllowChange)
        permission |= kModify | kAssemble;
    if (flags & kAllowSelect)
        permission |= kCopy;
    if (flags & kAllowAnnotations)
        permission |= kAnnotate | kFillForms;
    if (option.PDFSecurityPassword.empty()) {
        out.owner = option.PDFOpenPassword;
        out.user = randomPassword();
        if (out.user.empty())
            return SecurityProblem::NoPassword;
    } else {
        out.owner = option.PDFSecurityPassword;
        out.user = option.PDFOpenPassword;
        // The owner is not empty in this branch, so an empty open password never counts as equal;
        // it gives an empty user password.
        if (out.owner == out.user)
            return SecurityProblem::SamePasswords;
    }
    // Reached with an empty owner only when both stored passwords are empty, since the random user
    // password does not stand in for one.
    if (out.owner.empty())
        return SecurityProblem::NoPassword;
    out.permission = permission;
    return SecurityProblem::None;
}

std::string SecurityProblemText(SecurityProblem problem)
{
    const std::string head = "セキュリティの設定に失敗しました\nPDFファイルは保存していません。\n";
    switch (problem) {
    case SecurityProblem::None:
        return {};
    case SecurityProblem::Unreadable:
        return head + "保存されているパスワードを読み取れませんでした。\n"
                      "「セキュリティを設定」でパスワードを設定し直してください。";
    case SecurityProblem::NoPassword:
        return head +
               "パスワードが設定されていません。\n「セキュリティを設定」でパスワードを設定してください。";
    case SecurityProblem::SamePasswords:
        return head + "[ファイルを開くためのパスワード]と[セキュリティ設定変更用パスワード]が同じです。\n"
                      "「セキュリティを設定」でパスワードを設定し直してください。";
    }
    // Only a value outside the enumeration gets here; it still yields the general text.
    return head;
}

} // namespace estexport

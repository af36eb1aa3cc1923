// The reduced-edition conversion.
#include "support/model/LiteConversion.h"

#include "cfgkit/FileEx.h"
#include "platform/text/Format.h"

namespace support {

using platform::Format;
using platform::shell::CopyResult;

// Copies the source over the target byte for byte and turns each outcome into one message box. The
// checks run in order: a source that is a file with a known size, room for it, then the copy
// itself. The first that fails shows its message and returns false, so the success text is reached
// only after CopyResult::Copied.
bool ConvertLiteFile(const std::filesystem::path& source, const std::filesystem::path& target,
                     InstallFiles& files, framework::Prompter& prompter, const std::string& appTitle)
{
    const std::optional<std::uint64_t> size = files.isFile(source) ? files.fileSize(source) : std::nullopt;
    if (!size) {
        prompter.MessageBox(Format(kLiteMissingText, source.c_str()), appTitle);
        return false;
    }
    const std::uint64_t replaced = files.isFile(target) ? files.fileSize(target).value_or(0) : 0;
    const std::optional<std::uint64_t> free = files.freeSpace(target.parent_path());
    // Starting from NoSpace lets an unknown free space, too little room and a copy that itself
    // reports NoSpace share one message. The comparison is strict: with 100 bytes free and a
    // 50-byte target, a 149-byte source is copied and a 150-byte one refused.
    CopyResult result = CopyResult::NoSpace;
    if (free && *free + replaced > *size)
        result = files.copy(source, target, CopyMode::Replace);
    if (result == CopyResult::NoSpace) {
        prompter.MessageBox(kLiteNoSpaceText, kLiteCaption, framework::MB_ICONEXCLAMATION);
        return false;
    }
    if (result != CopyResult::Copied) {
        prompter.MessageBox(Format(kLiteCopyFailedText, target.c_str()), kLiteCaption,
                            framework::MB_ICONEXCLAMATION);
        return false;
    }
    CFileEx fileEx;
    prompter.MessageBox(Format(kLiteDoneText, fileEx.PathRemoveFname(target.string()).c_str(),
                               fileEx.PathGetFname(target.string()).c_str()),
                        kLiteDoneCaption);
    return true;
}

} // namespace support

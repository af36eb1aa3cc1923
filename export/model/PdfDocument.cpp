// PdfDocument: libharu's document with recorded errors.
#include "export/model/PdfDocument.h"

#include "export/model/PdfSecurity.h"
#include "export/model/ReplacingFile.h"

#include <cerrno>

namespace estexport {

void HPDF_STDCALL PdfDocument::onError(HPDF_STATUS error, HPDF_STATUS detail, void* self) noexcept
{
    auto* doc = static_cast<PdfDocument*>(self);
    if (doc && doc->m_error == 0) {
        doc->m_error = error;
        doc->m_detail = detail;
    }
}

PdfDocument::PdfDocument()
{
    m_doc = HPDF_New(&PdfDocument::onError, this);
    if (!m_doc) {
        m_error = HPDF_FAILD_TO_ALLOC_MEM;
        return;
    }
    if (!Check(HPDF_UseJPEncodings(m_doc)) || !Check(HPDF_UseJPFonts(m_doc)))
        return;
    Check(HPDF_SetCompressionMode(m_doc, HPDF_COMP_ALL));
}

PdfDocument::~PdfDocument()
{
    if (m_doc)
        HPDF_Free(m_doc);
}

bool PdfDocument::Check(HPDF_STATUS status)
{
    if (status == HPDF_OK)
        return true;
    if (m_error == 0) {
        m_error = status;
        m_detail = 0;
    }
    return false;
}

void PdfDocument::Fail(unsigned long error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : HPDF_INVALID_OBJECT;
}

HPDF_Font PdfDocument::Font(const std::string& name)
{
    if (!ok())
        return nullptr;
    auto it = m_fonts.find(name);
    if (it != m_fonts.end())
        return it->second;
    HPDF_Font font = HPDF_GetFont(m_doc, name.c_str(), kEncoding);
    if (!font) {
        Fail(HPDF_INVALID_FONT_NAME);
        return nullptr;
    }
    m_fonts.emplace(name, font);
    return font;
}

bool PdfDocument::Encrypt(const PdfEncryption& encryption)
{
    if (!ok())
        return false;
    return Check(HPDF_SetPassword(m_doc, encryption.owner.c_str(), encryption.user.c_str())) &&
           Check(HPDF_SetEncryptionMode(m_doc, HPDF_ENCRYPT_R3, 16)) &&
           Check(HPDF_SetPermission(m_doc, encryption.permission));
}

bool PdfDocument::SaveTo(const std::filesystem::path& target)
{
    m_saveError = 0;
    if (!ok())
        return false;
    ReplacingFile file;
    if (!file.Open(target) || !file.CloseForOutsideWriter()) {
        m_saveError = file.error();
        return false;
    }
    errno = 0;
    if (!Check(HPDF_SaveToFile(m_doc, file.temporaryPath().c_str()))) {
        m_saveError = errno;
        return false;
    }
    if (!file.Commit()) {
        m_saveError = file.error();
        return false;
    }
    return true;
}

} // namespace estexport

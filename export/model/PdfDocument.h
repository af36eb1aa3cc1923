// PdfDocument: one PDF document made with libharu 2.3: the Japanese encodings and fonts, compression,
// the encryption, and the save that puts a complete file in place of the target or nothing at all.
#pragma once

#include <filesystem>
#include <hpdf.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct z_stream_s;

namespace estexport {

struct PdfEncryption;

// libharu reports errors through a handler; this one only records the first error (it must never
// throw through libharu's C frames). Every call the program makes is checked as well: Check records a
// failed status that the handler did not report. Once an error is recorded the document is failed:
// callers stop drawing and nothing is saved.
//
// Owns the libharu document; not copyable. Texts given to libharu are code page 932 bytes.
class PdfDocument
{
public:
    // The encoding of every text.
    static constexpr const char* kEncoding = "90ms-RKSJ-H";

    // Creates the document, registers the Japanese encodings and fonts and switches compression on.
    // ok() is false when any of that failed (error() says which).
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    bool ok() const { return m_doc != nullptr && m_error == 0; }
    HPDF_Doc handle() const { return m_doc; }
    // The first libharu error number (0 none) and its detail number.
    unsigned long error() const { return m_error; }
    unsigned long detail() const { return m_detail; }

    // True when status is HPDF_OK; otherwise records it (when the handler has not) and returns false.
    bool Check(HPDF_STATUS status);
    // Records a failure of the program's own (a null handle from libharu).
    void Fail(unsigned long error);

    // Compresses the content of a page nothing more is drawn on, so that the document holds its
    // finished pages compressed (a page's drawing is several times its compressed size) and the save
    // only copies them. One deflate stream serves every page of the document: libharu would set one up
    // and tear it down (about 256 KB of buffers) for every page when saving. The content is what
    // libharu's own compression would write, kept in a block of its own size (libharu's blocks are
    // 4 KB, about three times a finished page's content). Pages whose resources are the same (the
    // procedure sets every page names and the same fonts under the same names) share one resource
    // dictionary, an object of the document, instead of keeping one each until the save. A page left
    // inside a text or path object or with a saved graphics state is left to libharu, which closes
    // those when it saves. False after an error.
    bool FinishPage(HPDF_Page page);

    // The font of that libharu name ("MS-Mincho,Bold") in kEncoding, cached; null after an error.
    HPDF_Font Font(const std::string& name);

    // Encrypts the document with these passwords and permissions (revision 3, 128-bit key).
    bool Encrypt(const PdfEncryption& encryption);
    // Writes the document to a temporary file beside target, syncs it and renames it over target.
    // False (target untouched) on any failure; saveError() holds the errno of a file failure.
    bool SaveTo(const std::filesystem::path& target);
    int saveError() const { return m_saveError; }

private:
    static void HPDF_STDCALL onError(HPDF_STATUS error, HPDF_STATUS detail, void* self) noexcept;
    // The finished page's resources replaced by the shared dictionary of the same resources.
    bool shareResources(HPDF_Page page);

    HPDF_Doc m_doc = nullptr;
    unsigned long m_error = 0;
    unsigned long m_detail = 0;
    int m_saveError = 0;
    std::map<std::string, HPDF_Font> m_fonts;
    std::unique_ptr<z_stream_s> m_deflate; // made by the first FinishPage
    std::vector<unsigned char> m_deflated;
    // The shared resource dictionaries, by the fonts they name (name and font, in the page's order).
    std::map<std::vector<std::pair<std::string, const void*>>, HPDF_Dict> m_sharedResources;
};

} // namespace estexport

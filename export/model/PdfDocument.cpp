// PdfDocument: libharu's document with recorded errors.
#include "export/model/PdfDocument.h"

#include "export/model/PdfSecurity.h"
#include "export/model/ReplacingFile.h"

#include <cerrno>
#include <hpdf_gstate.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <iterator>
#include <string_view>
#include <zlib.h>

namespace estexport {

// Builds one libharu document, finishes its pages one at a time and saves it. libharu failures
// land in one sticky error, through this handler or through Check, and ok() then stays false, so
// the later steps return early. FinishPage replaces a page's content with its deflated bytes and
// then calls shareResources, which points the page at a dictionary kept per font set. SaveTo lets
// libharu write to a temporary path and commits that file last.
void HPDF_STDCALL PdfDocument::onError(HPDF_STATUS error, HPDF_STATUS detail, void* self) noexcept
{
    auto* doc = static_cast<PdfDocument*>(self);
    if (doc && doc->m_error == 0) {
        doc->m_error = error;
        doc->m_detail = detail;
    }
}

namespace {

// The dictionary entry of a content stream compressed by FinishPage: libharu writes a stream whose
// filter is "none" as it is and drops its Filter entry, so the entry is written here, inside the
// dictionary after libharu's own entries.
HPDF_STATUS writeFlateFilter(HPDF_Dict, HPDF_Stream stream)
{
    return HPDF_Stream_WriteStr(stream, "/Filter /FlateDecode\012");
}

} // namespace

PdfDocument::PdfDocument()
{
    // The handler gets this as its user data, so the object must stay at one address while the
    // document lives.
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
    // deflateEnd frees zlib's inner buffers, which the unique_ptr, owning only the struct, would
    // leak. HPDF_Free then releases the fonts and shared dictionaries too; the maps hold plain
    // pointers to them.
    if (m_deflate)
        deflateEnd(m_deflate.get());
    if (m_doc)
        HPDF_Free(m_doc);
}

bool PdfDocument::FinishPage(HPDF_Page page)
{
    // A null page on a healthy document counts as success; after an error the answer is false.
    if (!ok() || !page)
        return ok();
    auto* attr = static_cast<HPDF_PageAttr>(page->attr);
    HPDF_Dict contents = attr ? attr->contents : nullptr;
    HPDF_Stream stream = contents ? contents->stream : nullptr;
    // Only a plain, non-empty page stream still waiting for compression goes on. A page finished
    // earlier has its filter set to none and write_fn set, so a second call returns here and does
    // not deflate it twice.
    if (!stream || stream != attr->stream || stream->type != HPDF_STREAM_MEMORY ||
        contents->filter != HPDF_STREAM_FILTER_FLATE_DECODE || contents->write_fn ||
        attr->gmode != HPDF_GMODE_PAGE_DESCRIPTION || (attr->gstate && attr->gstate->prev) ||
        stream->size == 0)
        return true; // libharu compresses it when saving, as it would have
    // The page's bytes lie in the memory stream's blocks, every one full but the last.
    std::vector<std::pair<const HPDF_BYTE*, HPDF_UINT>> blocks;
    HPDF_UINT total = 0;
    for (HPDF_UINT i = 0, n = HPDF_MemStream_GetBufCount(stream); i < n; ++i) {
        HPDF_UINT length = 0;
        const HPDF_BYTE* block = HPDF_MemStream_GetBufPtr(stream, i, &length);
        if (!block)
            return Check(HPDF_INVALID_STREAM);
        blocks.emplace_back(block, length);
        total += length;
    }
    // Nothing has been changed up to here, so on a mismatch the page can still be left to libharu
    // as it is.
    if (total != stream->size)
        return true;

    // make_unique zeroes the struct, which selects zlib's default allocators. A failed init drops
    // it again, so that the destructor never ends a stream that was not set up.
    if (!m_deflate) {
        m_deflate = std::make_unique<z_stream_s>();
        if (deflateInit(m_deflate.get(), Z_DEFAULT_COMPRESSION) != Z_OK) {
            m_deflate.reset();
            return Check(HPDF_ZLIB_ERROR);
        }
    } else if (deflateReset(m_deflate.get()) != Z_OK) {
        return Check(HPDF_ZLIB_ERROR);
    }
    z_stream& z = *m_deflate;
    // deflateBound covers the worst case for total bytes, so one deflate call per block is enough
    // and the last must return Z_STREAM_END. The vector keeps its capacity from page to page.
    m_deflated.resize(deflateBound(&z, total));
    z.next_out = m_deflated.data();
    z.avail_out = static_cast<uInt>(m_deflated.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        z.next_in = const_cast<HPDF_BYTE*>(blocks[i].first);
        z.avail_in = blocks[i].second;
        // Blocks of 4096, 4096 and 1000 bytes go in as two Z_NO_FLUSH calls and one Z_FINISH,
        // giving a single zlib stream for 9192 bytes.
        const bool last = i + 1 == blocks.size();
        const int status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        if (status != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0)
            return Check(HPDF_ZLIB_ERROR);
    }
    const auto size = static_cast<HPDF_UINT>(m_deflated.size() - z.avail_out);
    // The block pointers collected above dangle after this, so it must follow the whole deflate
    // loop.
    HPDF_MemStream_FreeData(stream);
    // The compressed content in one block of its own size: the stream's next block is made as large
    // as its block size, and the stream is "full" until then.
    auto* memory = static_cast<HPDF_MemStreamAttr>(stream->attr);
    memory->buf_siz = size;
    memory->w_pos = size;
    memory->w_ptr = nullptr;
    if (!Check(HPDF_Stream_Write(stream, m_deflated.data(), size)))
        return false;
    // With the filter left at flate, libharu would compress the bytes a second time when saving.
    contents->filter = HPDF_STREAM_FILTER_NONE;
    contents->write_fn = &writeFlateFilter;
    return shareResources(page);
}

bool PdfDocument::shareResources(HPDF_Page page)
{
    static constexpr const char* kProcedureSets[] = {"PDF", "Text", "ImageB", "ImageC", "ImageI"};
    auto* attr = static_cast<HPDF_PageAttr>(page->attr);
    // Pages with images or extended graphics states keep their own dictionary, as the shared ones
    // hold only procedure sets and fonts.
    if (attr->xobjects || attr->ext_gstates)
        return true;
    HPDF_DictElement resourcesEntry = nullptr;
    for (HPDF_UINT i = 0; i < page->list->count; ++i) {
        auto* element = static_cast<HPDF_DictElement>(HPDF_List_ItemAt(page->list, i));
        if (std::string_view(element->key) == "Resources")
            resourcesEntry = element;
    }
    // A dictionary of the page's own (not shared already): the procedure sets, and the fonts.
    auto* resources = resourcesEntry ? static_cast<HPDF_Dict>(resourcesEntry->value) : nullptr;
    if (!resources || resources->header.obj_class != HPDF_OCLASS_DICT ||
        (resources->header.obj_id & HPDF_OTYPE_INDIRECT))
        return true;
    std::vector<std::pair<std::string, const void*>> fonts;
    for (HPDF_UINT i = 0; i < resources->list->count; ++i) {
        auto* element = static_cast<HPDF_DictElement>(HPDF_List_ItemAt(resources->list, i));
        const std::string_view key = element->key;
        auto* value = static_cast<HPDF_Obj_Header*>(element->value);
        if (key == "ProcSet") {
            auto* sets = static_cast<HPDF_Array>(element->value);
            if (value->obj_class != HPDF_OCLASS_ARRAY || sets->list->count != std::size(kProcedureSets))
                return true;
        } else if (key == "Font") {
            auto* named = static_cast<HPDF_Dict>(element->value);
            // The font dictionary must be the one attr->fonts points at, because that pointer is
            // cleared when the dictionary is replaced.
            if (value->obj_class != HPDF_OCLASS_DICT || named != attr->fonts)
                return true;
            for (HPDF_UINT f = 0; f < named->list->count; ++f) {
                auto* font = static_cast<HPDF_DictElement>(HPDF_List_ItemAt(named->list, f));
                // The key takes the font object behind the proxy, since each page has proxies of
                // its own and their addresses would never match.
                auto* proxy = static_cast<HPDF_Proxy>(font->value);
                if (proxy->header.obj_class != HPDF_OCLASS_PROXY)
                    return true;
                fonts.emplace_back(font->key, proxy->obj);
            }
        } else {
            // Any other entry would be lost in the exchange, so such a page stays as it is.
            return true;
        }
    }

    // A new key yields a null entry, which means the dictionary has yet to be built. Order counts:
    // the same two fonts under swapped names make a different key.
    HPDF_Dict& shared = m_sharedResources[fonts];
    if (!shared) {
        HPDF_Dict made = HPDF_Dict_New(page->mmgr);
        if (!made)
            return Check(HPDF_FAILD_TO_ALLOC_MEM);
        // Registering it makes it an indirect object owned by the document, so that adding it to a
        // page stores a reference and many pages can name it. This has to come before the Dict_Add
        // on the page.
        if (!Check(HPDF_Xref_Add(attr->xref, made))) // frees it on failure
            return false;
        shared = made;
        HPDF_Array sets = HPDF_Array_New(page->mmgr);
        if (!sets || !Check(HPDF_Dict_Add(made, "ProcSet", sets)))
            return Check(HPDF_FAILD_TO_ALLOC_MEM);
        for (const char* name : kProcedureSets)
            if (!Check(HPDF_Array_Add(sets, HPDF_Name_New(page->mmgr, name))))
                return false;
        if (!fonts.empty()) {
            HPDF_Dict named = HPDF_Dict_New(page->mmgr);
            if (!named || !Check(HPDF_Dict_Add(made, "Font", named)))
                return Check(HPDF_FAILD_TO_ALLOC_MEM);
            for (const auto& [key, font] : fonts)
                if (!Check(HPDF_Dict_Add(named, key.c_str(), const_cast<void*>(font))))
                    return false;
        }
    }
    // The page's own dictionary goes (freed by libharu with everything in it); the page names the
    // shared one.
    attr->fonts = nullptr;
    return Check(HPDF_Dict_Add(page, "Resources", shared));
}

bool PdfDocument::Check(HPDF_STATUS status)
{
    if (status == HPDF_OK)
        return true;
    // When the handler has already run for this call, its error and detail number are kept.
    if (m_error == 0) {
        m_error = status;
        m_detail = 0;
    }
    return false;
}

void PdfDocument::Fail(unsigned long error)
{
    // Zero would read as no error, so it is replaced to make sure ok() turns false.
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
        // Counts only if the handler recorded nothing. The failed name is not cached.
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
    // The order matters: HPDF_SetPassword creates the encryption dictionary that the other two
    // calls need.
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
    // A failure here sets only m_saveError, so the document stays ok and can be saved again,
    // perhaps to another target. A libharu failure below is permanent.
    if (!file.Open(target) || !file.CloseForOutsideWriter()) {
        m_saveError = file.error();
        return false;
    }
    // Cleared so that a libharu failure without a file error does not report a stale errno.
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

// CRegEdit: typed values along a key path and key-tree copy, on the registry store.
#include "cfgkit/RegEdit.h"

#include "platform/registry/RegistryStore.h"

#include <cstring>
#include <span>
#include <vector>

namespace {

// Status values of the readers and writers.
constexpr int kFound = 0;
constexpr int kOtherType = 1;
constexpr int kWriteFailed = 2;
constexpr int kMissing = 3;

// The registry allows 512 levels of keys; a copy never goes deeper, even into its own subtree.
constexpr int kMaxDepth = 512;

HKEY keyAt(const HKEY& root, const std::string& path)
{
    return root.subKey(path);
}

} // namespace

// m_ownStore is declared before m_store and so is initialised first; swapping the members would
// make get() read a pointer not yet built.
CRegEdit::CRegEdit() : m_ownStore(std::make_unique<platform::RegistryStore>()), m_store(m_ownStore.get())
{
}

// m_ownStore stays null here, so the destructor does not touch the caller's store.
CRegEdit::CRegEdit(platform::RegistryStore& store) : m_store(&store)
{
}

// Defined here because the header only forward-declares RegistryStore, and the unique_ptr needs
// the full type to delete it.
CRegEdit::~CRegEdit() = default;

int CRegEdit::FindRegString(HKEY root, std::string path, std::string name)
{
    int status = kFound;
    // Calls the protected reader rather than GetRegString, which would turn "missing" into 0. The
    // value read is dropped; a number stored under this name gives 1.
    GetStrRegKey(std::move(root), std::move(path), std::move(name), KEY_READ, {}, &status);
    return status;
}

int CRegEdit::FindRegDWord(HKEY root, std::string path, std::string name)
{
    int status = kFound;
    GetDWordRegKey(std::move(root), std::move(path), std::move(name), KEY_READ, 0, &status);
    return status;
}

std::string CRegEdit::GetRegString(HKEY root, std::string path, std::string name, std::string def,
                                   int* status) const
{
    int local = kFound;
    // With a null status the reference binds to a local, so the result can be tested below without
    // further null checks.
    int& st = status != nullptr ? *status : local;
    std::string value =
        GetStrRegKey(std::move(root), std::move(path), std::move(name), KEY_READ, std::move(def), &st);
    // After this a caller can't tell a default from a stored value by the status; FindRegString
    // can. A value of another type still reports 1.
    if (st == kMissing)
        st = kFound;
    return value;
}

std::uint32_t CRegEdit::GetRegDWord(HKEY root, const char* path, std::string name, std::uint32_t def,
                                    int* status)
{
    int local = kFound;
    int& st = status != nullptr ? *status : local;
    // A null path is taken as the empty one, since building a std::string from a null pointer is
    // undefined.
    const std::uint32_t value =
        GetDWordRegKey(std::move(root), path != nullptr ? path : "", std::move(name), KEY_READ, def, &st);
    if (st == kMissing)
        st = kFound;
    return value;
}

std::uint8_t* CRegEdit::GetRegBinary(HKEY root, const char* path, std::string name, std::uint8_t* def,
                                     int* size, int* status)
{
    int local = kFound;
    int& st = status != nullptr ? *status : local;
    // The result is either a new buffer or def itself. As a missing value also ends with status 0,
    // a caller passing a non-null def has to compare the pointers before using delete[].
    std::uint8_t* value = GetBinaryRegKey(std::move(root), path != nullptr ? path : "", std::move(name),
                                          KEY_READ, def, size, &st);
    if (st == kMissing)
        st = kFound;
    return value;
}

void CRegEdit::WriteRegString(HKEY root, std::string path, std::string name, std::string value, int* status)
{
    WriteStrRegKey(std::move(root), std::move(path), std::move(name), std::move(value), status);
}

void CRegEdit::WriteRegDWord(HKEY root, std::string path, std::string name, std::uint32_t value, int* status)
{
    WriteDWordRegKey(std::move(root), std::move(path), std::move(name), value, status);
}

void CRegEdit::WriteRegBinary(HKEY root, std::string path, std::string name, const std::uint8_t* data,
                              int length, int* status)
{
    WriteBinaryRegKey(std::move(root), std::move(path), std::move(name), data, length, status);
}

std::string CRegEdit::GetStrRegKey(HKEY root, std::string path, std::string name, std::uint32_t /*access*/,
                                   std::string def, int* status) const
{
    int local = kFound;
    int& st = status != nullptr ? *status : local;
    // Set before the lookup, so the early return for an absent key or value already carries the
    // right status.
    st = kMissing;
    const auto value = m_store->queryValue(keyAt(root, path), name);
    if (!value)
        return def;
    if (value->type != REG_SZ) {
        st = kOtherType;
        return def;
    }
    std::string text(value->data.begin(), value->data.end());
    // Bytes 'a', 'b', NUL read back as "ab"; anything after the first NUL is dropped.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    st = kFound;
    return text;
}

std::uint32_t CRegEdit::GetDWordRegKey(HKEY root, std::string path, std::string name,
                                       std::uint32_t /*access*/, std::uint32_t def, int* status)
{
    int local = kFound;
    int& st = status != nullptr ? *status : local;
    st = kMissing;
    const auto value = m_store->queryValue(keyAt(root, path), name);
    if (!value)
        return def;
    if (value->type != REG_DWORD) {
        st = kOtherType;
        return def;
    }
    if (value->data.size() != 4)
        return def; // does not read as a 32-bit number: the read fails, status stays 3
    const auto& d = value->data;
    st = kFound;
    // Least significant byte first: 34 12 00 00 (hex) reads as 0x1234. Each byte is widened to 32
    // bits unsigned before its shift, because a plain byte would be promoted to signed int and
    // could overflow at 24.
    return std::uint32_t{d[0]} | (std::uint32_t{d[1]} << 8) | (std::uint32_t{d[2]} << 16) |
           (std::uint32_t{d[3]} << 24);
}

std::uint8_t* CRegEdit::GetBinaryRegKey(HKEY root, std::string path, std::string name,
                                        std::uint32_t /*access*/, std::uint8_t* def, int* size, int* status)
{
    int local = kFound;
    int& st = status != nullptr ? *status : local;
    // Cleared before any return, so def always comes back with size 0, whether the value is
    // missing or of another type.
    if (size != nullptr)
        *size = 0;
    st = kMissing;
    const auto value = m_store->queryValue(keyAt(root, path), name);
    if (!value)
        return def;
    if (value->type != REG_BINARY) {
        st = kOtherType;
        return def;
    }
    // For an empty value this still gives a non-null pointer that must be freed with delete[].
    auto* buffer = new std::uint8_t[value->data.size()];
    // data() of an empty container may be null, which memcpy must not be given even for zero
    // bytes.
    if (!value->data.empty())
        std::memcpy(buffer, value->data.data(), value->data.size());
    if (size != nullptr)
        *size = static_cast<int>(value->data.size());
    st = kFound;
    return buffer;
}

void CRegEdit::WriteStrRegKey(HKEY root, std::string path, std::string name, std::string value, int* status)
{
    // size() leaves out the terminating NUL, so none is stored.
    WriteRegData(std::move(root), std::move(path), std::move(name), REG_SZ,
                 reinterpret_cast<const std::uint8_t*>(value.data()),
                 static_cast<std::uint32_t>(value.size()), status);
}

void CRegEdit::WriteDWordRegKey(HKEY root, std::string path, std::string name, std::uint32_t value,
                                int* status)
{
    // Shifts fix the byte order whatever the machine's own: 0x1234 is stored as 34 12 00 00, the
    // order GetDWordRegKey puts together again.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 24)};
    WriteRegData(std::move(root), std::move(path), std::move(name), REG_DWORD, bytes, 4, status);
}

void CRegEdit::WriteBinaryRegKey(HKEY root, std::string path, std::string name, const std::uint8_t* data,
                                 int length, int* status)
{
    // Checked while length is still signed: -1 would become 4294967295 in the cast below. Null
    // data with length 0 passes and writes an empty value.
    if (length < 0 || (data == nullptr && length > 0)) {
        if (status != nullptr)
            *status = kWriteFailed;
        return;
    }
    WriteRegData(std::move(root), std::move(path), std::move(name), REG_BINARY, data,
                 static_cast<std::uint32_t>(length), status);
}

void CRegEdit::WriteRegData(HKEY root, std::string path, std::string name, std::uint32_t type,
                            const std::uint8_t* data, std::uint32_t length, int* status)
{
    int local = kFound;
    int& st = status != nullptr ? *status : local;
    // Covers callers that come here directly; WriteBinaryRegKey has already refused this case.
    if (data == nullptr && length > 0) {
        st = kWriteFailed;
        return;
    }
    // Null data gives an empty span, so an empty value needs no buffer.
    const std::span<const std::uint8_t> bytes(data, data != nullptr ? length : 0);
    st = m_store->setValue(keyAt(root, path), name, type, bytes) ? kFound : kWriteFailed;
}

int CRegEdit::RegCopy(HKEY sourceRoot, std::string sourcePath, HKEY targetRoot, std::string targetPath)
{
    // One transaction for the whole copy when the target can take one; the writes nest in it.
    platform::RegistryStore::Transaction transaction(*m_store, targetRoot.root);
    regCopy(sourceRoot, sourcePath, targetRoot, targetPath, 0);
    transaction.commit();
    return 0;
}

// Recurses by adding the same subkey name to both paths while the roots stay fixed: copying A to B
// with a subkey x calls itself for A\x and B\x at depth 1. Target keys come into being only
// through the value writes, so a branch without any copied value leaves nothing in the target.
int CRegEdit::regCopy(const HKEY& sourceRoot, const std::string& sourcePath, const HKEY& targetRoot,
                      const std::string& targetPath, int depth)
{
    const HKEY source = keyAt(sourceRoot, sourcePath);
    // Depths 0 to 512 are copied and 513 ends the branch. A source key that does not exist is no
    // error; it just copies nothing.
    if (depth > kMaxDepth || !m_store->keyExists(source))
        return 0;
    for (const auto& sub : m_store->subKeyNames(source))
        regCopy(sourceRoot, sourcePath + "\\" + sub, targetRoot, targetPath + "\\" + sub, depth + 1);

    int status = kFound;
    for (const auto& name : m_store->valueNames(source)) {
        // This read only picks the type. The public getters below read the value again in its
        // typed form, so a string holding a NUL is copied only up to it.
        const auto value = m_store->queryValue(source, name);
        if (!value)
            continue;
        switch (value->type) {
        case REG_SZ: {
            const std::string text = GetRegString(sourceRoot, sourcePath, name, {}, &status);
            WriteRegString(targetRoot, targetPath, name, text, &status);
            break;
        }
        case REG_DWORD: {
            const std::uint32_t number = GetRegDWord(sourceRoot, sourcePath.c_str(), name, 0, &status);
            WriteRegDWord(targetRoot, targetPath, name, number, &status);
            break;
        }
        case REG_BINARY: {
            int size = 0;
            // Takes over the buffer GetRegBinary allocated and frees it with delete[]. The default
            // is null, so no buffer of another owner can end up in here.
            std::unique_ptr<std::uint8_t[]> bytes(
                GetRegBinary(sourceRoot, sourcePath.c_str(), name, nullptr, &size, &status));
            WriteRegBinary(targetRoot, targetPath, name, bytes.get(), size, &status);
            break;
        }
        default:
            break;
        }
    }
    return 0;
}

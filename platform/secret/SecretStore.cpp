// SecretStore: libsodium secretbox with a per-user key file.
#include "platform/secret/SecretStore.h"

#include "platform/files/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Seals text with a key kept in a file and turns the result into prefixed Base64, and back again.
// protect gets the key, creating the file when there is none, and encodes nonce, authentication
// tag and ciphertext in that order. unprotect undoes these steps but does not create a key, since
// a new one could open nothing sealed earlier. Both go through readKey, which initialises
// libsodium once per process before touching the file, and both wipe their copy of the key after
// use. Failures come back as an empty optional.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads exactly the key length from an open file; false for any other size.
bool readExactKey(int fd, std::string& key)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(crypto_secretbox_KEYBYTES))
        return false;
    key.assign(crypto_secretbox_KEYBYTES, '\0');
    std::size_t got = 0;
    // A read may deliver fewer bytes than asked for or be interrupted by a signal, so it repeats
    // until the key is full. A result of 0 means the file shrank after fstat.
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    // A key others could read is tightened rather than refused: the file is ours.
    if ((st.st_mode & 077) != 0)
        (void)::fchmod(fd, 0600);
    return true;
}

std::optional<std::string> loadKey(const std::filesystem::path& file)
{
    // O_NOFOLLOW refuses a symbolic link as the key file itself, and O_CLOEXEC keeps the
    // descriptor from programs started later.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::string key;
    const bool ok = readExactKey(fd, key);
    ::close(fd);
    if (!ok) {
        // A read that failed midway may have left part of the key in the buffer.
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    std::size_t done = 0;
    // A write may take only part of the data, so the rest is offered again from where it stopped.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a new key to a private temporary file and links it to the final name, which fails when
// another process got there first; either way the key file then holds one complete key.
void createKeyFile(const std::filesystem::path& file)
{
    if (!files::makePrivateFolder(file.parent_path()))
        return;
    // The temporary file sits in the key's own folder because a hard link cannot cross file
    // systems.
    std::string tmpl = (file.parent_path() / (file.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name over the X characters, so it needs a writable buffer ending
    // in NUL.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data()); // mode 0600
    if (fd < 0)
        return;
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    // The data is synced before the link, so the final name does not appear ahead of the key's
    // bytes on disk.
    const bool ok = writeAll(fd, key, sizeof key) && ::fsync(fd) == 0;
    sodium_memzero(key, sizeof key);
    ::close(fd);
    if (ok)
        (void)::link(name.data(), file.c_str());
    ::unlink(name.data());
}

} // namespace

SecretStore::SecretStore() : SecretStore(defaultKeyFile())
{
}

SecretStore::SecretStore(std::filesystem::path keyFile) : m_keyFile(std::move(keyFile))
{
}

std::filesystem::path SecretStore::defaultKeyFile()
{
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is ignored, and the path is built from the home folder
    // instead.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid()); // never a shared folder such as /tmp
            home = pw ? pw->pw_dir : "";
        }
        base = std::filesystem::path(home) / ".config";
    }
    return base / "Norvane" / "Qvx5L" / "secret.key";
}

bool SecretStore::isProtected(std::string_view text)
{
    // substr stops at the end of a shorter text, which then simply compares unequal. Only the
    // prefix is checked, not whether the rest can be opened.
    return text.substr(0, kPrefix.size()) == kPrefix;
}

std::optional<std::string> SecretStore::readKey(bool create) const
{
    if (!sodiumReady())
        return std::nullopt;
    if (auto key = loadKey(m_keyFile)) {
        files::makePrivateFolder(m_keyFile.parent_path()); // tightens a folder made by an older version
        return key;
    }
    if (!create)
        return std::nullopt;
    createKeyFile(m_keyFile);
    // The key is read back from the file because another process may have linked its own first;
    // both then use the same one.
    return loadKey(m_keyFile);
}

std::optional<std::string> SecretStore::protect(std::string_view plain)
{
    std::optional<std::string> key = readKey(true);
    if (!key)
        return std::nullopt;
    // For 5 bytes of text the box holds 24 of nonce, 16 of tag and 5 of ciphertext, 45 in all.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    // A nonce must not repeat under one key, so each call draws a new one; protecting the same
    // text twice gives different results.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char*>(key->data()));
    sodium_memzero(key->data(), key->size());

    const int variant = sodium_base64_VARIANT_ORIGINAL;
    // The length includes a terminating NUL: 45 bytes need 60 characters, so 61 are reserved and
    // the last is cut off below.
    std::string b64(sodium_base64_encoded_len(box.size(), variant), '\0');
    sodium_bin2base64(b64.data(), b64.size(), box.data(), box.size(), variant);
    b64.resize(b64.size() - 1); // the terminating NUL
    return std::string(kPrefix) + b64;
}

std::optional<std::string> SecretStore::unprotect(std::string_view text) const
{
    if (!isProtected(text))
        return std::nullopt;
    const std::string_view b64 = text.substr(kPrefix.size());
    if (b64.empty())
        return std::nullopt;
    std::vector<unsigned char> box(b64.size()); // decoded data is never longer than its Base64
    std::size_t boxLen = 0;
    if (sodium_base642bin(box.data(), box.size(), b64.data(), b64.size(), nullptr, &boxLen, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    // Anything shorter than nonce plus tag would make the unsigned subtractions below wrap around.
    // Exactly that length is valid and stands for empty text.
    if (boxLen < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    std::optional<std::string> key = readKey(false);
    if (!key)
        return std::nullopt;
    const std::size_t cipherLen = boxLen - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified here; altered data or a different key gives a nonzero result, and no
    // text is returned.
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                              box.data() + crypto_secretbox_NONCEBYTES, cipherLen, box.data(),
                                              reinterpret_cast<const unsigned char*>(key->data()));
    sodium_memzero(key->data(), key->size());
    if (rc != 0)
        return std::nullopt;
    return plain;
}

} // namespace platform

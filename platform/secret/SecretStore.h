// Protects short secrets (the PDF passwords of the profile) for the current user, standing in for
// the Windows Data Protection API: authenticated encryption with a random per-user key file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A protected value is text: kPrefix followed by standard Base64 of nonce + ciphertext
// (libsodium crypto_secretbox: XSalsa20-Poly1305, 24-byte nonce, 16-byte tag). Anything that does
// not start with kPrefix is not a protected value.
//
// The key is 32 random bytes in a file readable only by its owner (mode 0600, in a folder made 0700), by
// default $XDG_CONFIG_HOME/Norvane/Qvx5L/secret.key (~/.config/... when XDG_CONFIG_HOME is unset or not
// absolute). It is created on the first Protect, atomically: concurrent first uses by several
// processes end with one key that all of them use. Unprotect never creates a key.
//
// Errors: no member throws. Protect returns nothing when no key can be read or created (the caller
// must then not store the secret in clear); Unprotect returns nothing for a value that is not
// protected, is damaged, or was protected with another key.
class SecretStore
{
public:
    static constexpr std::string_view kPrefix = "qvx-protected:v1:";

    SecretStore(); // the default key file
    explicit SecretStore(std::filesystem::path keyFile);

    static std::filesystem::path defaultKeyFile();
    const std::filesystem::path& keyFile() const { return m_keyFile; }

    static bool isProtected(std::string_view text);

    std::optional<std::string> protect(std::string_view plain);
    std::optional<std::string> unprotect(std::string_view text) const;

private:
    // The key bytes; creates the key file first when create is true and it does not exist.
    std::optional<std::string> readKey(bool create) const;

    std::filesystem::path m_keyFile;
};

} // namespace platform

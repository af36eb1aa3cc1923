// The start-up password in the profile (section "init", value "data1"): a salted, slow hash,
// never the password or any of its characters.
#pragma once

#include "platform/registry/Profile.h"

#include <optional>
#include <string>
#include <string_view>

namespace settings {

// Stored forms of "init"/"data1":
// - missing, empty or "mulberry": no password is set;
// - "$argon2id$..." (libsodium crypto_pwhash_str, Argon2id with the interactive limits): a password;
// - anything else: a 250-byte text of the old scrambled form (legacy; it holds most of the
//   password's characters in clear). Verify accepts it once by the characters it holds and at once
//   replaces it by a hash of the full entry, so it never survives a successful start.
// Passwords and entries are UTF-8 and are compared in full, byte for byte (the entry fields turn
// letters into capitals before they get here). Hashing costs about 64 MiB and a fraction of a second.
// The profile must outlive the object. No member throws; read failures read as "no password".
class StartupPassword
{
public:
    static constexpr std::string_view kSection = "init";
    static constexpr std::string_view kEntry = "data1";
    static constexpr std::string_view kNotSet = "mulberry";

    enum class Kind {
        NotSet,
        Hashed,
        Legacy,
    };

    explicit StartupPassword(platform::Profile& profile) : m_profile(profile) {}

    Kind StoredKind() const;
    bool IsSet() const { return StoredKind() != Kind::NotSet; }

    // True when a password is set and entry is it. A matching legacy value, and a hash made with
    // weaker limits than the current ones, are replaced by a new hash of entry.
    bool Verify(std::string_view entry);
    // Stores a hash of password (not empty). False, with the stored value unchanged, when hashing
    // failed or the profile refused the write; the password is never written in any other form.
    bool Set(std::string_view password);
    // Stores the empty value: no password.
    bool Clear();

    // A new hash of password (a fresh random salt each call); nothing when hashing failed.
    static std::optional<std::string> Hash(std::string_view password);
    // True when stored is a hash (any limits) made from password.
    static bool HashMatches(std::string_view stored, std::string_view password);
    // The legacy rule, restricted to what the legacy text can prove: stored is 250 CP932 bytes and
    // every byte of the entry (as CP932) that the old procedure put at a position 1 to 249 is there.
    // Positions 0 and 250 and the filler are not checked: they depend on constants that are lost.
    static bool LegacyMatches(std::string_view stored, std::string_view entry);

private:
    std::string Stored() const;

    platform::Profile& m_profile;
};

} // namespace settings

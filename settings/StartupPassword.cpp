// The start-up password: Argon2id hashes through libsodium, and the one-time take-over of a legacy value.
#include "settings/StartupPassword.h"

#include "platform/text/Cp932.h"

#include <sodium.h>

namespace settings {

namespace {

// Checks and stores the password asked for at start-up, keeping a libsodium hash in the profile.
// Verify classifies the stored text, compares the entry by the rule for that form, and hands an
// accepted entry to Set when the stored form is out of date, so that a new hash replaces it.
// Hashing and hash checks both wait on a one-time library start; if that fails, there is no hash
// and no match.
constexpr std::string_view kHashPrefix = "$argon2";
constexpr std::size_t kLegacyLength = 250;

bool sodiumReady()
{
    // A static local runs sodium_init once, also with several threads; 0 and 1 (already started)
    // both pass, and a failure is remembered.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

std::string StartupPassword::Stored() const
{
    return m_profile.GetProfileString(kSection, kEntry, kNotSet);
}

StartupPassword::Kind StartupPassword::StoredKind() const
{
    const std::string stored = Stored();
    if (stored.empty() || stored == kNotSet)
        return Kind::NotSet;
    if (stored.starts_with(kHashPrefix))
        return Kind::Hashed;
    return Kind::Legacy;
}

bool StartupPassword::Verify(std::string_view entry)
{
    if (entry.empty())
        return false;
    const std::string stored = Stored();
    switch (StoredKind()) {
    case Kind::NotSet:
        return false;
    case Kind::Hashed:
        if (!HashMatches(stored, entry))
            return false;
        // Nonzero when the stored limits differ from the ones given; the plain entry is at hand
        // only now, so the new hash is made here.
        if (crypto_pwhash_str_needs_rehash(stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                           crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            Set(entry); // a failure keeps the old hash, which still works
        return true;
    case Kind::Legacy:
        if (!LegacyMatches(stored, entry))
            return false;
        Set(entry);
        return true;
    }
    return false;
}

bool StartupPassword::Set(std::string_view password)
{
    if (password.empty())
        return false;
    const std::optional<std::string> hash = Hash(password);
    return hash && m_profile.WriteProfileString(kSection, kEntry, *hash);
}

bool StartupPassword::Clear()
{
    return m_profile.WriteProfileString(kSection, kEntry, "");
}

std::optional<std::string> StartupPassword::Hash(std::string_view password)
{
    if (!sodiumReady())
        return std::nullopt;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return std::string(out);
}

bool StartupPassword::HashMatches(std::string_view stored, std::string_view password)
{
    // STRBYTES counts the terminating NUL, so a text of that size or longer cannot be a libsodium
    // hash.
    if (!sodiumReady() || stored.size() >= crypto_pwhash_STRBYTES || !stored.starts_with(kHashPrefix))
        return false;
    const std::string text(stored); // NUL-terminated for the C interface
    return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

bool StartupPassword::LegacyMatches(std::string_view stored, std::string_view entry)
{
    const std::string text = platform::cp932::fromUtf8(stored);
    const std::string chars = platform::cp932::fromUtf8(entry);
    const std::size_t n = chars.size();
    // One byte gives step 250, whose sole position is the unchecked 250, so anything would match;
    // hence at least two.
    if (text.size() != kLegacyLength || n < 2 || n > kLegacyLength)
        return false;
    // The old procedure: step = 250 / n; walking j = 250 down to 1, each multiple of step takes the
    // next character; the text keeps positions 0 to 249.
    const std::size_t step = kLegacyLength / n;
    std::size_t k = 0;
    std::size_t checked = 0;
    // Five bytes give step 50: 250 is passed over, then 200, 150, 100 and 50 are compared, so
    // checked is 4 and k is 5.
    for (std::size_t j = kLegacyLength; j >= 1 && k < n; --j) {
        if (j % step != 0)
            continue;
        if (j < kLegacyLength) {
            if (text[j] != chars[k])
                return false;
            ++checked;
        }
        ++k;
    }
    return k == n && checked + 1 >= n;
}

} // namespace settings

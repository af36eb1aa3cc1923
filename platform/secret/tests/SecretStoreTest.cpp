/*
 * Exercises the store against real key files in temporary folders: round trips, file modes,
 * refused values and a race for the first key. Each test makes its own folder, so no key carries
 * over from one to another. Values go through protect first, since that call creates the key which
 * unprotect then needs; a second store on the same path stands for another process or a later run.
 */
#include "platform/secret/SecretStore.h"

#include "testsupport/FileModes.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using platform::SecretStore;

TEST(SecretStore, ProtectsAndRestoresWithAPrivateKeyFile)
{
    testsupport::TempDir dir;
    SecretStore store(dir.file("sub/secret.key"));
    EXPECT_FALSE(store.unprotect(std::string(SecretStore::kPrefix) + "AAAA").has_value()); // no key yet

    for (const std::string& plain :
         {std::string(), std::string("pass"), std::string("日本語のパスワード"), std::string(300, 'x')}) {
        const auto text = store.protect(plain);
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(SecretStore::isProtected(*text));
        // An empty string is found at position 0 of any text, so the search would fail for it.
        if (!plain.empty()) {
            EXPECT_EQ(text->find(plain), std::string::npos);
        }
        EXPECT_EQ(store.unprotect(*text), plain);
        EXPECT_NE(store.protect(plain), text) << "a fresh nonce every time";
    }
    EXPECT_EQ(testsupport::ModeOf(store.keyFile()), testsupport::FileMode{0600});
    EXPECT_EQ(testsupport::ModeOf(dir.file("sub")), testsupport::FileMode{0700});
    // A key folder made by an older version is tightened at the next use.
    ::chmod(dir.file("sub").c_str(), 0755);
    EXPECT_TRUE(SecretStore(store.keyFile()).unprotect(*store.protect("x")));
    EXPECT_EQ(testsupport::ModeOf(dir.file("sub")), testsupport::FileMode{0700});
    // Another instance on the same key file reads the values of the first.
    EXPECT_EQ(SecretStore(store.keyFile()).unprotect(*store.protect("abc")), "abc");
}

TEST(SecretStore, RefusesPlainDamagedAndForeignValues)
{
    testsupport::TempDir dir;
    SecretStore mine(dir.file("a.key"));
    SecretStore other(dir.file("b.key"));
    const std::string text = *mine.protect("secret");
    // Gives other a key of its own; without one the last check would pass merely because no key
    // exists.
    ASSERT_TRUE(other.protect("x").has_value());

    std::string flipped = text;
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    // Cutting four characters takes off one whole Base64 group, so the truncated text is still
    // well-formed and has to be refused by authentication.
    const std::string cases[] = {
        "secret",                                       // plain text
        text.substr(0, text.size() - 4),                // truncated
        flipped,                                        // altered
        std::string(SecretStore::kPrefix) + "!!notb64", // not Base64
        std::string(SecretStore::kPrefix),              // empty
    };
    for (const std::string& c : cases)
        EXPECT_FALSE(mine.unprotect(c).has_value()) << c;
    EXPECT_FALSE(other.unprotect(text).has_value()) << "another user's key";
}

TEST(SecretStore, ConcurrentFirstUseAgreesOnOneKey)
{
    testsupport::TempDir dir;
    const auto keyFile = dir.file("race/secret.key");
    std::vector<std::string> texts(8);
    std::vector<std::thread> threads;
    // Each thread writes its own element of a vector that is never resized, so no lock is needed.
    // A failed protect leaves an empty text, which shows up below as a mismatch.
    for (std::size_t i = 0; i < texts.size(); ++i)
        threads.emplace_back(
            [&, i] { texts[i] = SecretStore(keyFile).protect("v" + std::to_string(i)).value_or(""); });
    for (auto& t : threads)
        t.join();
    SecretStore reader(keyFile);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reader.unprotect(texts[i]), "v" + std::to_string(i));
}

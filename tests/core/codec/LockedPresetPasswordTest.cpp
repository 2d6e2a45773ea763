// The locked-preset password: the derivation against the published PBKDF2-
// HMAC-SHA256 vectors, the salted form and the older Base64 form.
#include <gtest/gtest.h>

#include "core/codec/LockedPresetPassword.h"
#include "core/codec/TextHelpers.h"

namespace {

// Reads two hex digits per byte, so "55ac" gives 0x55, 0xAC. The loop needs both characters of a
// pair, so an odd digit at the end is dropped instead of being read past the terminator.
std::vector<uint8_t> Hex(const char* text)
{
    std::vector<uint8_t> bytes;
    for (const char* p = text; p[0] && p[1]; p += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}

TEST(LockedPresetPasswordTest, TheDerivationMatchesThePublishedVectors)
{
    struct SCase {
        const char* password;
        const char* salt;
        uint32_t iterations;
        const char* key;
    };
    // RFC 7914, section 11.
    const std::vector<SCase> cases = {
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const SCase& c : cases) {
        const std::string salt = c.salt;
        // Asking for 64 bytes makes PBKDF2 produce two SHA-256 blocks of 32 bytes, so the block
        // counter is checked as well as the first block. The salt goes in as pointer and length,
        // which is why it is held in a string that outlives the call.
        EXPECT_EQ(CLockedPresetPassword::Derive(c.password, reinterpret_cast<const uint8_t*>(salt.data()), salt.size(),
                                                c.iterations, 64),
                  Hex(c.key))
            << c.password;
    }
}

TEST(LockedPresetPasswordTest, OnlyTheSamePasswordPassesAndEachFileHasItsOwnSalt)
{
    const std::string password = "Grüße 123";
    const auto first = CLockedPresetPassword::Create(password, CLockedPresetPassword::kMinIterations);
    const auto second = CLockedPresetPassword::Create(password, CLockedPresetPassword::kMinIterations);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->salt, second->salt);
    // Password and count are the same for both, so only the salt can make the keys differ.
    EXPECT_NE(first->key, second->key);
    EXPECT_TRUE(first->Verify(password));
    // Near misses of the password: another case in the first letter, one character short, nothing
    // at all, and one character too many.
    for (const std::string wrong : {"grüße 123", "Grüße 12", "", "Grüße 1234"})
        EXPECT_FALSE(first->Verify(wrong)) << wrong;
    // An empty password is a password like any other.
    const auto empty = CLockedPresetPassword::Create("", CLockedPresetPassword::kMinIterations);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Verify(""));
    EXPECT_FALSE(empty->Verify(" "));
}

TEST(LockedPresetPasswordTest, ACountOutOfBoundsIsRefusedWithoutDeriving)
{
    auto stored = CLockedPresetPassword::Create("secret", CLockedPresetPassword::kMinIterations);
    ASSERT_TRUE(stored);
    // Zero, the nearest count outside each bound, and the largest 32-bit value, which would mean
    // over four billion rounds if it were derived.
    for (const uint32_t count : {0u, CLockedPresetPassword::kMinIterations - 1, CLockedPresetPassword::kMaxIterations + 1,
                                 0xFFFFFFFFu}) {
        // Salt and key stay those of a valid password; the count is all that changes.
        CLockedPresetPassword read = *stored;
        read.iterations = count;
        EXPECT_FALSE(read.Verify("secret")) << count;
        EXPECT_FALSE(CLockedPresetPassword::Create("secret", count)) << count;
    }
}

TEST(LockedPresetPasswordTest, TheOlderBase64FormIsComparedWithTheDecodedText)
{
    // The typed password comes first and the stored Base64 text second. Case and length both
    // count, so a prefix of the password fails.
    EXPECT_TRUE(CLockedPresetPassword::VerifyBase64("secret", "c2VjcmV0"));
    EXPECT_FALSE(CLockedPresetPassword::VerifyBase64("secreT", "c2VjcmV0"));
    EXPECT_FALSE(CLockedPresetPassword::VerifyBase64("secre", "c2VjcmV0"));
    EXPECT_TRUE(CLockedPresetPassword::VerifyBase64("", ""));
}

} // namespace

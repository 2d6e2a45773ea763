#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The password of a locked preset file as the families store it: a salted,
// iterated PBKDF2-HMAC-SHA256 key, never the password itself. Where each
// family keeps these fields is the family's own record layout.
struct CLockedPresetPassword
{
    static constexpr std::size_t kSaltSize = 16;
    static constexpr std::size_t kKeySize = 32;
    static constexpr uint32_t kIterations = 200000;
    // A count read from a file outside these is refused: too few is no
    // protection, too many would stall the load.
    static constexpr uint32_t kMinIterations = 10000;
    static constexpr uint32_t kMaxIterations = 2000000;

    std::array<uint8_t, kSaltSize> salt{};
    uint32_t iterations = kIterations;
    std::array<uint8_t, kKeySize> key{};

    // A fresh salt from the system's random source; none when it gives none.
    static std::optional<CLockedPresetPassword> Create(const std::string& utf8Password,
                                                       uint32_t iterations = kIterations);
    // False also for a count out of bounds.
    bool Verify(const std::string& utf8Password) const;
    // The older files' form: the password as Base64 text.
    static bool VerifyBase64(const std::string& utf8Password, const std::string& storedBase64);

    // One text for a file's string record: "$pbkdf2-sha256$", the count, "$",
    // the salt and "$" and the key in Base64. The leading "$" is outside the
    // Base64 alphabet, so the older form is never taken for it.
    static constexpr const char* kTextMark = "$pbkdf2-sha256$";
    std::string ToText() const;
    static bool IsText(const std::string& text);
    // None unless the text has the mark, a count within the bounds, a salt
    // of 16 and a key of 32 bytes, each field exactly as ToText writes it.
    static std::optional<CLockedPresetPassword> FromText(const std::string& text);

    // PBKDF2-HMAC-SHA256; empty when the library fails.
    static std::vector<uint8_t> Derive(const std::string& password, const uint8_t* salt, std::size_t saltSize,
                                       uint32_t iterations, std::size_t keySize);
};

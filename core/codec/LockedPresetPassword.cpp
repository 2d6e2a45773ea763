/*
 * Turns a preset password into a salted key record, checks a typed password against such a record,
 * and converts the record to and from one line of text. Create draws a salt and derives the key;
 * Verify derives again with the stored salt and count, then compares the two keys. Derivation goes
 * through libcrypto functions looked up at run time. When they can't be had, Derive returns an
 * empty key, which Create and Verify both treat as failure.
 */
#include "core/codec/LockedPresetPassword.h"

#include <dlfcn.h>
#include <sys/random.h>

#include <charconv>
#include <cstring>

#include <openssl/evp.h>

#include "core/codec/TextHelpers.h"

namespace {

bool FillRandom(uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    // getrandom may deliver fewer bytes than asked, so the loop goes on at the first unfilled
    // byte. Zero or an error gives up, and Create then yields no record.
    while (done < size) {
        const ssize_t got = getrandom(data + done, size - done, 0);
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// Every byte is compared whatever the first difference, so the time taken
// tells nothing of where a guess went wrong.
bool EqualInConstantTime(const uint8_t* a, std::size_t aSize, const uint8_t* b, std::size_t bSize)
{
    if (aSize != bSize)
        return false;
    // Volatile keeps the compiler from leaving the loop early once a bit is set. Bits are only
    // added, so one mismatch anywhere leaves the result non-zero.
    volatile uint8_t difference = 0;
    for (std::size_t i = 0; i < aSize; ++i)
        difference = difference | static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}

// The crypto library is loaded when a password is first derived, not at every
// start: most sessions never open a locked file. By soname only, from the
// system's library path, as the dynamic linker would have found it.
struct CDerivation
{
    decltype(&PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
};

const CDerivation& Derivation()
{
    // Runs once per process, with concurrent first callers waiting for it, so a failed load is
    // remembered and not tried again. The library handle is never closed, which keeps both
    // pointers valid.
    static const CDerivation loaded = [] {
        CDerivation result;
        void* library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return result;
        result.pbkdf2 = reinterpret_cast<decltype(&PKCS5_PBKDF2_HMAC)>(dlsym(library, "PKCS5_PBKDF2_HMAC"));
        result.sha256 = reinterpret_cast<decltype(&EVP_sha256)>(dlsym(library, "EVP_sha256"));
        // Both or neither: Derive tests only pbkdf2 before it calls sha256 as well.
        if (result.pbkdf2 == nullptr || result.sha256 == nullptr)
            result = {};
        return result;
    }();
    return loaded;
}

} // namespace

std::vector<uint8_t> CLockedPresetPassword::Derive(const std::string& password, const uint8_t* salt,
                                                   std::size_t saltSize, uint32_t iterations, std::size_t keySize)
{
    const CDerivation& derivation = Derivation();
    if (derivation.pbkdf2 == nullptr)
        return {};
    std::vector<uint8_t> key(keySize);
    if (derivation.pbkdf2(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(saltSize),
                          static_cast<int>(iterations), derivation.sha256(), static_cast<int>(keySize),
                          key.data()) != 1)
        return {};
    return key;
}

std::optional<CLockedPresetPassword> CLockedPresetPassword::Create(const std::string& utf8Password,
                                                                   uint32_t iterations)
{
    CLockedPresetPassword result;
    if (iterations < kMinIterations || iterations > kMaxIterations)
        return std::nullopt;
    if (!FillRandom(result.salt.data(), result.salt.size()))
        return std::nullopt;
    result.iterations = iterations;
    const std::vector<uint8_t> key = Derive(utf8Password, result.salt.data(), result.salt.size(), iterations, kKeySize);
    if (key.size() != kKeySize)
        return std::nullopt;
    std::copy(key.begin(), key.end(), result.key.begin());
    return result;
}

bool CLockedPresetPassword::Verify(const std::string& utf8Password) const
{
    // The fields are public, so the count may not have passed through Create or FromText; it is
    // checked before the costly derivation.
    if (iterations < kMinIterations || iterations > kMaxIterations)
        return false;
    const std::vector<uint8_t> derived = Derive(utf8Password, salt.data(), salt.size(), iterations, kKeySize);
    // A failed derivation gives an empty key, whose size differs from kKeySize, so it never
    // matches.
    return EqualInConstantTime(derived.data(), derived.size(), key.data(), key.size());
}

bool CLockedPresetPassword::VerifyBase64(const std::string& utf8Password, const std::string& storedBase64)
{
    const std::string stored = Base64Decode(storedBase64);
    return EqualInConstantTime(reinterpret_cast<const uint8_t*>(utf8Password.data()), utf8Password.size(),
                               reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
}

std::string CLockedPresetPassword::ToText() const
{
    return std::string(kTextMark) + std::to_string(iterations) + "$" +
           Base64Encode(std::string(salt.begin(), salt.end())) + "$" + Base64Encode(std::string(key.begin(), key.end()));
}

bool CLockedPresetPassword::IsText(const std::string& text)
{
    return text.rfind(kTextMark, 0) == 0;
}

namespace {

// Exactly `size` bytes, in the one Base64 text that encodes them.
template <std::size_t N>
bool DecodeField(const std::string& field, std::array<uint8_t, N>& out)
{
    const std::string bytes = Base64Decode(field);
    // Encoding the bytes again refuses text that the decoder tolerates but ToText would not write.
    if (bytes.size() != N || Base64Encode(bytes) != field)
        return false;
    std::memcpy(out.data(), bytes.data(), N);
    return true;
}

} // namespace

std::optional<CLockedPresetPassword> CLockedPresetPassword::FromText(const std::string& text)
{
    if (!IsText(text))
        return std::nullopt;
    const std::string rest = text.substr(std::strlen(kTextMark));
    const std::size_t first = rest.find('$');
    // A missing first "$" is passed on as npos, because npos + 1 would wrap to 0 and search from
    // the start.
    const std::size_t second = first == std::string::npos ? first : rest.find('$', first + 1);
    if (second == std::string::npos || rest.find('$', second + 1) != std::string::npos)
        return std::nullopt;
    CLockedPresetPassword result;
    const std::string count = rest.substr(0, first);
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), result.iterations);
    // "0200000" would parse as 200000 and "200000x" would stop at the x; both are refused, as is a
    // number too large for 32 bits, which from_chars reports as an error.
    if (count.empty() || count[0] == '0' || error != std::errc() || end != count.data() + count.size() ||
        result.iterations < kMinIterations || result.iterations > kMaxIterations)
        return std::nullopt;
    if (!DecodeField(rest.substr(first + 1, second - first - 1), result.salt) ||
        !DecodeField(rest.substr(second + 1), result.key))
        return std::nullopt;
    return result;
}

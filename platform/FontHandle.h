#pragma once
#include <memory>
#include <string>

#include "platform/LogFont.h"

// A font ready to draw with, its size in pixels. Fonts need the GUI runtime:
// without a running application every font is invalid and text draws
// nothing. The face "Oxygen" is the installed Oxygen Sans family.
class CFontHandle
{
public:
    CFontHandle();
    CFontHandle(const CFontHandle& other);
    CFontHandle& operator=(const CFontHandle& other);
    CFontHandle(CFontHandle&& other) noexcept;
    CFontHandle& operator=(CFontHandle&& other) noexcept;
    ~CFontHandle();

    static bool IsFaceInstalled(const std::string& faceUtf8);
    // Invalid when the face is not installed or the size is not positive.
    static CFontHandle Create(const std::string& faceUtf8, float emPixels, int styleBits);
    // The generic sans-serif family, looked up once.
    static CFontHandle CreateGenericSansSerif(float emPixels, int styleBits);
    // Like the system's font mapper, falls back to the generic sans-serif
    // family when the face is missing.
    static CFontHandle FromLogFont(const CLogFont& logFont);

    bool IsValid() const;
    float GetEmPixels() const;
    // The family actually used, as UTF-8; empty when invalid.
    std::string GetFamily() const;

    struct Impl;
    const Impl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

#pragma once
#include <string>

#include "platform/BitmapHandle.h"

// A picture from the program's PNG resources (ids from 4000) or from a file,
// decoded into memory. Whatever fails to load leaves no bitmap, silently.
class CImageResource
{
public:
    explicit CImageResource(int resourceId);
    explicit CImageResource(const std::string& pathUtf8);
    CImageResource(const CImageResource&) = delete;
    CImageResource& operator=(const CImageResource&) = delete;
    ~CImageResource();

    // Replaces any previous bitmap; the file is not held open afterwards.
    void LoadFromFile(const std::string& pathUtf8);

    int GetWidth() const;
    int GetHeight() const;
    // Null when nothing was loaded; owned by the image.
    const CBitmapHandle* GetBitmap() const;

    static void Delete(CImageResource* image);

private:
    CBitmapHandle m_bitmap;
};

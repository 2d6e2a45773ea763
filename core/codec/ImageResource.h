#pragma once
#include <string>

#include "platform/BitmapHandle.h"

// A picture from the program's PNG resources (ids from 4000) or from a file,
// decoded into memory. A resource is decoded when its pixels are first asked
// for, its size read from its header until then: a panel holds the pictures
// of every view, most of them not drawn yet. A file is decoded at once.
// Whatever fails to load leaves no bitmap, silently. UI thread only.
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
    void Decode() const;

    mutable CBitmapHandle m_bitmap;
    mutable int m_pendingResource = 0; // the resource not decoded yet; 0 for none
    int m_headerWidth = 0;
    int m_headerHeight = 0;
};

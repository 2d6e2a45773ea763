#include "core/codec/ImageResource.h"

CImageResource::CImageResource(int resourceId) : m_bitmap(CBitmapHandle::FromPngResource(resourceId)) {}

CImageResource::CImageResource(const std::string& pathUtf8)
{
    LoadFromFile(pathUtf8);
}

CImageResource::~CImageResource() = default;

void CImageResource::LoadFromFile(const std::string& pathUtf8)
{
    m_bitmap = CBitmapHandle::FromFile(pathUtf8);
}

int CImageResource::GetWidth() const
{
    return m_bitmap.GetWidth();
}

int CImageResource::GetHeight() const
{
    return m_bitmap.GetHeight();
}

const CBitmapHandle* CImageResource::GetBitmap() const
{
    return m_bitmap.IsNull() ? nullptr : &m_bitmap;
}

void CImageResource::Delete(CImageResource* image)
{
    delete image;
}

/*
 * Loads a picture and puts off decoding when it comes from a resource. While m_pendingResource is
 * set, the size comes from the PNG header; GetBitmap triggers Decode, after which the bitmap
 * answers for itself.
 */
#include "core/codec/ImageResource.h"

CImageResource::CImageResource(int resourceId)
{
    if (CBitmapHandle::PngResourceSize(resourceId, m_headerWidth, m_headerHeight))
        m_pendingResource = resourceId;
}

CImageResource::CImageResource(const std::string& pathUtf8)
{
    LoadFromFile(pathUtf8);
}

CImageResource::~CImageResource() = default;

void CImageResource::LoadFromFile(const std::string& pathUtf8)
{
    // Otherwise a later GetBitmap would decode the old resource over this file's picture.
    m_pendingResource = 0;
    m_bitmap = CBitmapHandle::FromFile(pathUtf8);
}

void CImageResource::Decode() const
{
    if (m_pendingResource == 0)
        return;
    m_bitmap = CBitmapHandle::FromPngResource(m_pendingResource);
    // Cleared even when decoding failed, so a bad resource is tried once.
    m_pendingResource = 0;
}

int CImageResource::GetWidth() const
{
    return m_pendingResource ? m_headerWidth : m_bitmap.GetWidth();
}

int CImageResource::GetHeight() const
{
    return m_pendingResource ? m_headerHeight : m_bitmap.GetHeight();
}

const CBitmapHandle* CImageResource::GetBitmap() const
{
    Decode();
    return m_bitmap.IsNull() ? nullptr : &m_bitmap;
}

void CImageResource::Delete(CImageResource* image)
{
    delete image;
}

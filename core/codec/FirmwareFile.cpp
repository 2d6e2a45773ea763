/*
 * Reads a firmware image whole into memory, then walks it chunk by chunk for an upload. Load has
 * to succeed first. NextChunk then derives its position from the count of chunks handed out and
 * returns pointers into the held buffer, which last until Close or another Load.
 */
#include "core/codec/FirmwareFile.h"

#include "core/codec/WholeFile.h"

bool CFirmwareFile::Load(const CString& path, uint32_t chunkSize)
{
    Close();
    m_chunkSize = chunkSize;
    m_path = path;
    if (chunkSize == 0)
        return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxFileSize, bytes))
        return false;
    m_data = std::move(bytes);
    m_length = static_cast<uint32_t>(m_data.size());
    m_loaded = true;
    return true;
}

const uint8_t* CFirmwareFile::NextChunk(uint32_t& size)
{
    size = 0;
    if (!m_loaded || m_lastChunk)
        return nullptr;
    const uint64_t offset = static_cast<uint64_t>(m_chunkSize) * m_chunksSent;
    // With chunks of 4, a 10-byte image goes out as 4, 4 and 2 bytes, and an 8-byte image as 4, 4
    // and 0.
    if (offset + m_chunkSize > m_length) {
        m_lastChunk = true;
        size = static_cast<uint32_t>(m_length - offset);
    } else {
        size = m_chunkSize;
    }
    ++m_chunksSent;
    return m_data.data() + offset;
}

float CFirmwareFile::GetPercent() const
{
    if (m_length == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_chunksSent) * m_chunkSize * 100.0 / m_length);
}

void CFirmwareFile::Close()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_path.clear();
    m_loaded = false;
    m_lastChunk = false;
    m_chunkSize = 0;
    m_length = 0;
    m_chunksSent = 0;
}

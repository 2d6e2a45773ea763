#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CString.h"

// A firmware image held whole in memory and handed out in fixed-size chunks
// during an upload, with the progress in percent.
class CFirmwareFile
{
public:
    // No device takes an image anywhere near this size; a larger file is
    // refused rather than read into memory.
    static constexpr std::size_t kMaxFileSize = 64u * 1024u * 1024u;

    // Drops what was loaded before and reads the whole file, restarting at
    // chunk 0. False when the file cannot be read, is larger than
    // kMaxFileSize or the chunk size is 0 (nothing could ever be handed out).
    bool Load(const CString& path, uint32_t chunkSize);
    // The next chunk and its size. The chunk that reaches the end of the file
    // is the last, shorter one (of size 0 when the length is a multiple of the
    // chunk size); after it, null and 0.
    const uint8_t* NextChunk(uint32_t& size);
    // Chunks handed out x chunk size x 100 / length; above 100 after a short
    // last chunk; 0 for an empty or unloaded file.
    float GetPercent() const;
    void Close();

    bool IsLoaded() const { return m_loaded; }
    bool IsLastChunkSent() const { return m_lastChunk; }
    uint32_t GetChunkSize() const { return m_chunkSize; }
    uint32_t GetLength() const { return m_length; }
    uint32_t GetChunksSent() const { return m_chunksSent; }
    const CString& GetPath() const { return m_path; }

private:
    bool m_loaded = false;
    bool m_lastChunk = false;
    uint32_t m_chunkSize = 0;
    uint32_t m_length = 0;
    uint32_t m_chunksSent = 0;
    CString m_path;
    std::vector<uint8_t> m_data;
};

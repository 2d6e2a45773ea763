#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/codec/RemoteFileBasePage.h"
#include "core/codec/RemoteFileInfo.h"
#include "core/codec/RemoteUser.h"

class CXPArchive;

// The remote control file that a matrix processor shows: a header, users and
// pages of buttons. It travels as a byte image in 1024-byte blocks.
class CRemoteFile
{
public:
    static constexpr uint32_t kBlockSize = 1024;
    // What an upload writes into the header's constant field; the device
    // reads it back unchecked.
    static constexpr uint32_t kHeaderConstant = 1;

    CRemoteFile();
    virtual ~CRemoteFile();
    CRemoteFile(const CRemoteFile&) = delete;
    CRemoteFile& operator=(const CRemoteFile&) = delete;

    // Deletes every user and page, and both images.
    void Clear();

    // Version 1, the header, the users, the pages (each its type and record).
    // Reading replaces the file only when it was read whole; a damaged record
    // leaves the file as it was and answers false. A page of an unknown type
    // is passed over: nothing of it is read beyond its type.
    bool Serialize(CXPArchive& ar);

    int GetUserCount() const { return static_cast<int>(m_users.size()); }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // Null past the end.
    CRemoteUser* GetUser(int index) const;
    CRemoteFileBasePage* GetPage(int index) const;

    void AppendUser(std::unique_ptr<CRemoteUser> user) { m_users.push_back(std::move(user)); }
    void AppendPage(std::unique_ptr<CRemoteFileBasePage> page) { m_pages.push_back(std::move(page)); }
    // Nothing past the end.
    void RemoveUser(int index);
    void RemovePage(int index);

    CRemoteFileInfo& GetHeader() { return m_header; }
    const CRemoteFileInfo& GetHeader() const { return m_header; }

    // The whole file into a new image; the previous image goes.
    bool BuildImage();
    // Bytes in the image, its archive word included; 0 without one.
    uint32_t GetImageSize() const;
    // A copy of block n (the low 24 bits count) of the image; length gets its
    // size, 1024 but for the last block, and 0 past the end, when there is
    // no data. Without an image: null, and length is left alone.
    std::unique_ptr<uint8_t[]> GetImageBlock(uint32_t block, uint32_t& length) const;
    // Builds the image again, names the header for this device and puts the
    // header into its own image.
    bool PrepareUpload(const CMacAddress& deviceMac);
    // A copy of the header image: null with length 0 when it is empty; null
    // with length left alone when there is none.
    std::unique_ptr<uint8_t[]> GetHeaderImage(uint32_t& length) const;
    // Reads the whole file from a received image (archive word first). A
    // damaged image changes nothing and answers false.
    bool LoadFromBuffer(const void* bytes, size_t length);
    void RefreshPages();

private:
    CRemoteFileInfo m_header;
    std::unique_ptr<CXPArchive> m_image;
    std::unique_ptr<CXPArchive> m_headerImage;
    std::vector<std::unique_ptr<CRemoteUser>> m_users;
    std::vector<std::unique_ptr<CRemoteFileBasePage>> m_pages;
};

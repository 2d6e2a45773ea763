/*
 * Holds the users and pages of a remote control file, turns them into a byte image and back, and
 * serves that image in blocks for an upload. PrepareUpload builds the image and then a separate
 * header image carrying its size; GetHeaderImage and GetImageBlock hand out copies of parts of
 * these. Both images are snapshots, so later edits show only after another build. A load replaces
 * the contents only once everything was read.
 */
#include "core/codec/RemoteFile.h"

#include <algorithm>

#include "core/codec/RemoteFileBasicPage.h"
#include "core/codec/RemoteItemRecords.h"
#include "core/codec/VersionedRecord.h"

namespace {

// Its type word: the least a page takes.
constexpr uint32_t kMinimalPageSize = 4;

// The list keeps ownership; the pointer is good only until the entry is erased or the file is
// cleared or reloaded.
template <class T>
T* At(const std::vector<std::unique_ptr<T>>& list, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// An index out of range is ignored. Erasing destroys the entry and moves later ones down by one.
template <class T>
void EraseAt(std::vector<std::unique_ptr<T>>& list, int index)
{
    if (index >= 0 && static_cast<size_t>(index) < list.size())
        list.erase(list.begin() + index);
}

// Bits 0 to users - 1: the image keeps no masks, so a page read from one is
// shown to every user of the file.
uint32_t EveryUser(size_t users)
{
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. Three users give 8 - 1
    // = 7, bits 0 to 2; no users give 0.
    return users >= 32 ? 0xFFFFFFFFu : (1u << users) - 1u;
}

} // namespace

CRemoteFile::CRemoteFile() = default;

CRemoteFile::~CRemoteFile()
{
    Clear();
}

// The header stays as it was; only the lists and both images go.
void CRemoteFile::Clear()
{
    m_users.clear();
    m_pages.clear();
    m_image.reset();
    m_headerImage.reset();
}

bool CRemoteFile::Serialize(CXPArchive& ar)
{
    if (!SerializeRecordVersion(ar))
        return false;
    if (ar.IsStoring()) {
        m_header.Serialize(ar);
        ar.WriteInt(static_cast<uint32_t>(m_users.size()));
        for (const auto& user : m_users)
            user->Serialize(ar);
        ar.WriteInt(static_cast<uint32_t>(m_pages.size()));
        for (const auto& page : m_pages) {
            // The type word precedes the page's own record, because the reader needs it to choose
            // the class.
            ar.WriteInt(page->GetPageType());
            page->Serialize(ar);
        }
        return ar.IsGood();
    }

    // Read everything aside first: an image comes from a device.
    CRemoteFileInfo header;
    if (!header.Serialize(ar))
        return false;
    uint32_t count = 0;
    if (!ar.ReadInt(count) || !CountFits(ar, count, CRemoteUser::kMinimalRecordSize))
        return false;
    std::vector<std::unique_ptr<CRemoteUser>> users;
    for (uint32_t i = 0; i < count; ++i) {
        auto user = std::make_unique<CRemoteUser>();
        if (!user->Serialize(ar))
            return false;
        users.push_back(std::move(user));
    }
    if (!ar.ReadInt(count) || !CountFits(ar, count, kMinimalPageSize))
        return false;
    std::vector<std::unique_ptr<CRemoteFileBasePage>> pages;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t type = 0;
        if (!ar.ReadInt(type))
            return false;
        if (type != CRemoteFileBasicPage::kPageType)
            continue;
        auto page = std::make_unique<CRemoteFileBasicPage>();
        if (!page->Serialize(ar))
            return false;
        // Users come before pages in the record, so their final number is known here.
        page->SetUserMask(EveryUser(users.size()));
        pages.push_back(std::move(page));
    }

    // This also drops the built images, which would no longer match the new contents.
    Clear();
    m_header = header;
    m_users = std::move(users);
    m_pages = std::move(pages);
    return true;
}

CRemoteUser* CRemoteFile::GetUser(int index) const
{
    return At(m_users, index);
}

CRemoteFileBasePage* CRemoteFile::GetPage(int index) const
{
    return At(m_pages, index);
}

void CRemoteFile::RemoveUser(int index)
{
    EraseAt(m_users, index);
}

void CRemoteFile::RemovePage(int index)
{
    EraseAt(m_pages, index);
}

// The archive stays in place even when false is returned, so the result has to be checked before
// blocks are sent.
bool CRemoteFile::BuildImage()
{
    m_image = std::make_unique<CXPArchive>();
    return Serialize(*m_image);
}

uint32_t CRemoteFile::GetImageSize() const
{
    if (!m_image)
        return 0;
    const int64_t position = m_image->GetPosition();
    return position > 0 ? static_cast<uint32_t>(position) : 0;
}

std::unique_ptr<uint8_t[]> CRemoteFile::GetImageBlock(uint32_t block, uint32_t& length) const
{
    if (!m_image)
        return nullptr;
    const uint64_t size = GetImageSize();
    // Only the low 24 bits of block count as its number. The product is taken in 64 bits so that a
    // high number cannot wrap round to a valid offset.
    const uint64_t start = static_cast<uint64_t>(block & 0xFFFFFFu) * kBlockSize;
    // A start exactly at the end also gives null: an image of two full blocks has blocks 0 and 1,
    // and block 2 ends the run.
    if (size <= start) {
        length = 0;
        return nullptr;
    }
    // The last block may be shorter than kBlockSize.
    length = static_cast<uint32_t>(std::min<uint64_t>(size - start, kBlockSize));
    return m_image->GetBytes(length, static_cast<uint32_t>(start));
}

bool CRemoteFile::PrepareUpload(const CMacAddress& deviceMac)
{
    // Building comes first because the header needs the finished image's size. The header record
    // inside the image therefore still has the values from before this call.
    const bool built = BuildImage();
    m_header.SetFileName("DemoFilename");
    m_header.SetMac(deviceMac);
    m_header.SetHeaderConstant(kHeaderConstant);
    m_header.SetImageSize(GetImageSize());
    m_headerImage = std::make_unique<CXPArchive>();
    // The header is serialised first, so its image exists even when building the file image
    // failed.
    return m_header.Serialize(*m_headerImage) && built;
}

std::unique_ptr<uint8_t[]> CRemoteFile::GetHeaderImage(uint32_t& length) const
{
    if (!m_headerImage)
        return nullptr;
    const int64_t position = m_headerImage->GetPosition();
    length = position > 0 ? static_cast<uint32_t>(position) : 0;
    if (length == 0)
        return nullptr;
    return m_headerImage->GetBytes(length, 0);
}

// A failed load leaves users, pages, header and images as they were.
bool CRemoteFile::LoadFromBuffer(const void* bytes, size_t length)
{
    if (!bytes)
        return false;
    CXPArchive ar(bytes, length);
    return Serialize(ar);
}

void CRemoteFile::RefreshPages()
{
    for (const auto& page : m_pages)
        page->Refresh();
}

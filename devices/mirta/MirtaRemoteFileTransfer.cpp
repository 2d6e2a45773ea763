/*
 * Drives the file transfer as a state machine that answers each device reply with the next message
 * to send. An upload goes from announced through sending to ending, one block per accepted answer,
 * then the end frame and last the header. A download starts by itself when the device reports a
 * file of usable size, and asks for one block at a time until the buffer is full. The two
 * directions keep separate state; replies that do not fit it yield an empty step.
 */
#include "devices/mirta/MirtaRemoteFileTransfer.h"

#include <algorithm>
#include <cstring>

#include "core/codec/ByteOrder.h"

namespace {

constexpr int32_t kAnnounce = 158;
constexpr int32_t kBlock = 159;
constexpr int32_t kBlocksEnd = 160;
constexpr int32_t kFileInfo = 161;
constexpr int32_t kDownloadBlock = 162;
constexpr int32_t kHeader = 176;
constexpr uint32_t kBlockAccepted = 0;

} // namespace

void CMirtaRemoteFileTransfer::StartUpload(std::vector<uint8_t> image, std::vector<uint8_t> header)
{
    // Replaces whatever upload was under way. Nothing is sent from here: the first block waits for
    // the answer to the announcement.
    m_image = std::move(image);
    m_header = std::move(header);
    m_upload = EUpload::Announced;
}

CMirtaRemoteFileTransfer::SStep CMirtaRemoteFileTransfer::OnReply(int32_t command, const uint8_t* payload,
                                                                  uint32_t length)
{
    switch (command) {
    case kAnnounce:
        return UploadAccepted();
    case kBlock:
        return BlockAnswered(payload, length);
    case kBlocksEnd:
        return BlocksEnded();
    case kFileInfo:
        return FileReported(payload, length);
    case kDownloadBlock:
        return BlockReceived(payload, length);
    default:
        return {};
    }
}

CMirtaRemoteFileTransfer::SStep CMirtaRemoteFileTransfer::OnAcknowledged(int32_t command)
{
    // Acknowledgement and reply lead to the same step, and whichever comes second finds the state
    // moved on and sends nothing.
    if (command == kAnnounce)
        return UploadAccepted();
    if (command == kBlocksEnd)
        return BlocksEnded();
    return {};
}

uint32_t CMirtaRemoteFileTransfer::BytesOfBlock(uint32_t block) const
{
    // 64-bit arithmetic, since the block number can come from the device and the product could
    // wrap in 32 bits. An image of 2500 bytes gives 1024, 1024, 452 and then 0.
    const uint64_t start = uint64_t{block} * kBlockSize;
    return start < m_image.size() ? static_cast<uint32_t>(std::min<uint64_t>(m_image.size() - start, kBlockSize)) : 0;
}

std::unique_ptr<CMessage> CMirtaRemoteFileTransfer::UploadBlock(uint32_t block) const
{
    const uint32_t bytes = BytesOfBlock(block);
    if (bytes == 0)
        return std::make_unique<CMessage>(0, kBlocksEnd, 0u);
    auto message = std::make_unique<CMessage>(-1, static_cast<int32_t>(block), kBlock, bytes,
                                              m_image.data() + uint64_t{block} * kBlockSize);
    message->SetTimeout(kBlockTimeout);
    return message;
}

CMirtaRemoteFileTransfer::SStep CMirtaRemoteFileTransfer::UploadAccepted()
{
    SStep step;
    // An empty image has no first block, so nothing is sent and the state stays announced.
    if (m_upload != EUpload::Announced || BytesOfBlock(0) == 0)
        return step;
    m_upload = EUpload::Sending;
    step.send.push_back(UploadBlock(0));
    return step;
}

CMirtaRemoteFileTransfer::SStep CMirtaRemoteFileTransfer::BlockAnswered(const uint8_t* payload, uint32_t length)
{
    SStep step;
    // The answer holds two words, the status and the number of the block it is about.
    if (m_upload != EUpload::Sending || !payload || length < 8)
        return step;
    if (GetU32LE(payload) != kBlockAccepted) {
        m_upload = EUpload::Idle; // refused: the user may start again
        return step;
    }
    // The next block follows the number the device returned; the upload keeps no counter of its
    // own.
    const uint32_t next = GetU32LE(payload + 4) + 1;
    // Set together with the end frame, because BlocksEnded accepts its answer only in this state.
    // With 2500 bytes, the answer for block 2 leads here.
    if (BytesOfBlock(next) == 0)
        m_upload = EUpload::Ending;
    step.send.push_back(UploadBlock(next));
    return step;
}

CMirtaRemoteFileTransfer::SStep CMirtaRemoteFileTransfer::BlocksEnded()
{
    SStep step;
    if (m_upload != EUpload::Ending)
        return step;
    // Going idle before the header is sent keeps a second answer to the end frame from sending it
    // again.
    m_upload = EUpload::Idle;
    if (m_header.empty())
        return step;
    auto message = std::make_unique<CMessage>(-1, 0, kHeader, static_cast<uint32_t>(m_header.size()), m_header.data());
    message->SetTimeout(kBlockTimeout);
    step.send.push_back(std::move(message));
    return step;
}

std::unique_ptr<CMessage> CMirtaRemoteFileTransfer::RequestBlock(uint32_t block) const
{
    // The subtraction is unsigned, so the block must start inside the file; both callers ask only
    // while bytes are still due. Block 2 of 2500 bytes asks for 2500 - 2048 = 452.
    const uint32_t wanted = std::min(m_downloadSize - block * kBlockSize, kBlockSize);
    return std::make_unique<CMessage>(-1, static_cast<int32_t>(block), kDownloadBlock, wanted, true);
}

CMirtaRemoteFileTransfer::SStep CMirtaRemoteFileTransfer::FileReported(const uint8_t* payload, uint32_t length)
{
    SStep step;
    if (!payload || length < 4)
        return step;
    const uint32_t recordLength = GetU32LE(payload);
    // The record's length must fit in the frame; length - 4 cannot wrap after the check above.
    if (recordLength > length - 4)
        return step;
    if (recordLength == 0) {
        m_reported.Reset();
    } else {
        // Read into a copy, so that a record that fails to load leaves the last report and a
        // running download as they were.
        CRemoteFileInfo read = m_reported;
        if (!read.LoadFromBuffer(payload + 4, recordLength))
            return step;
        m_reported = read;
    }
    // Whatever ran before is given up for the file reported now.
    m_downloadSize = 0;
    m_buffer.clear();
    const uint32_t size = m_reported.GetImageSize();
    if (m_reported.IsEmpty() || size == 0 || size > kMaxDownloadSize)
        return step;
    m_downloadSize = size;
    // The buffer takes its full size at once, so blocks are copied into place without growing it.
    m_buffer.assign(size, 0);
    m_askedBlock = 0;
    m_received = 0;
    step.send.push_back(RequestBlock(0));
    return step;
}

CMirtaRemoteFileTransfer::SStep CMirtaRemoteFileTransfer::BlockReceived(const uint8_t* payload, uint32_t length)
{
    SStep step;
    if (!IsDownloading() || !payload || length < 8)
        return step;
    const uint32_t block = GetU32LE(payload);
    const uint32_t bytes = GetU32LE(payload + 4);
    const uint32_t offset = m_askedBlock * kBlockSize;
    // Only the block asked, whole: the received count then never passes the
    // size and every byte lands where the file has it.
    if (block != m_askedBlock || bytes != std::min(m_downloadSize - offset, kBlockSize) || bytes > length - 8)
        return step;
    std::memcpy(m_buffer.data() + offset, payload + 8, bytes);
    m_received += bytes;
    if (m_received == m_downloadSize) {
        // Hands the buffer over; the zero size then ends the download, and later block frames are
        // dropped at the top.
        step.downloaded = std::move(m_buffer);
        m_buffer.clear();
        m_downloadSize = 0;
        return step;
    }
    ++m_askedBlock;
    step.send.push_back(RequestBlock(m_askedBlock));
    return step;
}

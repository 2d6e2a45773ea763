#pragma once
// The remote control file's way to and from a matrix device, in blocks of
// at most 1024 bytes, each step chosen by the device's reply. The upload
// sends copies taken on the user-interface thread, so the I/O thread reads
// nothing of the core's file. Runs under the device mutex; it only decides
// what to send and what a finished download holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/codec/Message.h"
#include "core/codec/RemoteFileInfo.h"

class CMirtaRemoteFileTransfer
{
public:
    static constexpr uint32_t kBlockSize = 1024;
    // A reported file above this starts no download.
    static constexpr uint32_t kMaxDownloadSize = 16 * 1024 * 1024;
    static constexpr uint32_t kBlockTimeout = 150;

    struct SStep {
        std::vector<std::unique_ptr<CMessage>> send;
        // The whole file, when the last block came.
        std::optional<std::vector<uint8_t>> downloaded;
    };

    // The image that is announced and the header that follows the blocks.
    void StartUpload(std::vector<uint8_t> image, std::vector<uint8_t> header);
    // A device-level frame of the transfer (158-162); anything that does not
    // fit the step it is in gives nothing.
    SStep OnReply(int32_t command, const uint8_t* payload, uint32_t length);
    // 158 and 160 move the upload on however the device answers them.
    SStep OnAcknowledged(int32_t command);

    const CRemoteFileInfo& ReportedInfo() const { return m_reported; }
    CRemoteFileInfo& ReportedInfo() { return m_reported; }
    bool IsDownloading() const { return m_downloadSize != 0; }

private:
    enum class EUpload { Idle, Announced, Sending, Ending };

    SStep UploadAccepted();
    SStep BlockAnswered(const uint8_t* payload, uint32_t length);
    SStep BlocksEnded();
    SStep FileReported(const uint8_t* payload, uint32_t length);
    SStep BlockReceived(const uint8_t* payload, uint32_t length);
    // The message that sends image block n, or 160 once it is past the end.
    std::unique_ptr<CMessage> UploadBlock(uint32_t block) const;
    std::unique_ptr<CMessage> RequestBlock(uint32_t block) const;
    uint32_t BytesOfBlock(uint32_t block) const;

    EUpload m_upload = EUpload::Idle;
    std::vector<uint8_t> m_image;
    std::vector<uint8_t> m_header;

    CRemoteFileInfo m_reported;
    std::vector<uint8_t> m_buffer;
    uint32_t m_downloadSize = 0; // 0: no download runs
    uint32_t m_askedBlock = 0;
    uint32_t m_received = 0;
};

#pragma once
// A 4x8 device that records what it queues, added to a fixture's core,
// with the password dialog answered by a test.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/system/MainWindowMessages.h"
#include "devices/paxo/PaxoDevice.h"
#include "platform/MessageBox.h"
#include "shell/PasswordDlg.h"
#include "tests/selva/SelvaFixture.h"

// Over a 4x8 family row: the family's device class and one of its models.
template <class Device, int32_t Model>
class TRecording4x8 : public Device
{
public:
    struct SQueued {
        int32_t command;
        int32_t first; // the first payload word, -1 without one
        bool keepQueued;
    };

    TRecording4x8(CCore* core, int32_t id) : Device(core, Model, id, "Rec " + std::to_string(id), CMacAddress())
    {
        // FIR messages go only to firmware that has FIR.
        this->GetInfo().firmwareVersion = 100170;
    }

    void QueueMessage(std::unique_ptr<CMessage> message) override
    {
        const int32_t first = message->GetPayloadLength() >= 4 ? GetI32LE(message->GetPayload()) : -1;
        queued.push_back({message->GetCommand(), first, message->IsKeepQueued()});
        Device::QueueMessage(std::move(message));
    }
    std::vector<int32_t> Commands() const
    {
        std::vector<int32_t> out;
        for (const SQueued& q : queued)
            out.push_back(q.command);
        return out;
    }
    int Count(int32_t command) const
    {
        int n = 0;
        for (const SQueued& q : queued)
            n += q.command == command;
        return n;
    }
    std::size_t QueuedNow()
    {
        typename Device::CScopedLock lock(*this);
        return this->GetQueuedMessages().size();
    }
    // Steps counted until the progress reaches 100: the transfer's total.
    uint32_t TransferTotal()
    {
        typename Device::CScopedLock lock(*this);
        for (uint32_t n = 1; n < 100000; ++n)
            if (this->CountTransferStep() >= 100)
                return n;
        return 0;
    }
    void Forget()
    {
        queued.clear();
        this->Disconnect();
    }

    std::vector<SQueued> queued;
};

using CRecordingSelva = TRecording4x8<CSelvaDevice, 301>;
using CRecordingPaxo = TRecording4x8<CPaxoDevice, CPaxoDevice::kModelCode>;

// The header block, settings blocks 0, 1, 3, 4, 2 and FIR off.
inline const std::vector<int32_t> kWholePresetSends = {125, 126, 126, 126, 126, 126, 146};

class SelvaFilesFixture : public WithWidgetApplication<SelvaFixture>
{
protected:
    ~SelvaFilesFixture() override { CModalDialogHook<CPasswordDlg>::Set(nullptr); }

    template <class Recording = CRecordingSelva>
    Recording& AddRecording(int32_t id = 40)
    {
        auto device = std::make_unique<Recording>(core.get(), id);
        return *static_cast<Recording*>(core->AddDevice(std::move(device), 0, false));
    }
    CFakeSelvaPanel& GivePanel(CSelvaDevice& device)
    {
        auto panel = std::make_unique<CFakeSelvaPanel>();
        CFakeSelvaPanel* raw = panel.get();
        device.SetControlPanel(std::move(panel));
        return *raw;
    }
    CString PathOf(const std::string& name) const { return Utf8ToCString((dataFolder.Path() / name).string()); }
    void WriteBytes(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(dataFolder.Path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadBytes(const std::string& name) const { return ReadFileBytes(dataFolder.Path() / name); }
    // The password dialog answers with this text (none: cancelled) and
    // counts how often it was asked.
    void AnswerPassword(std::optional<std::string> answer)
    {
        CModalDialogHook<CPasswordDlg>::Set([this, answer](CPasswordDlg& dialog) {
            ++passwordAsked;
            if (!answer)
                return IDCANCEL;
            dialog.GetDialog()->findChild<QLineEdit*>()->setText(QString::fromStdString(*answer));
            dialog.OnOK();
            return IDOK;
        });
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& box : window.boxes)
            texts.push_back(box.text);
        return texts;
    }

    int passwordAsked = 0;
};

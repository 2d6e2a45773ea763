/*
 * Provides the ground for tests of Kora files, clipboard slots and password questions. A device
 * made by AddKora logs each message it is asked to queue before passing it on, so a test can
 * compare the order of header and block sends with a list such as SlotSends. The fixture steers
 * the SHIFT state and the password dialog through hooks that point back at it, and its destructor
 * takes them out again. The tests of a suite share one QApplication, which the password dialog's
 * line edit needs.
 */
#pragma once
// A Kora device whose firmware a test sets, with its files laid out byte by
// byte from the file tables, the file dialog, SHIFT and the password dialog
// answered by the test.
#include <fstream>
#include <optional>
#include <string>

#include <QApplication>
#include <QLineEdit>

#include "core/codec/XPArchive.h"
#include "devices/proc4x8/SelvaClipboardContents.h"
#include "devices/shared/DeviceCommandTable.h"
#include "shell/PasswordDlg.h"
#include "tests/kora/KoraFixture.h"
#include "tests/proc4x8/FileBytes.h"
#include "tests/support/FileDialogAnswer.h"

class CFilesKora : public CProbeKora
{
public:
    using CProbeKora::CProbeKora;
    void SetFirmware(uint32_t version)
    {
        // The two copies of the version are set together, so code reading either one sees the same
        // firmware.
        m_reportedFirmware = version;
        m_info.firmwareVersion = version;
    }
    // (command, preset, part): part 125 for the header, the block for 126;
    // for another command the first payload word as preset.
    struct SSend {
        int32_t command;
        int32_t preset;
        int32_t part;
        // Lets a test compare whole vectors of sends in one check; the stream operator below makes
        // a mismatch readable.
        bool operator==(const SSend&) const = default;
    };
    // Notes the message in `sent`, then queues it as usual. A block message whose payload starts
    // with the words 2 and 1 becomes {126, 2, 1}. A payload too short for a word leaves -1 in its
    // place.
    void QueueMessage(std::unique_ptr<CMessage> message) override
    {
        const uint8_t* p = message->GetPayload();
        const uint32_t length = message->GetPayloadLength();
        const int32_t first = length >= 4 ? GetI32LE(p) : -1;
        int32_t part = -1;
        if (message->GetCommand() == kBlockCommand && length >= 8)
            part = GetI32LE(p + 4);
        else if (message->GetCommand() == kHeaderCommand)
            part = kHeaderPart;
        sent.push_back({message->GetCommand(), first, part});
        // Last, because the move gives the message away and `p` points into it.
        CProbeKora::QueueMessage(std::move(message));
    }
    // Kept apart from the device's queue, so entries stay here when messages leave the queue.
    std::vector<SSend> sent;
    // Sets the flag and its word directly, sending nothing. `channel` is used as an index
    // unchecked and must be a valid one.
    void SetEqDefeat(int channel, bool on, int32_t word)
    {
        m_eqDefeat[channel] = on ? 1 : 0;
        m_eqDefeatWords[channel] = word;
    }
    // Takes the device's lock for the read, so a test calls it without holding the lock itself.
    uint32_t TransferTotal()
    {
        CScopedLock lock(*this);
        return GetTransferTotal();
    }
};

inline std::ostream& operator<<(std::ostream& os, const CFilesKora::SSend& s)
{
    return os << "{" << s.command << ", " << s.preset << ", " << s.part << "}";
}

// A probe panel that counts its graph invalidations and views.
class CInvalidationCountingKoraPanel : public CProbeKoraPanel
{
public:
    void InvalidateGraphs() override { ++graphs; }
    void InvalidateEqGraphs() override { ++eqGraphs; }
    void SetView(int view) override { views.push_back(view); }
    int graphs = 0;
    int eqGraphs = 0;
    std::vector<int> views;
};

class KoraFilesFixture : public KoraFixture
{
protected:
    static void SetUpTestSuite()
    {
        // An application made elsewhere is used as it is. s_app then stays null, and the teardown
        // deletes nothing it does not own.
        if (!QApplication::instance()) {
            // Static because QApplication keeps referring to argc and argv for as long as it
            // lives.
            static int argc = 1;
            static char name[] = "kora_tests";
            static char* argv[] = {name, nullptr};
            s_app = new QApplication(argc, argv);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_app;
        s_app = nullptr;
    }

    KoraFilesFixture()
    {
        // The hook reads `shift` at each call, so a test can press or release the key midway.
        m_previousShift = SetShiftStateHook([this] { return shift; });
    }
    ~KoraFilesFixture() override
    {
        SetShiftStateHook(m_previousShift);
        // The hook captures `this` and would otherwise point at a destroyed fixture in the next
        // test.
        CModalDialogHook<CPasswordDlg>::Set(nullptr);
    }

    CFilesKora& AddKora(uint32_t firmware = 0, int32_t model = 201)
    {
        auto device = std::make_unique<CFilesKora>(core.get(), model, nextId++);
        device->SetFirmware(firmware);
        // The core owns the device from here; the reference is good while the core keeps it.
        return *static_cast<CFilesKora*>(core->AddDevice(std::move(device), 0, false));
    }
    CString PathOf(const std::string& name) const { return Utf8ToCString((dataFolder.Path() / name).string()); }
    void WriteBytes(const std::string& name, const Bytes& bytes) const
    {
        // Binary, so that no byte is changed on Windows. The stream closes on return, and the file
        // is complete for the next reader.
        std::ofstream out(dataFolder.Path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadBytes(const std::string& name) const { return ReadFileBytes(dataFolder.Path() / name); }
    // The password dialog answers `answer` (none: cancel); each ask counted.
    void AnswerPassword(std::optional<std::string> answer)
    {
        // `answer` is captured by value because the hook outlives this call. The count goes up
        // before the cancel check, so cancelled questions count too.
        CModalDialogHook<CPasswordDlg>::Set([this, answer](CPasswordDlg& dialog) {
            ++passwordAsked;
            if (!answer)
                return IDCANCEL;
            // Types into the first line edit found and then runs the dialog's own OK handling, so
            // its result is made as for a user.
            dialog.GetDialog()->findChild<QLineEdit*>()->setText(QString::fromStdString(*answer));
            dialog.OnOK();
            return IDOK;
        });
    }
    CFamilyClipboard& Kora() { return *core->GetClipboard(kKoraClipboardSlot); }
    CKoraClipboardContents& KoraContents() { return static_cast<CKoraClipboardContents&>(*Kora().contents); }
    // The second generation's slot, its contents made here: no such family
    // is registered.
    CSelvaClipboardContents& SelvaContents()
    {
        CFamilyClipboard& slot = *core->GetClipboard(kSelvaClipboardSlot);
        if (!slot.contents)
            slot.contents = std::make_unique<CSelvaClipboardContents>();
        return static_cast<CSelvaClipboardContents&>(*slot.contents);
    }
    CFamilyClipboard& Selva()
    {
        // Called for its effect: it fills the slot if it is empty, so the caller finds contents
        // there.
        SelvaContents();
        return *core->GetClipboard(kSelvaClipboardSlot);
    }

    bool shift = false;
    int passwordAsked = 0;
    static inline QApplication* s_app = nullptr;

private:
    ShiftStateHook m_previousShift;
};

// The five sends of preset 0 or a stored slot n: header and blocks 0-3.
inline std::vector<CFilesKora::SSend> SlotSends(int32_t preset)
{
    return {{125, preset, 125}, {126, preset, 0}, {126, preset, 1}, {126, preset, 2}, {126, preset, 3}};
}

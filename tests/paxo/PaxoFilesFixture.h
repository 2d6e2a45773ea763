#pragma once
// Paxo devices that record their sends, with the files laid out byte by
// byte from the file tables under the family's own extensions.
#include <memory>
#include <string>

#include "devices/proc4x8/SelvaClipboardContents.h"
#include "devices/paxo/PaxoFamily.h"
#include "tests/proc4x8/FileBytes.h"
#include "tests/selva/RecordingSelva.h"

// A whole settings record, version 4, in the member table's archive order.
// Marks: channel c's gain -100 (c + 1) and delay 10 c; input i band b at
// 1 kHz + 1 Hz x (8i + b); output j band b at 2 kHz + 1 Hz x (16j + b);
// cross-point x at -10 x; output j's coefficients j + 1 on tap 0; output j's
// FIR name `firName` on output 0 only; `lock` on every output gain.
struct SPaxoMarks {
    uint8_t lock = 0;
    const char* firName = "";
    int32_t badInputBandType = -1; // a type for input A band 1, or -1
};

inline void PaxoSettingsRecord(CRecordBytes& b, const SPaxoMarks& marks = {})
{
    b.U32(4);
    for (int c = 0; c < 12; ++c) {
        GainRecord(b, -100 * (c + 1), 0, c >= 4 ? marks.lock : 0);
        DelayRecord(b, 10u * c, 0);
    }
    for (int i = 0; i < 4; ++i) {
        for (int band = 0; band < 8; ++band)
            FilterRecord(b, 0, 100000 + 100 * (8 * i + band), 300,
                         i == 0 && band == 0 && marks.badInputBandType >= 0 ? marks.badInputBandType : 0, 0, 0);
        FilterRecord(b, 0, 2000, 100, 104, 0, 0);
        for (int k = 0; k < 3; ++k)
            DeqRecord(b, 600 + 3 * i + k, 100000, 1700);
        CompressorRecord(b, 1700, 200 + i);
        b.U32(1);
        for (int k = 0; k < 28; ++k)
            b.U32(static_cast<uint32_t>(k == i ? -300 : 0));
        b.U8(0).U8(0);
    }
    for (int j = 0; j < 8; ++j) {
        for (int band = 0; band < 16; ++band)
            FilterRecord(b, 0, 200000 + 100 * (16 * j + band), 300, 0, 0, 0);
        FilterRecord(b, 0, 3000, 100, 105, 0, 0);
        FilterRecord(b, 0, 1500000, 100, 205, 0, 0);
        LimiterRecord(b, 2000, 300 + j, 0);
        for (int i = 0; i < 4; ++i)
            GainRecord(b, -10 * (8 * i + j), 0, 0);
    }
    for (int j = 0; j < 8; ++j)
        for (int t = 0; t < 1024; ++t)
            b.U32(t == 0 ? static_cast<uint32_t>(j + 1) : 0);
    for (int j = 0; j < 8; ++j) {
        const std::string name = j == 0 ? std::string(marks.firName) : std::string();
        b.U32(1).U32(static_cast<uint32_t>(name.size())).Text(name, name.size());
    }
}

// Version 4: the shared 240 bytes, then the 8 FIR peak taps 1-8. FIR mode
// `firMode` on outputs 1-4.
inline void PaxoHeaderRecord(CRecordBytes& b, const std::string& name, uint8_t firMode = 0)
{
    b.U32(4);
    b.Text(name, 64);
    for (int c = 0; c < 12; ++c)
        b.Text(c < 4 ? std::string("In") + char('A' + c) : "Out" + std::to_string(c - 3), 12);
    b.U32(48000).U32(0xCAFE).U32(0x13).U32(firMode ? 0x3 : 0);
    b.U8(0x5A).U8(3).U8(firMode).U8(firMode ? 0x0F : 0);
    HeaderLinks(b);
    for (uint16_t t = 1; t <= 8; ++t)
        b.U16(t);
}

inline Bytes PaxoPresetFile(const std::string& name, const SPaxoMarks& marks = {}, uint8_t firMode = 0)
{
    CRecordBytes b;
    b.U32(1);
    PaxoHeaderRecord(b, name, firMode);
    PaxoSettingsRecord(b, marks);
    return b.bytes;
}

// i32 version, the Base64 text as a string record, header, settings.
inline Bytes PaxoLockedFile(uint32_t version, const std::string& base64, const SPaxoMarks& marks)
{
    CRecordBytes b;
    b.U32(1).U32(version);
    b.U32(1).U32(static_cast<uint32_t>(base64.size())).Text(base64, base64.size());
    PaxoHeaderRecord(b, "Locked");
    PaxoSettingsRecord(b, marks);
    return b.bytes;
}

// Version 2 holds 100 pairs, version 1 30; slots (1-100) in `used` are
// flagged 1 and named "Slot n". Slot `firSlot` runs FIR mode 2 on 4 outputs.
inline Bytes PaxoLibraryFile(uint32_t version, const std::vector<int>& used, int firSlot = 0,
                             const SPaxoMarks& marks = {})
{
    CRecordBytes b;
    b.U32(1).U32(version);
    Bytes flags(100, 0);
    for (int slot : used)
        flags[slot - 1] = 1;
    b.Append(flags);
    for (int p = 1; p <= (version == 2 ? 100 : 30); ++p) {
        PaxoHeaderRecord(b, "Slot " + std::to_string(p), p == firSlot ? 2 : 0);
        PaxoSettingsRecord(b, marks);
    }
    return b.bytes;
}

// Version 3: gain -300, delay 100, the limiter, 16 bands at 600 Hz + 1 Hz x
// band, crossovers 106 and 206, coefficient 7 on tap 3, the FIR name.
inline Bytes PaxoOutputChannelFile(const std::string& firName)
{
    CRecordBytes b;
    b.U32(1).U32(3);
    GainRecord(b, -300, 0, 0);
    DelayRecord(b, 100, 0);
    LimiterRecord(b, 1500, 450, 0);
    for (int band = 0; band < 16; ++band)
        FilterRecord(b, 0, 60000 + 100 * band, 300, 0, 0, 0);
    FilterRecord(b, 0, 5000, 100, 106, 0, 0);
    FilterRecord(b, 0, 1000000, 100, 206, 0, 0);
    for (int t = 0; t < 1024; ++t)
        b.U32(t == 3 ? 7 : 0);
    b.U32(1).U32(static_cast<uint32_t>(firName.size())).Text(firName, firName.size());
    return b.bytes;
}

class PaxoFilesFixture : public SelvaFilesFixture
{
protected:
    CRecordingPaxo& AddPaxo(int32_t id = 40) { return AddRecording<CRecordingPaxo>(id); }
    CFakeSelvaPanel& GivePanelTo(CProcessor4x8Device& device)
    {
        auto panel = std::make_unique<CFakeSelvaPanel>();
        CFakeSelvaPanel* raw = panel.get();
        device.SetControlPanel(std::move(panel));
        return *raw;
    }
    CFamilyClipboard& Paxo() { return *core->GetClipboard(kPaxoClipboardSlot); }
    CFamilyClipboard& Selva() { return *core->GetClipboard(kSelvaClipboardSlot); }
    CFamilyClipboard& Kora() { return *core->GetClipboard(kKoraClipboardSlot); }
    CSelvaClipboardContents& PaxoContents() { return static_cast<CSelvaClipboardContents&>(*Paxo().contents); }
    CKoraClipboardContents& KoraContents() { return static_cast<CKoraClipboardContents&>(*Kora().contents); }
};

// The output-channel files: one output's settings to a file, and a file into
// an output and every output linked with it.
#include <vector>

#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "devices/proc4x8/ChannelCopies.h"
#include "devices/proc4x8/OutputChannelFiles.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "platform/FileDialog.h"

using PresetFiles4x8::EReadResult;

namespace {

constexpr const char* kSettingsCorrupt = "Load Failed - Settings file corrupt";
constexpr const char* kFirNotLoaded = "FIR coefficients not loaded from file";

// Gains and delays are indexed by channel over inputs and outputs together, the rest by output
// alone. With four inputs, channel 6 is output 2. The record's FIR name is not carried over.
void Apply(CSelvaSettings& s, int channel, const SOutputChannelRecord& record)
{
    const int j = channel - CSelvaSettings::kInputs;
    s.gains[channel] = record.gain;
    s.delays[channel] = record.delay;
    s.limiters[j] = record.limiter;
    for (int b = 0; b < CSelvaSettings::kOutputBands; ++b)
        s.outputBands[CSelvaSettings::OutputBand(j, b)] = record.bands[b];
    s.outputHighPass[j] = record.highPass;
    s.outputLowPass[j] = record.lowPass;
}

} // namespace

// Queues without locking, so the caller must hold the device lock. A block that yields no message
// is skipped, and the others keep the given order.
void CProcessor4x8Device::QueueParts(std::initializer_list<int> blocks)
{
    for (int block : blocks)
        if (auto message = BuildBlockMessage(0, block))
            QueueMessage(std::move(message));
}

bool CProcessor4x8Device::SaveOutputChannelFile(int channel, const CString& path)
{
    if (!ChannelCopies::IsOutput(channel))
        return false;
    SOutputChannelRecord record;
    record.TakeFrom(*m_current, channel);
    CXPArchive ar;
    record.Write(ar);
    // This is a view into the archive, which has to live until the file is written. The file is
    // replaced only if the whole record was written without error.
    const std::string_view bytes = ar.GetWrittenBytes();
    return ar.IsGood() && ReplaceFileContents(path, bytes.data(), bytes.size());
}

void CProcessor4x8Device::LoadOutputChannelFile(int channel, const CString& path)
{
    LoadOutputChannelRecord(channel, path, false);
}

void CProcessor4x8Device::LoadKoraOutputChannelFile(int channel, const CString& path)
{
    LoadOutputChannelRecord(channel, path, true);
}

void CProcessor4x8Device::LoadOutputChannelRecord(int channel, const CString& path, bool firstGeneration)
{
    if (!ChannelCopies::IsOutput(channel))
        return;
    std::vector<int> targets;
    // Bit n of the mask stands for output n, so a mask of 5 selects outputs 0 and 2. The addressed
    // output is reached through its own bit, like the others.
    for (int n = 0; n < kOutputs; ++n)
        if (m_currentHeader.linkMasks[channel] >> n & 1)
            targets.push_back(kInputs + n);

    // Read over the first target, so that an object record of an unknown
    // version keeps what that output held.
    SOutputChannelRecord record;
    record.TakeFrom(*m_current, targets.empty() ? channel : targets.front());
    std::vector<uint8_t> bytes;
    // Stays Corrupt when the file can't be read, so that case ends in the same message as a
    // damaged one.
    EReadResult result = EReadResult::Corrupt;
    if (ReadWholeFile(path, PresetFiles4x8::kMaxFileSize, bytes)) {
        CXPArchive ar(bytes.data(), bytes.size());
        result = firstGeneration ? record.ReadKora(ar) : record.Read(ar);
    }
    if (result == EReadResult::UnknownVersion) {
        RefreshPanel(EGraphs::Eq);
        return;
    }
    // Checked before the current settings are touched, so a bad file leaves every linked output as
    // it was.
    if (result != EReadResult::Ok || !record.IsValid()) {
        CCore::ShowMessageBox(kSettingsCorrupt, false);
        return;
    }
    {
        // One lock spans the changes and the queueing, so no other holder of the lock can see some
        // outputs changed and others not. The blocks are queued once, after the last target.
        CScopedLock lock(*this);
        for (int target : targets)
            Apply(*m_current, target, record);
        QueueParts({3, 4, 2});
    }
    MarkSystemModified();
    // The record brings only the name of a FIR file, so the user is told once the other settings
    // are in place.
    if (!record.firName.empty())
        CCore::ShowMessageBox(kFirNotLoaded, false);
    RefreshPanel(EGraphs::Eq);
}

void CProcessor4x8Device::ChooseOutputChannelFile(bool save, int channel)
{
    if (!FileTexts())
        return;
    const SFamilyFileTexts& texts = *FileTexts();
    SFileDialog dialog;
    dialog.save = save;
    dialog.title = save ? texts.saveTitle : texts.loadTitle;
    dialog.filterName = save ? texts.saveFilter : texts.loadFilter;
    dialog.filterPattern = save ? texts.savePattern : texts.loadPattern;
    dialog.defaultSuffix = texts.extension;
    const CString path = ShowFileDialog(dialog);
    // An empty path means that no file was chosen.
    if (path.empty())
        return;
    if (save) {
        SaveOutputChannelFile(channel, path);
        return;
    }
    // The last dot counts, so "hall.left.abc" gives "abc", and a name without a dot gives an empty
    // extension.
    const std::size_t dot = path.rfind(L'.');
    const CString extension = dot == CString::npos ? CString() : path.substr(dot + 1);
    // The extension alone decides which reader gets the file; one that matches neither loads
    // nothing.
    if (extension == texts.extension)
        LoadOutputChannelFile(channel, path);
    else if (extension == texts.koraExtension)
        LoadKoraOutputChannelFile(channel, path);
}

// The output-channel files: one output's settings to a file, and a file into
// an output and every output linked with it.
#include <vector>

#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraFiles.h"
#include "devices/proc4x8/ChannelCopies.h"
#include "devices/proc4x8/FileSteps4x8.h"
#include "devices/proc4x8/OutputChannelFiles.h"
#include "platform/FileDialog.h"

using PresetFiles4x8::EReadResult;

// Copies the output's settings into a record under the lock, then serialises and writes that copy
// without it, so slow file access does not hold up other users of the device. False for a channel
// that is not an output, or when the write fails.
bool CKoraDevice::SaveOutputChannelFile(int channel, const CString& path)
{
    if (!ChannelCopies::IsOutput(channel))
        return false;
    SKoraOutputChannelRecord record;
    {
        CScopedLock lock(*this);
        record.TakeFrom(*m_current, channel);
    }
    CXPArchive ar;
    record.Write(ar);
    return FileSteps4x8::WriteArchive(path, ar);
}

void CKoraDevice::LoadOutputChannelFile(int channel, const CString& path)
{
    if (!ChannelCopies::IsOutput(channel))
        return;
    const std::vector<int> targets = LinkedChannels(channel);
    // Read over the first target, so that an object record of an unknown
    // version keeps what that output held.
    SKoraOutputChannelRecord record;
    record.TakeFrom(*m_current, targets.front());
    // Stays Corrupt when the file cannot be read, so a missing file gets the same message as a
    // damaged one.
    EReadResult result = EReadResult::Corrupt;
    if (const auto bytes = FileSteps4x8::ReadFile(path)) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = record.Read(ar);
    }
    // A file can parse well and still hold values the record does not accept; that counts as
    // corrupt too.
    if (result == EReadResult::Ok && !record.IsValid())
        result = EReadResult::Corrupt;
    if (result == EReadResult::Corrupt)
        CCore::ShowMessageBox("Load Failed - Settings file corrupt", false);
    std::vector<CParameterValue> limited;
    // Nothing is applied before the whole file has been read and judged, so a bad file leaves the
    // linked outputs unchanged.
    if (result == EReadResult::Ok) {
        CScopedLock lock(*this);
        for (int target : targets) {
            record.ApplyTo(*m_current, target);
            // Types are limited for each target after the record is applied; what had to change is
            // gathered in the list.
            ClampCrossoverTypes(target, limited);
        }
        // Queued once, after the last target has its values and while the lock is still held.
        QueueParts({1, 2, 3});
    }
    // Runs after the lock's scope has ended. After a failed load the list is empty, and the panel
    // is still refreshed.
    PassLimitsToPartners(limited);
    RefreshPanel(true);
}

void CKoraDevice::ChooseOutputChannelFile(bool save, int channel)
{
    const SFamilyFileTexts& texts = KoraFileTexts();
    SFileDialog dialog;
    dialog.save = save;
    dialog.title = save ? texts.saveTitle : texts.loadTitle;
    dialog.filterName = save ? texts.saveFilter : texts.loadFilter;
    dialog.filterPattern = save ? texts.savePattern : texts.loadPattern;
    dialog.defaultSuffix = texts.extension;
    const CString path = ShowFileDialog(dialog);
    // No path chosen means no action. The channel is not checked here, since both functions below
    // do that themselves.
    if (path.empty())
        return;
    if (save)
        SaveOutputChannelFile(channel, path);
    else
        LoadOutputChannelFile(channel, path);
}

// The family's row of the 4x8 base: its model, picture, firmware line, file
// texts, tile look and meter words.
#include "devices/paxo/PaxoDevice.h"

namespace {

constexpr int kBrandImage = 4081;
constexpr uint32_t kHeaderEdge = 0xFF323232;
constexpr uint32_t kHeaderMiddle = 0xFF464646;
constexpr uint32_t kLabelBlue = 0xFF009CBE;

// One tile row, keyed to model 319 alone, with the same edge colour on both sides of the middle
// one. The label is keyed by the same code, so a further model would need both a row and a label.
STileLook MakeTileLook()
{
    STileLook look;
    look.rows = {
        {nullptr, {CPaxoDevice::kModelCode}, true, kHeaderEdge, kHeaderMiddle, kHeaderEdge, ETileImage::Natural, 5, 8,
         false, kLabelBlue},
    };
    look.labels.emplace_back(CPaxoDevice::kModelCode, "Paxo Proto");
    return look;
}

} // namespace

// Exactly one code belongs to the family: 319 gives true, while its neighbours 318 and 320 give
// false.
bool CPaxoDevice::IsFamilyModel() const
{
    return GetModelCode() == kModelCode;
}

// The model code is ignored, so any code passed in gets the same picture.
int CPaxoDevice::BrandImageIdOf(int32_t) const
{
    return kBrandImage;
}

// The same text stands in the panel's look and in the registered family descriptor; a change here
// has to be made there too.
CString CPaxoDevice::FirmwareLine() const
{
    return L"Paxo";
}

// The open and load patterns also accept the kora extensions, while the save patterns name only
// the family's own, so an imported kora file is saved under a Paxo extension. The record is
// static, which keeps the returned pointer valid after the call.
const SFamilyFileTexts* CPaxoDevice::FileTexts() const
{
    // Locked preset files are only read by this family: no save texts.
    static const SFamilyFileTexts texts{
        .presetExtension = L"Paxopre",
        .lockedPresetExtension = L"Paxolpre",
        .libraryExtension = L"Paxolib",
        .koraPresetExtension = L"korapre",
        .koraLibraryExtension = L"koralib",
        .loadTitle = L"Load Paxo Output Channel Settings",
        .loadFilter = L"Paxo & Kora Output Channel Settings",
        .loadPattern = L"*.Paxoopc;*.koraopc",
        .saveTitle = L"Save Paxo Output Channel Settings",
        .saveFilter = L"Paxo Output Channel Settings",
        .savePattern = L"*.Paxoopc",
        .extension = L"Paxoopc",
        .koraExtension = L"koraopc",
        .openPresetTitle = L"Open Paxo Preset File",
        .openPresetFilter = L"Paxo & Kora Preset Files",
        .openPresetPattern = L"*.Paxopre;*.korapre;",
        .openPresetPatternWithLocked = L"*.Paxopre;*.Paxolpre;*.korapre;",
        .savePresetTitle = L"Save Paxo Preset File",
        .savePresetFilter = L"Paxo Preset Files",
        .savePresetPattern = L"*.Paxopre",
        .saveLockedTitle = L"",
        .saveLockedFilter = L"",
        .saveLockedPattern = L"",
        .openLibraryTitle = L"Open Paxo Library File",
        .openLibraryFilter = L"Paxo & Kora Library Files",
        .openLibraryPattern = L"*.Paxolib;*.koralib",
        .saveLibraryTitle = L"Save Paxo Library File",
        .saveLibraryFilter = L"Paxo Library Files",
        .saveLibraryPattern = L"*.Paxolib",
        // Version 1 only: the later verifier is this program's own form.
        .newestLockedFileVersion = 1,
    };
    return &texts;
}

const STileLook& CPaxoDevice::TileLook() const
{
    // Built once on first use; later calls return the same object.
    static const STileLook look = MakeTileLook();
    return look;
}

Meters4x8::EInputReductionWords CPaxoDevice::InputReductionWords() const
{
    // A meter word with its top bit set therefore counts as negative, not as a very large value.
    return Meters4x8::EInputReductionWords::Signed;
}

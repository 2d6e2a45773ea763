/*
 * Supplies what sets this family apart from the shared 4x8 processor: its device type, the test
 * for its model codes, the tile's brand image, the firmware line and the texts of its file
 * dialogs. The base class holds the behaviour and asks for these through virtual methods. The
 * static methods need no device, so a model code can be checked before one is created.
 */
#include "devices/selva/SelvaDevice.h"

#include <algorithm>
#include <initializer_list>

#include "core/codec/FamilyIds.h"
#include "core/system/ModelCodes.h"

namespace {

// The list only refers to its elements. That holds for the table below, whose arrays live as long
// as it does, but an entry assigned from a temporary list would be left dangling.
struct SBrandImage {
    std::initializer_list<int32_t> models;
    int image;
};

// Tested in order, after the OEM brand A group.
const SBrandImage kBrandImages[] = {
    {{204, 205, 210, 211, 227, 230, 231, 315, 316}, 4075},
    {{213, 214, 215, 218, 232, 233, 234, 303, 304}, 4089},
    {{220, 221, 222, 236, 237, 238, 318}, 4108},
    {{235}, 4110},
    {{239, 240, 317}, 4114},
    {{241, 242, 243, 505, 506, 507, 525, 526}, 4116},
    {{320}, 4131},
    {{216}, 4091},
};
constexpr int kOemBrandAImage = 4074;
constexpr int kOtherImage = 4081;

} // namespace

CSelvaDevice::CSelvaDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                           const CMacAddress& mac, UsbHandle usbHandle, bool forLoading)
    : CProcessor4x8Device(core, modelCode, deviceId, name, mac, usbHandle, forLoading)
{
    // Called here and not in the base constructor, because only now do virtual calls reach this
    // class's overrides, such as FirmwareLine and FileTexts.
    FinishConstruction();
}

int CSelvaDevice::GetDeviceType()
{
    return DeviceType::Selva;
}

bool CSelvaDevice::IsSelvaModel(int32_t modelCode)
{
    return DeviceTypeOfModel(modelCode) == DeviceType::Selva;
}

int CSelvaDevice::BrandImageId(int32_t modelCode)
{
    // This test wins over the table, even for a model listed there. After it the first matching
    // entry counts: 235 gives 4110, while a code found nowhere gives 4081.
    if (IsOemBrandAModel(modelCode))
        return kOemBrandAImage;
    for (const SBrandImage& entry : kBrandImages)
        if (std::find(entry.models.begin(), entry.models.end(), modelCode) != entry.models.end())
            return entry.image;
    return kOtherImage;
}

CString CSelvaDevice::FirmwareLine() const
{
    return L"Selva";
}

const SFamilyFileTexts* CSelvaDevice::FileTexts() const
{
    // Initialisers must keep the order in which the structure declares its members. Extensions are
    // given bare and patterns with "*.", so a changed extension has to be changed in both. The
    // opening patterns also accept Kora files; the saving ones name Selva files alone.
    static const SFamilyFileTexts texts{
        .presetExtension = L"selvapre",
        .lockedPresetExtension = L"selvalpre",
        .libraryExtension = L"selvalib",
        .koraPresetExtension = L"korapre",
        .koraLibraryExtension = L"koralib",
        .loadTitle = L"Load Selva Output Channel Settings",
        .loadFilter = L"Selva & Kora Output Channel Settings",
        .loadPattern = L"*.selvaopc;*.koraopc",
        .saveTitle = L"",
        .saveFilter = L"Selva Output Channel Settings",
        .savePattern = L"*.selvaopc",
        .extension = L"selvaopc",
        .koraExtension = L"koraopc",
        .openPresetTitle = L"Open Selva Preset File",
        .openPresetFilter = L"Selva & Kora Preset Files",
        .openPresetPattern = L"*.selvapre;*.korapre;",
        .openPresetPatternWithLocked = L"*.selvapre;*.selvalpre;*.korapre;",
        .savePresetTitle = L"Save Selva Preset File",
        .savePresetFilter = L"Selva Preset Files",
        .savePresetPattern = L"*.selvapre",
        .saveLockedTitle = L"Save Selva Locked Preset File",
        .saveLockedFilter = L"Selva Locked Preset Files",
        .saveLockedPattern = L"*.selvalpre",
        .openLibraryTitle = L"Open Selva Library File",
        .openLibraryFilter = L"Selva & Kora Library Files",
        .openLibraryPattern = L"*.selvalib;*.koralib",
        .saveLibraryTitle = L"Save Selva Library File",
        .saveLibraryFilter = L"Selva Library Files",
        .saveLibraryPattern = L"*.selvalib",
        .newestLockedFileVersion = 2,
    };
    return &texts;
}

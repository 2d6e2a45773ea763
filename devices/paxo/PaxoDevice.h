#pragma once
#include "devices/proc4x8/Processor4x8Device.h"

// The prototype 4-input/8-output processor: the second generation's body
// and records with its own model code, picture, firmware line and texts.
class CPaxoDevice : public CProcessor4x8Device
{
public:
    static constexpr int32_t kModelCode = 319;

    CPaxoDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac,
                UsbHandle usbHandle = 0);

    int GetDeviceType() override;

protected:
    friend class CPaxoCommands;

    // The family's row (PaxoRow.cpp).
    bool IsFamilyModel() const override;
    int BrandImageIdOf(int32_t modelCode) const override;
    CString FirmwareLine() const override;
    const SFamilyFileTexts* FileTexts() const override;
    const STileLook& TileLook() const override;
    // Its input compressor and dynamic EQ meter words are signed.
    Meters4x8::EInputReductionWords InputReductionWords() const override;
    // Its own device-level rows and lock options (PaxoCommands.cpp).
    std::span<const SDeviceCommandRow<CProcessor4x8Device>> FamilyCommands() const override;
    const SPinLockOptions& LockOptions() const override;
};

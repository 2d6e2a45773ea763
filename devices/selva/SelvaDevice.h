#pragma once
#include "devices/proc4x8/Processor4x8Device.h"

// The second-generation 4-input/8-output processor: the shared body with
// this family's model codes, brand images and firmware line.
class CSelvaDevice : public CProcessor4x8Device
{
public:
    CSelvaDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac,
                 UsbHandle usbHandle = 0, bool forLoading = false);

    int GetDeviceType() override;

    static bool IsSelvaModel(int32_t modelCode);
    // The PNG resource drawn on the tile.
    static int BrandImageId(int32_t modelCode);

protected:
    bool IsFamilyModel() const override { return IsSelvaModel(GetModelCode()); }
    int BrandImageIdOf(int32_t modelCode) const override { return BrandImageId(modelCode); }
    CString FirmwareLine() const override;
    const SFamilyFileTexts* FileTexts() const override;
    const STileLook& TileLook() const override;
};

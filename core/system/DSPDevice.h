#pragma once
#include "core/system/Device.h"

// The bits of the restricted-access word that the families' permission
// dialogs set. Even bits disable editing a section, odd bits viewing it.
namespace AccessBit {
constexpr uint32_t InputGainsEdit = 0x1;
constexpr uint32_t InputGainsView = 0x2;
constexpr uint32_t InputEqEdit = 0x4;
constexpr uint32_t InputEqView = 0x8;
constexpr uint32_t InputDeqEdit = 0x10;
constexpr uint32_t InputDeqView = 0x20;
constexpr uint32_t InputDelayEdit = 0x40;
constexpr uint32_t InputDelayView = 0x80;
constexpr uint32_t InputCompressorEdit = 0x100;
constexpr uint32_t InputCompressorView = 0x200;
constexpr uint32_t MatrixEdit = 0x400;
constexpr uint32_t MatrixView = 0x800;
constexpr uint32_t OutputGainsEdit = 0x1000;
constexpr uint32_t OutputGainsView = 0x2000;
constexpr uint32_t OutputEqEdit = 0x4000;
constexpr uint32_t OutputEqView = 0x8000;
// Input GEQ on the second generation, output DEQ on the first.
constexpr uint32_t InputGeqEdit = 0x10000;
constexpr uint32_t InputGeqView = 0x20000;
constexpr uint32_t OutputDelayEdit = 0x40000;
constexpr uint32_t OutputDelayView = 0x80000;
constexpr uint32_t OutputLimiterEdit = 0x100000;
constexpr uint32_t OutputLimiterView = 0x200000;
constexpr uint32_t InputPhaseView = 0x400000;
constexpr uint32_t OutputPhaseView = 0x800000;
constexpr uint32_t OutputMutesEdit = 0x1000000;
constexpr uint32_t OutputMutesView = 0x2000000;
constexpr uint32_t PresetStore = 0x4000000;  // "Disable Preset Store"
constexpr uint32_t PresetRecall = 0x8000000; // "Disable Preset Recall"
constexpr uint32_t RoutingWizard = 0x10000000;
// Output FIR editing on the second generation, the sample rate on the first.
constexpr uint32_t FirOrSampleRate = 0x20000000;
constexpr uint32_t AesConfigEdit = 0x40000000;
constexpr uint32_t FilesAndReset = 0x80000000; // "Disable Open/Save Files && Reset Settings"
} // namespace AccessBit

// The lock word's option bits; its low 16 bits hold the PIN.
namespace LockWord {
constexpr uint32_t kPinMask = 0xFFFF;
constexpr uint32_t kFrontPanelRecall = 0x10000;
constexpr uint32_t kRestrictedAccess = 0x20000;
} // namespace LockWord

// Between CDevice and every family: the model-group tests and the
// restricted-access tests that the families share. It adds no data: the
// families that lock keep the lock word and the access word and hand them
// out through the two getters.
class CDSPDevice : public CDevice
{
public:
    bool ObjectQuery() override;

    // Queues the device-level value message of command 123 with the low byte
    // of the value, so that the device follows the global mute. Takes the
    // device mutex itself.
    void SendGlobalToggle(uint32_t value);

    // Model groups, for a model code or for this device's.
    static bool IsVellBrandModel(int32_t modelCode);
    static bool IsOemBrandAModel(int32_t modelCode);
    static bool IsAmplifierModel(int32_t modelCode);
    static bool IsOemBrandBModel(int32_t modelCode);
    static bool IsOemBrandCModel(int32_t modelCode);
    static bool IsOemBrandDModel(int32_t modelCode);
    static bool IsOemBrandEModel(int32_t modelCode);
    static bool IsOemBrandFModel(int32_t modelCode);
    static bool IsQuorvaleBrandModel(int32_t modelCode);
    static bool IsOemBrandGModel(int32_t modelCode);
    bool IsVellBrandModel() const { return IsVellBrandModel(GetModelCode()); }
    bool IsOemBrandAModel() const { return IsOemBrandAModel(GetModelCode()); }
    bool IsAmplifierModel() const { return IsAmplifierModel(GetModelCode()); }
    bool IsOemBrandBModel() const { return IsOemBrandBModel(GetModelCode()); }
    bool IsOemBrandCModel() const { return IsOemBrandCModel(GetModelCode()); }
    bool IsOemBrandDModel() const { return IsOemBrandDModel(GetModelCode()); }
    bool IsOemBrandEModel() const { return IsOemBrandEModel(GetModelCode()); }
    bool IsOemBrandFModel() const { return IsOemBrandFModel(GetModelCode()); }
    bool IsQuorvaleBrandModel() const { return IsQuorvaleBrandModel(GetModelCode()); }
    bool IsOemBrandGModel() const { return IsOemBrandGModel(GetModelCode()); }

    // The dynamics' reference levels in 0.01 dB: what a model's full scale is,
    // and what the limiters of every model take.
    static int32_t GetDefaultFullScaleLevel() { return 2200; }
    static int32_t GetFullScaleLevel(int32_t modelCode) { return modelCode == 216 ? 1000 : 2200; }
    int32_t GetFullScaleLevel() const { return GetFullScaleLevel(GetModelCode()); }

    // True only while the device is locked, its lock word has the
    // restricted-access flag and the access word has one of the bits. The
    // families test the bits without a name of their own through it.
    bool IsAccessRestricted(uint32_t accessBits);

    bool IsInputGainsEditDisabled() { return IsAccessRestricted(AccessBit::InputGainsEdit); }
    bool IsInputGainsViewDisabled() { return IsAccessRestricted(AccessBit::InputGainsView); }
    bool IsInputEqEditDisabled() { return IsAccessRestricted(AccessBit::InputEqEdit); }
    bool IsInputEqViewDisabled() { return IsAccessRestricted(AccessBit::InputEqView); }
    bool IsInputDeqEditDisabled() { return IsAccessRestricted(AccessBit::InputDeqEdit); }
    bool IsInputDeqViewDisabled() { return IsAccessRestricted(AccessBit::InputDeqView); }
    bool IsInputDelayEditDisabled() { return IsAccessRestricted(AccessBit::InputDelayEdit); }
    bool IsInputDelayViewDisabled() { return IsAccessRestricted(AccessBit::InputDelayView); }
    bool IsInputCompressorEditDisabled() { return IsAccessRestricted(AccessBit::InputCompressorEdit); }
    bool IsInputCompressorViewDisabled() { return IsAccessRestricted(AccessBit::InputCompressorView); }
    bool IsMatrixEditDisabled() { return IsAccessRestricted(AccessBit::MatrixEdit); }
    bool IsMatrixViewDisabled() { return IsAccessRestricted(AccessBit::MatrixView); }
    bool IsOutputGainsEditDisabled() { return IsAccessRestricted(AccessBit::OutputGainsEdit); }
    bool IsOutputGainsViewDisabled() { return IsAccessRestricted(AccessBit::OutputGainsView); }
    bool IsOutputEqEditDisabled() { return IsAccessRestricted(AccessBit::OutputEqEdit); }
    bool IsOutputEqViewDisabled() { return IsAccessRestricted(AccessBit::OutputEqView); }
    bool IsInputGeqEditDisabled() { return IsAccessRestricted(AccessBit::InputGeqEdit); }
    bool IsInputGeqViewDisabled() { return IsAccessRestricted(AccessBit::InputGeqView); }
    bool IsOutputDelayEditDisabled() { return IsAccessRestricted(AccessBit::OutputDelayEdit); }
    bool IsOutputDelayViewDisabled() { return IsAccessRestricted(AccessBit::OutputDelayView); }
    bool IsOutputLimiterEditDisabled() { return IsAccessRestricted(AccessBit::OutputLimiterEdit); }
    bool IsOutputLimiterViewDisabled() { return IsAccessRestricted(AccessBit::OutputLimiterView); }
    bool IsInputPhaseViewDisabled() { return IsAccessRestricted(AccessBit::InputPhaseView); }
    bool IsOutputPhaseViewDisabled() { return IsAccessRestricted(AccessBit::OutputPhaseView); }
    bool IsOutputMutesEditDisabled() { return IsAccessRestricted(AccessBit::OutputMutesEdit); }
    bool IsOutputMutesViewDisabled() { return IsAccessRestricted(AccessBit::OutputMutesView); }
    bool IsAesConfigEditDisabled() { return IsAccessRestricted(AccessBit::AesConfigEdit); }
    // Both the input and the output EQ views are disabled.
    bool IsEqViewDisabled() { return IsInputEqViewDisabled() && IsOutputEqViewDisabled(); }

protected:
    CDSPDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac);

    // The two queue rules the families choose from for their QueueMessage;
    // the caller holds the device mutex. Both first delete every queued
    // message with the new one's header whose keepQueued flag is clear.
    // The processor families' rule: the new message goes to the end, except
    // that while a sync from the device is loading it goes behind the first
    // queued message (or first, into an empty queue), so that a change made
    // meanwhile is not held up behind every request; a device-level command
    // 120 (a preset's settings block) always goes to the end.
    void QueueProcessorMessage(std::unique_ptr<CMessage> message);
    // The wall panels' rule: the new message goes to the end.
    void QueueWallPanelMessage(std::unique_ptr<CMessage> message);

    // The firmware upload of every family (UI thread; takes the device
    // mutex). The file's name must start with the line's prefix and the file
    // hold that line's header, or a warning says so. It is then loaded in
    // 512-byte chunks, keep-alives stop and the start (100) {file size, 7}
    // goes with startTimeout. False when refused or unread (keep-alives back).
    bool StartFirmwareUpload(const CString& path, const CString& line, uint32_t startTimeout);
    // Replies 100 to 102, the mutex held, the status word of 100 and 101 in
    // the payload. Each accepted reply sends the next chunk, the last one's
    // 102; the reply to 102 ends the upload (108, done, keep-alives back). A
    // refusal ends it as a failure: keep-alives back, the firmware window told.
    void OnFirmwareUploadReply(int32_t command, const uint8_t* payload);

    // The families that lock answer their lock word and access word here.
    virtual uint32_t GetLockWord() const;
    virtual uint32_t GetAccessBits() const;
};

#pragma once
#include <cstdint>

// Command numbers of the device protocol. Every device-level command travels
// with target -1; channel commands carry the channel in the target. The
// payloads of 104 and of 112 to 176 are each family's own.
namespace Command {

// Processing-object frames: a block's new state (filter, dynamic EQ,
// compressor, limiter); gain, delay and graphic EQ changes use the parameter
// number (0 to 6) as the command instead.
constexpr int32_t BlockChange = 0;
constexpr int32_t ParameterRequest = -1;

constexpr int32_t FirmwareStart = 100;
constexpr int32_t FirmwareChunk = 101;
constexpr int32_t FirmwareFinished = 102;
constexpr int32_t DeviceInfo = 104; // discovery request and reply; per-channel information in families
constexpr int32_t FirmwareComplete = 108;
constexpr int32_t Meters = 111;
constexpr int32_t DeviceRequest = 112;
constexpr int32_t DeviceName = 113;
constexpr int32_t StorePreset = 114;
constexpr int32_t RecallPreset = 115;
constexpr int32_t DeletePreset = 116;
constexpr int32_t PresetName = 117;
constexpr int32_t PresetDirectory = 118;
constexpr int32_t PresetHeader = 119;
constexpr int32_t PresetSettingsBlock = 120;
constexpr int32_t SampleRate = 121;
constexpr int32_t ChannelNames = 122;
constexpr int32_t GlobalMute = 123;
constexpr int32_t SyncRequest = 124;
constexpr int32_t HeaderBlock = 125;
constexpr int32_t SettingsBlock = 126;
constexpr int32_t ChannelLinkMasks = 127;
constexpr int32_t DeviceStatusRecord = 128;
constexpr int32_t DeviceStatusValue = 129;
constexpr int32_t DeviceSwitches = 130;
constexpr int32_t LockWord = 131;
constexpr int32_t SettingsChanged = 132;
constexpr int32_t AccessBits = 133;
constexpr int32_t PresetFlags = 134;
constexpr int32_t WallPanelRelay = 135;
constexpr int32_t RemoteGains = 136;
constexpr int32_t WallPanelImage = 137;
constexpr int32_t WallPanelSettings = 138;
constexpr int32_t Mutes = 139;
constexpr int32_t ChannelBlockValues = 140;
constexpr int32_t StateBytes = 141;
constexpr int32_t GpioConfiguration = 142;
constexpr int32_t DanteFailover = 144;
constexpr int32_t FirConfiguration = 146;
constexpr int32_t FirCoefficients = 147;
constexpr int32_t FirDataRequest = 149;
constexpr int32_t FirNames = 150;
constexpr int32_t FirNamesRequest = 151;
constexpr int32_t Routing = 152;
constexpr int32_t NetworkInputNames = 153;
constexpr int32_t NetworkOutputNames = 154;
constexpr int32_t DeviceValuesFirst = 155; // 155 to 157: values posted to the user interface
constexpr int32_t DeviceValuesLast = 157;
constexpr int32_t RemoteFileFirst = 158; // 158 to 162 and 176: remote control file transfer
constexpr int32_t RemoteFileLast = 162;
constexpr int32_t RemoteFileExtra = 176;
constexpr int32_t ColourPanelFirst = 163; // 163 to 175: users, panes, timed presets, images, display data, clock
constexpr int32_t ColourPanelLast = 175;
constexpr int32_t KeepAlive = 1066;
constexpr int32_t Acknowledgement = 2222;

} // namespace Command

// A frame whose payload is exactly this word (bytes AE 08 00 00) is an
// acknowledgement, whatever its command.
constexpr uint32_t kAcknowledgementValue = 2222;

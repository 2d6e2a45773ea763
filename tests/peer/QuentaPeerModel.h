#pragma once
// The simulated Quenta's memory, written from the wire tables apart from the
// family's codecs: the information record, the current and 30 stored
// presets as the header and settings blocks lie on the wire, the network
// input names and the contacts. Pure.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace QuentaPeer {

constexpr int kOutputs = 16;
constexpr int kInputs = 16;
constexpr int kPresets = 30;
constexpr int kBlocks = 10;
constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kInfoSize = 132;
// Delays; input gains; the matrix into outputs 1-4 .. 13-16; outputs 1-4 .. 13-16.
constexpr std::array<uint32_t, kBlocks> kBlockSizes = {192, 256, 1024, 1024, 1024, 1024, 1328, 1328, 1328, 1328};
constexpr uint32_t kOutputBlockBytes = 332;
constexpr uint32_t kOutputFrameSize = 400;

struct SPreset {
    std::array<uint8_t, kHeaderSize> header{};
    std::array<std::vector<uint8_t>, kBlocks> blocks;
};

class CModel
{
public:
    // Flat bands, the crossover pair at 10 Hz and 20 kHz (bypassed), the
    // limiters at 0 dB under full scale, the matrix's diagonal open; each
    // preset named "Preset n", the current one "Current Settings".
    CModel();

    // What the program sends; false, keeping nothing, for a frame that does
    // not hold its record or names a preset outside 0-30.
    bool TakeDeviceName(const uint8_t* payload, uint32_t length);
    bool TakeHeader(const uint8_t* payload, uint32_t length);
    bool TakeBlock(const uint8_t* payload, uint32_t length);

    // The answers to a pull.
    std::vector<uint8_t> InfoPayload(int32_t modelCode, const std::array<uint8_t, 6>& mac, uint32_t firmware) const;
    std::vector<uint8_t> HeaderPayload(uint32_t preset) const;       // 119: {p, 512, header}
    std::vector<uint8_t> BlockPayload(uint32_t slot, uint32_t block) const; // 120: {slot, block, n, data}
    std::vector<uint8_t> CurrentBlockPayload(uint32_t block) const;  // 140: {block, 0, data}
    std::vector<uint8_t> DirectoryPayload() const;                   // 118: {30, used flags}
    std::vector<uint8_t> NamesPayload(uint32_t half) const;          // 153: {0, half, 8 x 64}
    std::vector<uint8_t> OutputFrame(int output) const;              // 104 on a channel: 400 bytes
    // Empty for a payload that does not hold its fields.
    std::vector<uint8_t> Store(const uint8_t* payload, uint32_t length);   // 114 confirmation
    std::vector<uint8_t> Recall(const uint8_t* payload, uint32_t length);  // 115 confirmation
    std::vector<uint8_t> Delete(const uint8_t* payload, uint32_t length);  // 116 confirmation

    // Fields read by the tables, for the tests.
    static std::string HeaderName(const SPreset& preset);
    static int32_t OutputGain(const SPreset& preset, int output);
    static int32_t CrossPointGain(const SPreset& preset, int input, int output);
    static int32_t InputGain(const SPreset& preset, int input);
    void SetOutputGain(SPreset& preset, int output, int32_t gain);

    std::string deviceName;
    SPreset current;
    std::array<SPreset, kPresets> presets;
    std::array<uint8_t, kPresets> used{};
    std::array<std::string, kInputs> networkNames;
    std::array<uint8_t, 4> gpio{};
    uint32_t lockWord = 0;
    uint8_t currentPreset = 0;
};

} // namespace QuentaPeer

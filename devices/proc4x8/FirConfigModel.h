#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/proc4x8/FirCoefficients.h"

class CProcessor4x8Device;

// "FIR Configuration" without its widgets: a private copy of the current
// FIR set that the handlers edit, and the state each control shows, by the
// control's id. Nothing reaches the device before OK.
class CFirConfigModel
{
public:
    static constexpr int kOutputs = CFirCoefficients::kOutputs;
    // The mode radios: not used, 2, 4 and 8 channels.
    static constexpr int kNotUsedRadio = 1692;
    static constexpr int kTwoChannelRadio = 1693;
    static constexpr int kFourChannelRadio = 1694;
    static constexpr int kEightChannelRadio = 1695;
    // Output k's row.
    static constexpr int kFirstEnableBox = 1696;
    static constexpr int kFirstLoadButton = 1704;
    static constexpr int kFirstLoadedBox = 1712;
    static constexpr int kFirstChannelName = 1720;
    static constexpr int kFirstFileName = 1730;
    static constexpr int kAutoDelayBox = 1728;
    static constexpr uint32_t kAutoDelayOption = 0x1;

    explicit CFirConfigModel(CProcessor4x8Device& device);

    bool IsChecked(int id) const;
    bool IsEnabled(int id) const;
    std::string GetText(int id) const;

    void OnFirModeChanged(int id);
    // The box's state after the click.
    void OnEnableChanged(int id, bool ticked);
    void OnLoadClicked(int id);
    void OnAutoDelayCompensationClicked(bool ticked);
    // Uploads the set; false keeps the dialog open.
    bool OnOK();

    uint8_t GetMode() const { return m_mode; }
    uint8_t GetEnabledMask() const { return m_enabled; }
    uint8_t GetLoadedMask() const { return m_loaded; }
    uint32_t GetOptions() const { return m_options; }
    const std::string& GetName(int output) const { return m_names[output]; }
    int32_t GetCoefficient(int output, uint32_t tap) const { return m_coefficients[output * kMaxTaps + tap]; }

private:
    static constexpr uint32_t kMaxTaps = CFirCoefficients::kMaxTaps;

    // The outputs linked with output k, k included.
    uint8_t GroupOf(int output) const;
    int CountEnabledOutputs() const;
    void LoadCoefficientFile(int output);

    CProcessor4x8Device& m_device;
    uint8_t m_mode = 0;
    uint8_t m_enabled = 0;
    uint8_t m_loaded = 0; // within m_enabled
    uint32_t m_options = 0;
    std::vector<int32_t> m_coefficients;
    CFirCoefficients::Delays m_delays{};
    CFirCoefficients::Names m_names;
};

/*
 * Runs the routing wizard's steps against a log and compares the order and values of the calls.
 * CStepLog turns each call into a short text, so one list shows what was done and when. The first
 * test takes a full crossover run with linked channels, the second the modes and flags that leave
 * steps out. In the masks and in copying, channels are numbered with the inputs first and the
 * outputs after them.
 */
#include "devices/shared/RoutingWizardApply.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/shared/XoverSettings.h"

namespace {

// Writes each step down as it is taken.
class CStepLog : public CRoutingWizardSteps
{
public:
    CStepLog(int inputs, int outputs) : m_inputs(inputs), m_outputs(outputs) {}

    int GetInputCount() const override { return m_inputs; }
    int GetOutputCount() const override { return m_outputs; }
    // Two outputs per input: outputs 0 and 1 take input 0, outputs 2 and 3 input 1.
    bool Feeds(int, int output, int input) const override { return output / 2 == input; }

    void ResetSettings() override { Log("reset"); }
    void MuteOutput(int o) override { Log("mute", o); }
    // Logs one mask, the first output's, which sits right after those of the inputs.
    void SetLinkMasks(const CRoutingWizardTarget::LinkMasks& masks) override { Log("masks", masks[m_inputs]); }
    void SetFilterFrequency(int o, bool lowPass, int32_t f) override { Log(lowPass ? "lpf" : "hpf", o, f); }
    void SetFilterType(int o, bool lowPass, int32_t t) override { Log(lowPass ? "lpt" : "hpt", o, t); }
    void EnableLowPass(int o) override { Log("lpon", o); }
    void SetOutputDelay(int o, int32_t v) override { Log("delay", o, v); }
    void SetOutputGain(int o, int32_t v) override { Log("gain", o, v); }
    void SetLimiterThreshold(int o, int32_t v) override { Log("limit", o, v); }
    // Input and flag share one number: "xmute 0 11" is output 0, input 1, muted, and "xmute 2 10"
    // is output 2, input 1, open.
    void SetMatrixMute(int o, int i, bool muted) override { Log("xmute", o, 10 * i + muted); }
    void SetMatrixGain(int o, int i, int32_t) override { Log("xgain", o, i); }
    void SetRoutingMode(int mode) override { Log("mode", mode); }
    void SendChannelNames() override { Log("names"); }
    void CopyChannel(int from, int to) override { Log("copy", from, to); }
    void QueueSettingsBlocks() override { Log("blocks"); }
    void RefreshPanel() override { Log("panel"); }

    std::vector<std::string> log;

private:
    // Negative numbers are left out of the text; -1 marks an argument the step does not have.
    void Log(const char* step, int a = -1, int b = -1)
    {
        std::string entry = step;
        if (a >= 0)
            entry += " " + std::to_string(a);
        if (b >= 0)
            entry += " " + std::to_string(b);
        log.push_back(entry);
    }

    int m_inputs;
    int m_outputs;
};

// Gives each kind of setting a number range by index, so a value taken from the wrong band or
// point shows in the log.
CXoverSettings Crossover()
{
    CXoverSettings x;
    for (int p = 0; p < CXoverSettings::kPoints; ++p) {
        x.points[p] = 100 * (p + 1);
        x.types[p] = 100 + p;
    }
    for (int b = 0; b < CXoverSettings::kBands; ++b) {
        x.delays[b] = 10 + b;
        x.gains[b] = 20 + b;
        x.limiters[b] = 30 + b;
    }
    return x;
}

} // namespace

TEST(RoutingWizardApply, TakesTheStepsInOrderWithTheMasksBeforeTheCrossover)
{
    // Two inputs over four outputs; outputs 1 and 3 linked, inputs 1 and 2.
    CStepLog steps(2, 4);
    // Two input masks, then four for the outputs; 0x05 joins outputs 0 and 2, counted from 0.
    const CRoutingWizardTarget::LinkMasks masks{0x03, 0x03, 0x05, 0x02, 0x05, 0x08};
    ApplyRoutingWizardSteps(steps, 7, masks, Crossover(), true, true);
    // Neighbouring bands share a point: output 0 ends at 200, where output 1 begins. Matrix
    // entries are muted where Feeds says no. The copies come after the names and run from a
    // group's lowest member: "copy 2 4" is output 0 to output 2, shifted by the two inputs.
    const std::vector<std::string> expected{
        "reset",     "mute 0",     "mute 1",     "mute 2",     "mute 3",     "masks 5",    "hpf 0 100",
        "lpf 0 200", "hpf 1 200",  "lpf 1 300",  "hpt 0 100",  "lpt 0 101",  "hpt 1 101",  "lpt 1 102",
        "lpon 0",    "lpon 1",     "delay 0 10", "delay 1 11", "gain 0 20",  "gain 1 21",  "limit 0 30",
        "limit 1 31", "xmute 0 0", "xgain 0 0",  "xmute 0 11", "xgain 0 1",  "xmute 1 0",  "xgain 1 0",
        "xmute 1 11", "xgain 1 1", "xmute 2 1",  "xgain 2 0",  "xmute 2 10", "xgain 2 1",  "xmute 3 1",
        "xgain 3 0",  "xmute 3 10", "xgain 3 1", "mode 7",     "names",      "copy 0 1",   "copy 2 4",
        "blocks",     "panel"};
    EXPECT_EQ(steps.log, expected);
}

TEST(RoutingWizardApply, LeavesOutWhatTheModeAndFlagsDoNotAsk)
{
    struct Case {
        int mode;
        bool applyXover;
        bool reset;
        std::vector<std::string> log;
    };
    // One input and two outputs, none linked, so no copy steps appear.
    const CRoutingWizardTarget::LinkMasks alone{0x01, 0x01, 0x02};
    // Mode 0 touches neither crossover nor matrix even with the box ticked, and mode 1 sets matrix
    // gains without mutes. Modes 8 and -1 are out of range and log nothing, not even the reset
    // that was asked for.
    for (const Case& c : {
             Case{0, true, false, {"mute 0", "mute 1", "masks 1", "mode 0", "names", "blocks", "panel"}},
             Case{1, false, false,
                  {"mute 0", "mute 1", "masks 1", "xgain 0 0", "xgain 1 0", "mode 1", "names", "blocks", "panel"}},
             // A crossover mode without its box ticked keeps the crossover.
             Case{3, false, false,
                  {"mute 0", "mute 1", "masks 1", "xmute 0 0", "xgain 0 0", "xmute 1 0", "xgain 1 0", "mode 3",
                   "names", "blocks", "panel"}},
             Case{8, true, true, {}},
             Case{-1, true, true, {}},
         }) {
        SCOPED_TRACE(c.mode);
        CStepLog steps(1, 2);
        ApplyRoutingWizardSteps(steps, c.mode, alone, Crossover(), c.applyXover, c.reset);
        EXPECT_EQ(steps.log, c.log);
    }
}

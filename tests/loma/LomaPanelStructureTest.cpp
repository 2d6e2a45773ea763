// The panel's controls as built: strips and groups per model, their views,
// bindings and ranges, the shared pictures, and the looks per model.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/LomaPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/ByteOrder.h"
#include "devices/selva/SelvaControlPanel.h"
#include "tests/loma/LomaPanelFixture.h"

namespace {

using Panel = CLomaControlPanel;

// Compares pointers, so it asks for this very control and not for one like it.
bool InList(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return std::find(list.begin(), list.end(), control) != list.end();
}

} // namespace

class LomaPanelStructure : public LomaPanelFixture
{
};

TEST_F(LomaPanelStructure, TwoOutputModelsBuildFourStripsAndFourOutputModelsSix)
{
    struct Case {
        int32_t model;
        std::vector<std::string> captions;
    };
    for (const Case& k : {Case{208, {"A", "B", "1", "2"}}, Case{223, {"A", "B", "1", "2", "3", "4"}}}) {
        SCOPED_TRACE(k.model);
        Build(k.model);
        // Both cases have two inputs, so the number of captions fixes the outputs: 4 captions mean
        // 2 outputs, 6 mean 4.
        const int channels = static_cast<int>(k.captions.size());
        const int outputs = channels - 2;
        // Walks all the slots and not just those in use, so that a slot past the model's channels
        // is shown to be null. The ASSERT guards the use of select below it.
        for (int c = 0; c < Panel::kMaxChannels; ++c) {
            const SStrip& s = C().strips[c];
            ASSERT_EQ(s.select != nullptr, c < channels) << c;
            if (c < channels) {
                EXPECT_EQ(s.select->GetText(), k.captions[c]);
                EXPECT_NE(C().eq[c].graph, nullptr);
                // Six bands and a high-pass make an input's 7; eight bands, a high-pass and a
                // low-pass make an output's 10.
                EXPECT_EQ(C().eq[c].graph->GetBandCount(), c < 2 ? 7u : 10u) << "bands, high- and low-pass";
                EXPECT_EQ(s.eqThumb->GetBandCount(), c < 2 ? 7u : 10u);
                EXPECT_EQ(C().eq[c].highPassBypass != nullptr, c < 2) << "an output's high-pass has none";
            } else {
                EXPECT_EQ(C().eq[c].graph, nullptr);
            }
        }
        // A knob exists only where both its input and its output do.
        for (int i = 0; i < Panel::kMaxInputs; ++i)
            for (int o = 0; o < Panel::kMaxOutputs; ++o)
                EXPECT_EQ(C().matrix[i][o].knob != nullptr, i < 2 && o < outputs) << i << ", " << o;
        for (int o = 0; o < Panel::kMaxOutputs; ++o) {
            EXPECT_EQ(C().limiters[o].threshold != nullptr, o < outputs);
            EXPECT_EQ(C().limiters[o].stripMeter != nullptr, o < outputs);
        }
        // Compressors go with the inputs, so there are two whatever the number of outputs.
        EXPECT_EQ(C().compressors[1].graph != nullptr, true);
        EXPECT_EQ(C().compressors[2].graph, nullptr);
        // Level meters, compressor graphs, reduction meters and the DEQ graph.
        EXPECT_EQ(panel->GetMeterList().size(), static_cast<size_t>(channels + 2 + outputs + 1));
        // The sum above is 4 + 2 + 2 + 1 = 9 for model 208 and 6 + 2 + 4 + 1 = 13 for 223. The DEQ
        // graph has to close the list.
        EXPECT_EQ(panel->GetMeterList().back(), C().deqGraph);
    }
}

TEST_F(LomaPanelStructure, EachControlJoinsItsViewsListsInCreationOrder)
{
    Build(223);
    // The flags stand for views 0, 1 and 2, which are the mixer, EQ and DEQ views. A false flag is
    // checked as strictly as a true one: a channel's select button must not be listed in the mixer
    // view.
    struct Case {
        const char* name;
        const CBaseControl* control;
        bool views[3];
    };
    const Case cases[] = {
        {"ID", C().identify, {true, true, true}},
        {"DEQ", C().deqView, {true, true, true}},
        {"preset name", C().presetName, {true, true, true}},
        {"select A", C().strips[0].select, {false, true, true}},
        {"gain", C().strips[3].gainText, {true, false, false}},
        {"thumbnail", C().strips[5].eqThumb, {true, false, false}},
        {"matrix knob", C().matrix[1][3].knob, {true, false, false}},
        {"EQ graph", C().eq[2].graph, {false, true, false}},
        {"low-pass", C().eq[5].lowPassType, {false, true, false}},
        {"DEQ graph", C().deqGraph, {false, false, true}},
        {"output DEQ mode", C().deq[1][1].mode, {false, false, true}},
        {"logo", C().logo, {true, true, true}},
        {"device name", C().deviceName, {true, true, true}},
        {"firmware", C().upgradeFirmware, {true, false, false}},
        {"preset list", C().presetList, {true, false, false}},
        {"save library", C().saveLibrary, {true, false, false}},
    };
    for (const Case& k : cases)
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(InList(panel->GetViewList(v), k.control), k.views[v]) << k.name << " in view " << v;

    const std::vector<CBaseControl*>& all = panel->GetControlList();
    // Gives the control's place in the list, or the list's size if it is not there.
    auto at = [&](const CBaseControl* control) { return std::find(all.begin(), all.end(), control) - all.begin(); };
    // Exact places are fixed only for a few controls at the start and for the last one. Between
    // them the order of the groups counts: strips, EQ, DEQ, logo. A control added inside one of
    // those groups does not disturb these checks.
    EXPECT_EQ(at(C().identify), 0);
    EXPECT_EQ(at(C().presetName), 5);
    EXPECT_EQ(at(C().strips[0].select), 6);
    EXPECT_LT(at(C().strips[5].eqThumb), at(C().eq[0].graph));
    EXPECT_LT(at(C().eq[5].lowPassBypass), at(C().deqGraph));
    EXPECT_LT(at(C().deq[1][1].mode), at(C().logo));
    EXPECT_EQ(at(C().saveLibrary), static_cast<long>(all.size()) - 1);
}

TEST_F(LomaPanelStructure, ControlsAreBoundToTheirAddressesAndRanges)
{
    Build(223);
    const int id = device->GetId();
    struct Case {
        const char* name;
        const CBaseControl* control;
        CParameterAddress address;
    };
    // The fields are device, channel, object, parameter, index and sub. With a channel of -1 the
    // strip, if there is one, is named elsewhere: in object for a select button, in sub for a
    // thumbnail. A matrix control has the output's channel and the input as sub, so B to output 3
    // is channel 4, sub 1, and its index holds the device id. Names count the outputs from 4, so
    // output 2 is 5 although its strip is 3.
    const Case cases[] = {
        {"ID", C().identify, {id, -1, 0, 7, 0, 0}},
        {"Linking", C().linking, {id, -1, 0, 19, 0, 0}},
        {"EQ", C().eqView, {id, -1, 0, 1, 0, 0}},
        {"select output 2", C().strips[3].select, {id, -1, 3, 3, 0, 0}},
        {"knob B to output 3", C().matrix[1][2].knob, {id, 4, 1, 0, id, 1}},
        {"box A to output 1", C().matrix[0][0].text, {id, 2, 1, 0, id, 0}},
        {"name of input B", C().strips[1].name, {id, -1, 1, 5, 0, 0}},
        {"name of output 2", C().strips[3].name, {id, -1, 5, 5, 0, 0}},
        {"thumbnail of output 4", C().strips[5].eqThumb, {id, -1, 0, 1, 1, 5}},
        {"limiter mode", C().limiters[1].automatic, {id, 3, 4, 5, 0, 0}},
        {"reduction meter", C().limiters[0].stripMeter, {id, 2, 8, 0, 0, 0}},
        {"compressor knee", C().compressors[0].knee, {id, 0, 5, 4, 0, 0}},
        {"EQ graph", C().eq[4].graph, {id, 4, 3, 99, 0, 0}},
        {"output low-pass slope", C().eq[2].lowPassType, {id, 2, 3, 4, 9, 0}},
        {"input high-pass bypass", C().eq[0].highPassBypass, {id, 0, 3, 5, 6, 0}},
        {"DEQ graph", C().deqGraph, {id, 0, 6, 5, 0, 0}},
        {"DEQ bypass", C().deq[1][1].enable, {id, 0, 6, 11, 1, 0}},
        {"device name", C().deviceName, {id, -1, 0, 4, 0, 0}},
        {"open library", C().openLibrary, {id, -1, 0, 17, 0, 0}},
        {"save preset file", C().savePresetFile, {id, -1, 0, 20, 0, 0}},
        {"preset list", C().presetList, {id, -1, 0, 13, 0, 0}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.control->GetAddress(), k.address) << k.name;

    struct Range {
        const char* name;
        const CTextControl* box;
        int32_t minimum, maximum;
    };
    // Levels are in hundredths of a decibel: 1200 is 12 dB and -3000 is -30 dB. The threshold
    // maxima follow the reference levels, which differ between models, so these rows hold for 223
    // and not for a model with 1400 and 2200.
    const Range ranges[] = {
        {"input delay", C().strips[0].delay, 0, 85000},
        {"output delay", C().strips[2].delay, 0, 10000},
        {"input high-pass", C().eq[0].highPassFrequency, 1000, 2000000},
        {"output high-pass", C().eq[3].highPassFrequency, 1000, 2000000},
        {"band", C().eq[0].bands[5].frequency, 2000, 2000000},
        {"low-pass", C().eq[3].lowPassFrequency, 2000, 2000000},
        // Model 223's reference levels are 12 dB.
        {"compressor threshold", C().compressors[1].threshold, -3000, 1200},
        {"limiter threshold", C().limiters[3].threshold, -3000, 1200},
        {"DEQ threshold", C().deq[0][0].threshold, -3000, 1200},
        {"matrix", C().matrix[0][0].text, -4500, 0},
    };
    for (const Range& r : ranges) {
        EXPECT_EQ(r.box->GetMinimum(), r.minimum) << r.name;
        EXPECT_EQ(r.box->GetMaximum(), r.maximum) << r.name;
    }
    EXPECT_EQ(C().compressors[0].knee->GetFlags(), 0x14A3101u);
    EXPECT_EQ(C().deq[0][0].mode->GetItemCount(), 4u);
}

TEST_F(LomaPanelStructure, ThePicturesLoadWithTheFirstPanelAndGoWithTheLast)
{
    CSharedImageSet& images = CLomaControlPanel::SharedImages();
    CSharedImageSet& selva = CProcessor4x8Panel::SharedImages(CSelvaControlPanel::Look());
    // Loads are compared with a starting count, because the sets are shared and earlier tests in
    // the same process may have loaded them.
    const int loads = images.GetLoads();
    const int selvaLoads = selva.GetLoads();
    // Made directly and not through Build, so that the test decides when each panel goes.
    auto first = std::make_unique<CLomaControlPanel>(&AddProbe(203), core.get());
    EXPECT_EQ(images.GetLoads(), loads + 1);
    EXPECT_NE(&images, &selva);
    EXPECT_FALSE(selva.IsLoaded()) << "another class's set";
    auto second = std::make_unique<CLomaControlPanel>(&AddProbe(223), core.get());
    EXPECT_EQ(images.GetLoads(), loads + 1) << "the second loads none";
    EXPECT_EQ(Rect(second->Controls().strips[0].fader).Width(), 24) << "as wide as the input cap";
    // The second panel still uses the pictures, so they must outlive the first and go only when no
    // panel is left.
    first.reset();
    EXPECT_TRUE(images.IsLoaded());
    second.reset();
    EXPECT_FALSE(images.IsLoaded());
    // The set was dropped with the second panel, so this one has to load it again, the second load
    // since the start.
    auto third = std::make_unique<CLomaControlPanel>(&AddProbe(238), core.get());
    EXPECT_EQ(images.GetLoads(), loads + 2);
    EXPECT_EQ(selva.GetLoads(), selvaLoads);
}

TEST_F(LomaPanelStructure, EachModelWearsItsColoursCaptionAndIconSets)
{
    struct Case {
        int32_t model;
        uint32_t primary, secondary, accent;
        uint32_t eqAccent, eqResponse, deqAccent;
        uint32_t bandFlags, highPassFlags, lowPassFlags, deqFlags;
        bool prefixed;
    };
    // Likeness in some columns does not carry over to the rest: 227 has 205's colours but another
    // DEQ accent, and 234 has 226's band and pass flags but 0x5000 instead of 0x6000 for the DEQ.
    const Case cases[] = {
        {203, 0xFF811B50, 0xFF811B50, 0xFFC12978, 0xFF60123A, 0xFF811B50, 0xFF60123A, 0x1000, 0x3000, 0x5000, 0x5000,
         true},
        {205, 0xFF6B006B, 0xFF6B006B, 0xFFFFFFFF, 0xFF600060, 0xFF8C008C, 0xFF600060, 0x1000, 0x3000, 0x5000, 0x5000,
         true},
        {227, 0xFF6B006B, 0xFF6B006B, 0xFFFFFFFF, 0xFF600060, 0xFF8C008C, 0xFF006D85, 0x1000, 0x3000, 0x5000, 0x5000,
         true},
        {208, 0xFF009CBE, 0xFF606060, 0xFF009CBE, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0x2000, 0xA000, 0xC000, 0x6000,
         true},
        {226, 0xFF009CBE, 0xFF606060, 0xFF009CBE, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0x2000, 0xA000, 0xC000, 0x6000,
         true},
        {229, 0xFF009CBE, 0xFF202020, 0xFFFFFFFF, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0x1000, 0x3000, 0x5000, 0x5000,
         false},
        {234, 0xFF2B2B2B, 0xFF2B2B2B, 0xFFFFFFFF, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0x2000, 0xA000, 0xC000, 0x5000,
         true},
        {238, 0xFF929191, 0xFF202020, 0xFFFFFFFF, 0xFF929191, 0xFFC2C1C1, 0xFF006D85, 0x2000, 0xA000, 0xC000, 0x5000,
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        Build(k.model);
        // The name is set after the panel is built, and the caption must still pick it up.
        device->SetName("Stage");
        EXPECT_EQ(static_cast<uint32_t>(panel->GetPrimaryColour()), k.primary);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetSecondaryColour()), k.secondary);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetAccentColour()), k.accent);
        const std::string caption = panel->GetPanelName();
        // The ending " - Stage" is 8 characters long, so a longer caption means that something
        // stands before it; what that is stays open here.
        if (k.prefixed) {
            EXPECT_GT(caption.size(), 8u);
            EXPECT_EQ(caption.substr(caption.size() - 8), " - Stage");
        } else {
            EXPECT_EQ(caption, "Stage") << "the name alone";
        }
        const CPEQControl* graph = C().eq[0].graph;
        EXPECT_EQ(graph->GetAccentColour().GetARGB(), k.eqAccent);
        EXPECT_EQ(graph->GetResponseColour().GetARGB(), k.eqResponse);
        EXPECT_EQ(graph->GetCurveColour().GetARGB(), 0xFFD0D0D0u);
        EXPECT_EQ(graph->GetSecondaryColour().GetARGB(), k.secondary);
        EXPECT_EQ(C().deqGraph->GetAccentColour().GetARGB(), k.deqAccent);
        EXPECT_EQ(C().deqGraph->GetSecondaryColour().GetARGB(), k.secondary);
        EXPECT_EQ(C().eq[0].bands[0].type->GetFlags(), k.bandFlags);
        EXPECT_EQ(C().eq[0].highPassType->GetFlags(), k.highPassFlags);
        // Strip 2 is the first output; its high-pass selector must have the same flags as an
        // input's.
        EXPECT_EQ(C().eq[2].highPassType->GetFlags(), k.highPassFlags);
        EXPECT_EQ(C().eq[2].lowPassType->GetFlags(), k.lowPassFlags);
        EXPECT_EQ(C().deq[1][0].type->GetFlags(), k.deqFlags);
        EXPECT_EQ(C().mixerView->GetColour().GetARGB(), k.primary);
    }
}

// The device adds the 48 dB slopes on every information reply; each output
// selector keeps one set of them, and the inputs' none.
TEST_F(LomaPanelStructure, TenInformationRepliesLeaveOneSetOf48dBSlopes)
{
    Build(223);
    // The same selectors are watched through all ten replies; only their lists of entries could
    // change.
    const CXoverTypeButtonControl* output = C().eq[2].highPassType;
    const CXoverTypeButtonControl* lowPass = C().eq[5].lowPassType;
    ASSERT_TRUE(output->Has48dBTypes()) << "added when the panel was built";
    // Counted before the replies, so one more set of slopes added by a reply would make the later
    // count differ.
    const size_t highCount = output->GetEntries().size();
    const size_t lowCount = lowPass->GetEntries().size();
    EXPECT_FALSE(C().eq[0].highPassType->Has48dBTypes());
    const size_t inputCount = C().eq[0].highPassType->GetEntries().size();
    EXPECT_GT(highCount, inputCount);
    for (int n = 0; n < 10; ++n) {
        // The reply is 92 zero bytes but for the sample rate, a little-endian 32-bit value at
        // offset 72. Even rounds send 96000 and odd ones 48000, so the tenth, n = 9, leaves the
        // device at 48 kHz, which the last check relies on.
        Bytes payload(92, 0);
        PutU32LE(payload.data() + 8 + 64, n % 2 ? 48000 : 96000);
        device->Frame(104, payload);
        // Lets the window handle what is waiting, so that a reply has taken effect before the next
        // one comes and before the counts are read.
        window.Pump();
    }
    EXPECT_EQ(output->GetEntries().size(), highCount);
    EXPECT_EQ(lowPass->GetEntries().size(), lowCount);
    EXPECT_EQ(C().eq[0].highPassType->GetEntries().size(), inputCount);
    EXPECT_TRUE(C().deqView->IsVisible()) << "the last reply was at 48 kHz";
}

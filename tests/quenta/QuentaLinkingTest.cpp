/*
 * Exercises the 16 by 16 grid that links a device's outputs, from control ids and ticks up to the
 * messages queued when the masks are applied. A link state is 16 masks, one per output, in which
 * bit p of entry o puts output p into output o's group, so the members of a group hold equal
 * masks. The tests click cells, press OK or call the device directly, then compare the header's
 * masks, the queue and the settings. Mark stamps an output with a number so that a later
 * comparison shows whether its settings were copied or left alone.
 */
#include <QCheckBox>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "devices/quenta/QuentaLinkingDlg.h"
#include "devices/shared/WizardPageDialogView.h"
#include "tests/quenta/QuentaDialogFixture.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/RecordBytes.h"

namespace {

// The device is made before a test body starts, and the helpers work on its current settings or
// its queue, so each test starts with its own device and no history.
class QuentaLinking : public QuentaDialogFixture
{
protected:
    QuentaLinking() : device(AddQueued()) {}

    // The state without links: output o holds just its own bit, so entry 3 is 0x8 and entry 15 is
    // 0x8000.
    static std::array<uint32_t, 16> Alone()
    {
        std::array<uint32_t, 16> masks{};
        for (int o = 0; o < 16; ++o)
            masks[o] = 1u << o;
        return masks;
    }
    // Output o's records marked with n: gain, delay, bands, crossover,
    // limiter, offset gain, name and matrix.
    void Mark(int o, int n)
    {
        // Each record is read, changed in one field and written back, so its other fields keep
        // their values. None of this queues a message, which lets a test mark outputs first and
        // still expect an empty queue or a mask message in front.
        CQuentaSettings& s = device.CurrentSettings();
        auto gain = s.outputGains[o].GetSettings();
        gain.gain = -100 * n;
        s.outputGains[o].SetSettings(gain);
        auto delay = s.delays[o].GetSettings();
        delay.delay = 10 * n;
        s.delays[o].SetSettings(delay);
        // Band b gets n + b, so two outputs marked with different numbers differ in every band: at
        // band 0, marks 1 and 4 give 1 and 4.
        for (int b = 0; b < 16; ++b) {
            auto band = s.bands[CQuentaSettings::Band(o, b)].GetSettings();
            band.gain = n + b;
            s.bands[CQuentaSettings::Band(o, b)].SetSettings(band);
        }
        auto hp = s.highPass[o].GetSettings();
        hp.frequency = 20 + n;
        s.highPass[o].SetSettings(hp);
        auto lp = s.lowPass[o].GetSettings();
        lp.frequency = 20000 - n;
        s.lowPass[o].SetSettings(lp);
        auto limiter = s.limiters[o].GetSettings();
        limiter.attack = n;
        s.limiters[o].SetSettings(limiter);
        auto offset = s.offsetGains[o].GetSettings();
        offset.gain = -10 * n;
        s.offsetGains[o].SetSettings(offset);
        device.CurrentHeader().SetOutputName(o, "Out" + std::to_string(n));
        // CrossPoint takes the input first and the output second; this is input 2 feeding output
        // o. With n = 4 its gain becomes -1004.
        auto cross = s.crossPoints[CQuentaSettings::CrossPoint(2, o)].GetSettings();
        cross.gain = -1000 - n;
        s.crossPoints[CQuentaSettings::CrossPoint(2, o)].SetSettings(cross);
    }
    // Compares just the records that linking copies. Name and matrix are left out because they
    // stay with their own output even inside a group.
    bool SameOutputSettings(int a, int b)
    {
        CQuentaSettings& s = device.CurrentSettings();
        for (int band = 0; band < 16; ++band)
            if (!(s.bands[CQuentaSettings::Band(a, band)] == s.bands[CQuentaSettings::Band(b, band)]))
                return false;
        return s.outputGains[a] == s.outputGains[b] && s.delays[a] == s.delays[b] && s.highPass[a] == s.highPass[b] &&
               s.lowPass[a] == s.lowPass[b] && s.limiters[a] == s.limiters[b] && s.offsetGains[a] == s.offsetGains[b];
    }
    // Reduces the queue to pairs of command and block number. The block is the second payload word
    // of command 126; other commands get 0, so their payload is not read here and may be shorter
    // than 8 bytes.
    std::vector<std::pair<int32_t, uint32_t>> Sent()
    {
        std::vector<std::pair<int32_t, uint32_t>> out;
        for (const CMessage& m : device.Queued())
            out.emplace_back(m.GetCommand(), m.GetCommand() == 126 ? GetU32LE(m.GetPayload() + 4) : 0u);
        return out;
    }
    // The expected body of command 127: 16 words of four bytes, output 0 first, 64 bytes in total.
    static Bytes MasksPayload(const std::array<uint32_t, 16>& masks)
    {
        CRecordBytes b;
        for (uint32_t m : masks)
            b.U32(m);
        return b.bytes;
    }

    CQueuedQuenta& device;
};

bool Ticked(CQuentaLinkingDlg& page, int r, int c)
{
    return page.IsChecked(CQuentaLinkingDlg::CellId(r, c));
}

} // namespace

// Ids run as 1408 + 16 * r + c up to cell (15, 12), which is 1660. The last three cells would land
// on 1661 to 1663 but sit ten higher, at 1671 to 1673, so code that computes an id has to go
// through CellId.
TEST_F(QuentaLinking, TheGridIdsAndTheUpperTriangle)
{
    EXPECT_EQ(CQuentaLinkingDlg::CellId(0, 0), 1408);
    EXPECT_EQ(CQuentaLinkingDlg::CellId(1, 0), 1424);
    EXPECT_EQ(CQuentaLinkingDlg::CellId(15, 12), 1660);
    EXPECT_EQ(CQuentaLinkingDlg::CellId(15, 13), 1671);
    EXPECT_EQ(CQuentaLinkingDlg::CellId(15, 14), 1672);
    EXPECT_EQ(CQuentaLinkingDlg::CellId(15, 15), 1673);
    // A row outside the grid gives id 0 instead of running on into the next numbers.
    EXPECT_EQ(CQuentaLinkingDlg::CellId(16, 0), 0);
    // Both ends of the gap, then the ids just after the last cell and just before the first one.
    for (int id : {1661, 1670, 1674, 1407}) {
        int r = 0, c = 0;
        EXPECT_FALSE(CQuentaLinkingDlg::CellOf(id, r, c)) << id;
    }
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            // Starting from -1 makes a CellOf that returns true without writing its results fail
            // the comparison.
            int row = -1, column = -1;
            ASSERT_TRUE(CQuentaLinkingDlg::CellOf(CQuentaLinkingDlg::CellId(r, c), row, column));
            EXPECT_EQ(std::pair(row, column), std::pair(r, c));
        }
    // Labels come in two runs of eight, so the formula changes at output 8: 1120 + o below it,
    // 1675 + (o - 8) from there on. The column digits split at the same place.
    const std::pair<int, int> labels[] = {{0, 1120}, {7, 1127}, {8, 1675}, {15, 1682}};
    for (auto [o, id] : labels)
        EXPECT_EQ(CQuentaLinkingDlg::RowLabelId(o), id);
    const std::pair<int, int> digits[] = {{0, 1132}, {7, 1139}, {8, 1683}, {15, 1690}};
    for (auto [o, id] : digits)
        EXPECT_EQ(CQuentaLinkingDlg::ColumnLabelId(o), id);

    CQuentaLinkingDlg page(device, Alone());
    CWizardPageDialogView view(page);
    EXPECT_EQ(view.GetDialog()->windowTitle(), "Linking");
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            // A pair of outputs needs one box, so the cells under the diagonal stay hidden; the
            // diagonal itself is shown and ticked.
            EXPECT_EQ(page.IsShown(CQuentaLinkingDlg::CellId(r, c)), c >= r) << r << "," << c;
            EXPECT_EQ(Ticked(page, r, c), r == c);
        }
    EXPECT_EQ(page.GetText(1682), "Output 16");
    EXPECT_EQ(page.GetText(1690), "16");
    EXPECT_EQ(page.GetText(CQuentaLinkingDlg::kResetLinks), "Reset Channel Links");
    // isHidden tells whether a widget was hidden explicitly, so it works although the dialog is
    // not on screen. Id 1673 is cell (15, 15), and 1424 is cell (1, 0) below the diagonal.
    EXPECT_FALSE(FindControl<QCheckBox>(view.GetDialog(), 1673)->isHidden());
    EXPECT_TRUE(FindControl<QCheckBox>(view.GetDialog(), 1424)->isHidden());
}

TEST_F(QuentaLinking, TickingMergesGroupsAndUntickingTakesOneOut)
{
    CQuentaLinkingDlg page(device, Alone());
    CWizardPageDialogView view(page);
    // Two ticks in row 0 build one group of three: bits 0, 3 and 5 give 0x01 + 0x08 + 0x20 = 0x29,
    // stored for each member.
    page.Click(CQuentaLinkingDlg::CellId(0, 3));
    page.Click(CQuentaLinkingDlg::CellId(0, 5));
    for (int o : {0, 3, 5})
        EXPECT_EQ(page.GetMasks()[o], 0x29) << o;
    // Rows 3 and 5 are disabled because their group is edited from the row of its lowest member,
    // output 0. Output 4 belongs to no group, so its row stays usable.
    for (int c = 0; c < 16; ++c) {
        EXPECT_FALSE(page.IsEnabled(CQuentaLinkingDlg::CellId(3, c)));
        EXPECT_FALSE(page.IsEnabled(CQuentaLinkingDlg::CellId(5, c)));
        EXPECT_TRUE(page.IsEnabled(CQuentaLinkingDlg::CellId(4, c)));
    }
    EXPECT_TRUE(Ticked(page, 3, 5)) << "a member's row shows its group";
    // This click goes through the real check box, and the next check reads a real one as well, so
    // the disabled state has to reach the dialog and not just the page.
    ClickControl(view.GetDialog(), CQuentaLinkingDlg::CellId(4, 4));
    EXPECT_FALSE(FindControl<QCheckBox>(view.GetDialog(), CQuentaLinkingDlg::CellId(3, 5))->isEnabled());

    // A second click on the same cell takes output 3 out: 0x29 without 0x08 leaves 0x21 for the
    // others, and output 3 falls back to its own bit.
    page.Click(CQuentaLinkingDlg::CellId(0, 3));
    EXPECT_EQ(page.GetMasks()[0], 0x21);
    EXPECT_EQ(page.GetMasks()[5], 0x21);
    EXPECT_EQ(page.GetMasks()[3], 0x8);
    EXPECT_TRUE(page.IsEnabled(CQuentaLinkingDlg::CellId(3, 3)));

    const auto before = page.GetMasks();
    page.Click(CQuentaLinkingDlg::CellId(15, 15));
    EXPECT_EQ(page.GetMasks(), before) << "the diagonal changes nothing";
    EXPECT_TRUE(Ticked(page, 15, 15));
}

TEST_F(QuentaLinking, OkSendsOnlyAChangeAndResetSendsEveryOutputAlone)
{
    // Unchanged: nothing sent, nothing copied.
    Mark(0, 1);
    {
        // The page starts from the header's own masks, so OK finds no difference. The block ends
        // this page's life before the masks are changed for the second half.
        CQuentaLinkingDlg page(device, device.CurrentHeader().linkMasks);
        page.Initialise();
        page.OnOK();
        EXPECT_TRUE(device.Queued().empty());
    }
    // Linked 1 and 2 before; reset, then OK.
    std::array<uint32_t, 16> linked = Alone();
    // Both members must carry the mask 0x3, bits 0 and 1.
    linked[0] = linked[1] = 0x3;
    device.CurrentHeader().linkMasks = linked;
    // Outputs 0 and 1 now carry marks 1 and 2, so their gains are -100 and -200. A copy between
    // them would make them equal.
    Mark(1, 2);
    CQuentaLinkingDlg page(device, linked);
    page.Initialise();
    page.Click(CQuentaLinkingDlg::kResetLinks);
    page.OnOK();
    const std::vector<CMessage> queued = device.Queued();
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued[0].GetCommand(), 127);
    EXPECT_EQ(Bytes(queued[0].GetPayload(), queued[0].GetPayload() + 64), MasksPayload(Alone()));
    EXPECT_EQ(device.CurrentHeader().linkMasks, Alone());
    EXPECT_FALSE(SameOutputSettings(0, 1)) << "nothing copied";
}

TEST_F(QuentaLinking, TheDialogRunsThroughCommand20WithTheDeviceBusy)
{
    bool busy = false;
    // The answer runs while the dialog is open inside Command, so the busy flag has to be captured
    // here; after Command returns it is already cleared.
    CScopedModalAnswer<CWizardPageDialogView> answer([&](CWizardPageDialogView& view) {
        busy = device.IsBusy();
        view.GetPage().Click(CQuentaLinkingDlg::CellId(8, 11));
        ClickControl(view.GetDialog(), IDOK);
    });
    Command(device, 20);
    EXPECT_EQ(answer.runs, 1);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(device.IsBusy());
    // Bits 8 and 11 give 0x100 + 0x800 = 0x900.
    EXPECT_EQ(device.CurrentHeader().linkMasks[8], 0x900u);
    EXPECT_EQ(device.CurrentHeader().linkMasks[11], 0x900u);
}

TEST_F(QuentaLinking, SetOutputLinksSendsTheMasksThenCopiesThenTheBlocks)
{
    // Sixteen different marks make the source of a copy recognisable: output 0 has gain -100,
    // output 3 has -400.
    for (int o = 0; o < 16; ++o)
        Mark(o, o + 1);
    // A copy taken before the call, so that later checks can tell untouched records from changed
    // ones.
    const CQuentaSettings before = device.CurrentSettings();
    std::array<uint32_t, 16> masks = Alone();
    for (int o : {0, 3, 5})
        masks[o] = 0x29;
    for (int o : {8, 11})
        masks[o] = 0x900;
    PanelOf(device).view = 3;
    device.SetOutputLinks(masks);

    const std::vector<CMessage> queued = device.Queued();
    ASSERT_GE(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 127);
    EXPECT_EQ(queued[0].GetPayloadLength(), 64u);
    EXPECT_EQ(queued[0].GetTimeout(), 50u);
    EXPECT_EQ(Bytes(queued[0].GetPayload(), queued[0].GetPayload() + 64), MasksPayload(masks));
    // The delays ride in block 0; the output records in 6-9.
    EXPECT_EQ(Sent(), (std::vector<std::pair<int32_t, uint32_t>>{
                          {127, 0}, {126, 0}, {126, 6}, {126, 7}, {126, 8}, {126, 9}}));

    for (int o : {3, 5})
        EXPECT_TRUE(SameOutputSettings(0, o)) << o;
    EXPECT_TRUE(SameOutputSettings(8, 11));
    EXPECT_FALSE(SameOutputSettings(0, 1));
    // Equality inside the group would also hold if output 0 had taken another member's values;
    // this check fixes the direction.
    EXPECT_TRUE(device.CurrentSettings().outputGains[0] == before.outputGains[0]) << "the first output gives";
    // Not copied: names, matrix, meters.
    EXPECT_EQ(device.CurrentHeader().GetOutputName(3), "Out4");
    CQuentaSettings& s = device.CurrentSettings();
    EXPECT_TRUE(s.crossPoints[CQuentaSettings::CrossPoint(2, 3)] == before.crossPoints[CQuentaSettings::CrossPoint(2, 3)]);

    // One refresh serves the whole call, however many outputs were copied.
    EXPECT_EQ(PanelOf(device).views, std::vector<int>{3});
    EXPECT_EQ(PanelOf(device).eqInvalidations, 1);
}

TEST_F(QuentaLinking, RenamingAnOutputSendsTheNamesThenTheMasks)
{
    device.CurrentHeader().modeByte = 0x5A;
    // Entry 1 keeps its own bit, so the masks do not agree with each other. The message must carry
    // what the header holds, without repairing it.
    device.CurrentHeader().linkMasks[2] = 0x6;
    device.SetParameterValue(
        [&] {
            CParameterValue v(CParameterAddress(device.GetId(), kDeviceLevelChannel, 2, 19, 0, 0), 0, ValueKind::Text);
            v.text = "Sub";
            return v;
        }(),
        true, false);
    window.Pump();
    const std::vector<CMessage> queued = device.Queued();
    ASSERT_EQ(queued.size(), 2u);
    CRecordBytes names;
    // The length of what follows: 16 names of 12 bytes and one mode byte, 16 * 12 + 1 = 193.
    names.U32(193);
    for (int o = 0; o < 16; ++o)
        names.Text(o == 2 ? "Sub" : "Output " + std::to_string(o + 1), 12);
    names.U8(0x5A);
    EXPECT_EQ(queued[0].GetCommand(), 122);
    EXPECT_EQ(queued[0].GetTarget(), -1);
    EXPECT_EQ(queued[0].GetTimeout(), 50u);
    EXPECT_EQ(Bytes(queued[0].GetPayload(), queued[0].GetPayload() + queued[0].GetPayloadLength()), names.bytes);
    EXPECT_EQ(queued[1].GetCommand(), 127);
    std::array<uint32_t, 16> masks = Alone();
    masks[2] = 0x6;
    EXPECT_EQ(Bytes(queued[1].GetPayload(), queued[1].GetPayload() + 64), MasksPayload(masks));
}

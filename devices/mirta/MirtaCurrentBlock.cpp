/*
 * Turns one raw settings block into a flat list of addressed parameter values. Decode has the
 * block codec load the bytes into the caller's scratch settings and gives back an empty list if
 * that fails. The block number then decides which objects are walked, and CRecords appends their
 * records straight to the result. Plain values come from each object's own GetValue, while locks
 * and crosspoint switches are built here from the object's settings. The order of the records
 * follows from the parameter lists and the order of the calls.
 */
#include "devices/mirta/MirtaCurrentBlock.h"

#include "devices/mirta/MirtaBlockCodec.h"
#include "devices/mirta/MirtaSettings.h"

namespace MirtaCurrentBlock {

namespace {

using S = CMirtaSettings;
constexpr int kChannelsPerBlock = 4;
constexpr int kInputHighPassBand = 8;
constexpr int kOutputHighPassBand = 16;
constexpr int kOutputLowPassBand = 17;
constexpr int32_t kLockParameter = 6;
constexpr int32_t kLimiterLockParameter = 7;
constexpr int32_t kDelayLockParameter = 2;

// Holds a reference to the caller's vector, so that vector must outlive it. The device number
// given here goes into every address.
class CRecords
{
public:
    CRecords(int32_t deviceId, std::vector<CParameterValue>& out) : m_device(deviceId), m_out(out) {}

    // The object's own reading of each parameter, in the order given.
    template <class Object>
    void Read(const Object& object, int32_t channel, int32_t objectNumber, std::initializer_list<int32_t> parameters,
              int32_t band = 0, int32_t sub = 0)
    {
        for (int32_t p : parameters)
            m_out.push_back(object.GetValue(CParameterAddress(m_device, channel, objectNumber, p, band, sub)));
    }
    template <class Object>
    void Lock(const Object& object, int32_t channel, int32_t objectNumber, int32_t parameter, int32_t band = 0)
    {
        // Only the low 8 bits of the lock are reported, so 0x0102 becomes 2.
        m_out.emplace_back(CParameterAddress(m_device, channel, objectNumber, parameter, band, 0),
                           static_cast<int32_t>(object.GetSettings().lock & 0xFF), ValueKind::Enumeration);
    }

    // Gain, then on for any flag set.
    void CrossPoint(const CGainObj& point, int32_t channel, int32_t object, int32_t input)
    {
        // The band position of a crosspoint's address carries the device number, and the last
        // position carries the input.
        Read(point, channel, object, {0}, m_device, input);
        // Any set flag counts as on: flags of 0 give 0, flags of 4 give 1.
        m_out.emplace_back(CParameterAddress(m_device, channel, object, 1, m_device, input),
                           point.GetSettings().flags != 0 ? 1 : 0, ValueKind::OnOff);
    }

private:
    int32_t m_device;
    std::vector<CParameterValue>& m_out;
};

// The order within these lists is the order of the records, so kBand reports parameter 4 first and
// 5 last. Sorting a list would change the sequence the caller receives.
constexpr std::initializer_list<int32_t> kGain = {0, 1, 2};
constexpr std::initializer_list<int32_t> kBand = {4, 2, 1, 3, 5};
constexpr std::initializer_list<int32_t> kShortBand = {4, 2, 5};
constexpr std::initializer_list<int32_t> kCompressor = {0, 2, 3, 4, 1};
constexpr std::initializer_list<int32_t> kDeq = {4, 2, 1, 3, 11, 5, 7, 8, 9, 6, 10, 12};
constexpr std::initializer_list<int32_t> kLimiter = {5, 0, 1, 2, 3, 4};

void Inputs(CRecords& r, const S& s, int first)
{
    using namespace ObjectNumber;
    for (int c = first; c < first + kChannelsPerBlock; ++c) {
        r.Read(s.gains[c], c, Gain, kGain);
        for (int b = 0; b < S::kInputBands; ++b)
            r.Read(s.inputBands[S::InputBand(c, b)], c, Filter, kBand, b);
        r.Read(s.inputHighPass[c], c, Filter, kShortBand, kInputHighPassBand);
        r.Read(s.compressors[c], c, Compressor, kCompressor);
        for (int b = 0; b < S::kDeqBands; ++b)
            r.Read(s.deqBands[S::DeqBand(c, b)], c, DynamicEq, kDeq, b);
    }
}

void Outputs(CRecords& r, const S& s, int first)
{
    using namespace ObjectNumber;
    for (int j = first; j < first + kChannelsPerBlock; ++j) {
        // j counts outputs and indexes the output tables. c is the channel number used in
        // addresses and in gains, which holds inputs and outputs together.
        const int c = S::kInputs + j;
        for (int b = 0; b < S::kOutputBands; ++b) {
            const CFilterObj& band = s.outputBands[S::OutputBand(j, b)];
            r.Read(band, c, Filter, kBand, b);
            r.Lock(band, c, Filter, kLockParameter, b);
        }
        // The pairs hold pointers, so the filters are read in place rather than copied, and each
        // comes with the band number it is reported under.
        for (const auto& [filter, band] :
             {std::pair{&s.outputHighPass[j], kOutputHighPassBand}, std::pair{&s.outputLowPass[j], kOutputLowPassBand}}) {
            r.Read(*filter, c, Filter, kShortBand, band);
            r.Lock(*filter, c, Filter, kLockParameter, band);
        }
        // The lock precedes the values for the offset gain and the limiter but follows them for
        // the filters and the gain.
        r.Lock(s.offsetGains[j], c, MirtaObject::kOffsetGain, kLockParameter);
        r.Read(s.offsetGains[j], c, MirtaObject::kOffsetGain, {0});
        r.Read(s.gains[c], c, Gain, kGain);
        r.Lock(s.gains[c], c, Gain, kLockParameter);
        r.Lock(s.limiters[j], c, Limiter, kLimiterLockParameter);
        r.Read(s.limiters[j], c, Limiter, kLimiter);
    }
}

} // namespace

std::vector<CParameterValue> Decode(int32_t deviceId, int block, const uint8_t* data, uint32_t length, S& scratch)
{
    std::vector<CParameterValue> out;
    if (!CMirtaBlockCodec::LoadBlock(scratch, block, data, length))
        return out;
    CRecords r(deviceId, out);
    switch (block) {
    case 0:
    case 1:
        // Block 0 starts at input 0 and block 1 at input 4.
        Inputs(r, scratch, block * kChannelsPerBlock);
        break;
    case 2:
        for (int c = 0; c < S::kChannels; ++c) {
            // The inputs' delay locks are not reported.
            if (c >= S::kInputs)
                r.Lock(scratch.delays[c], c, ObjectNumber::Delay, kDelayLockParameter);
            r.Read(scratch.delays[c], c, ObjectNumber::Delay, {0});
        }
        break;
    case 3:
    case 4: {
        // Both matrices share one layout, so the block number just picks the table and the object
        // number that goes into the addresses.
        const auto& matrix = block == 3 ? scratch.localMatrix : scratch.networkMatrix;
        const int32_t object = block == 3 ? ObjectNumber::Matrix : MirtaObject::kNetworkMatrix;
        for (int j = 0; j < S::kOutputs; ++j)
            for (int i = 0; i < S::kInputs; ++i)
                r.CrossPoint(matrix[S::CrossPoint(i, j)], S::kInputs + j, object, i);
        break;
    }
    default:
        // The output blocks count from 5: block 5 starts at output 0, block 6 at output 4.
        Outputs(r, scratch, (block - 5) * kChannelsPerBlock);
        break;
    }
    return out;
}

} // namespace MirtaCurrentBlock

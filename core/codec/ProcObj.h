#pragma once
#include <cstdint>
#include <memory>

#include "core/codec/Message.h"
#include "core/codec/ParameterChangeListener.h"
#include "core/codec/ParameterValue.h"

// One DSP block instance of one channel of a device. It holds the block's
// parameters in device units, answers reads as value records, applies changes
// with its range rules, builds the message that carries the change to the
// device and packs and unpacks the device's block image.
//
// Lock byte: 0x80 alone locks every parameter of the block; 0x80 with one of
// 0x01 to 0x20 locks one parameter, as each object says.
//
// Objects are changed on the user-interface thread and read by the I/O thread
// without a lock; they hold no pointers and no shared state.
class CProcObj
{
public:
    virtual ~CProcObj() = default;

    // Parameter -1 with makeMessage gives the block request and changes
    // nothing; otherwise null. The objects built on this answer parameter -1
    // with the request whether or not makeMessage is set.
    virtual std::unique_ptr<CMessage> ApplyChange(const CParameterValue& value, bool makeMessage);
    virtual CParameterValue GetValue(const CParameterAddress& address) const = 0;
    // Block images are little-endian without alignment; the caller checks that
    // the block holds the object's image. Both return the image's byte count;
    // spare bytes are neither read nor written.
    virtual uint32_t LoadFromBlock(const uint8_t* block) = 0;
    virtual uint32_t SaveToBlock(uint8_t* block) const = 0;
    virtual void Reset() = 0;
    virtual bool IsEditable(const CParameterAddress& address) const;
    virtual bool IsHidden(const CParameterAddress& address) const;
    virtual bool IsLocked(const CParameterAddress& address) const;
    virtual bool IsValid() const;
    // Filter and dynamic EQ bands: Reset, then the frequency (0.01 Hz).
    virtual void SetDefaultFrequency(uint32_t frequency);

    static constexpr uint8_t kLockAll = 0x80;

    // Who hears of the parameters an object moves as a consequence of a
    // change: the core installs itself once; null while nobody listens.
    static void SetChangeListener(CParameterChangeListener* listener);
    static CParameterChangeListener* GetChangeListener();

protected:
    CProcObj() = default;
    CProcObj(const CProcObj&) = default;
    CProcObj& operator=(const CProcObj&) = default;

    // {channel, object, -1, u32 0}, no reply expected.
    static std::unique_ptr<CMessage> MakeBlockRequest(const CParameterAddress& address);
    // A change message: target the channel, index the object; expects a reply.
    static std::unique_ptr<CMessage> MakeChangeMessage(const CParameterAddress& address, int32_t command,
                                                       const uint8_t* payload, uint32_t length);
    // Tells the listener, if any, that this value changed.
    static void NotifyParameterChanged(const CParameterValue& value);
};

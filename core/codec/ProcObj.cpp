/*
 * Supplies the fallback answers of a processing object, the message makers its subclasses use, and
 * the one process-wide slot for the change listener. A subclass that overrides nothing optional is
 * editable, visible, unlocked and not valid, and answers a change only with the block request. The
 * listener pointer is atomic because both threads read it.
 */
#include "core/codec/ProcObj.h"

#include <atomic>

namespace {

// Installed once on the user-interface thread and read from both threads.
std::atomic<CParameterChangeListener*> g_changeListener{nullptr};

} // namespace

std::unique_ptr<CMessage> CProcObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    if (value.address.parameter == kBlockRequestParameter && makeMessage)
        return MakeBlockRequest(value.address);
    return nullptr;
}

bool CProcObj::IsEditable(const CParameterAddress&) const
{
    return true;
}

bool CProcObj::IsHidden(const CParameterAddress&) const
{
    return false;
}

bool CProcObj::IsLocked(const CParameterAddress&) const
{
    return false;
}

bool CProcObj::IsValid() const
{
    return false;
}

void CProcObj::SetDefaultFrequency(uint32_t)
{
}

std::unique_ptr<CMessage> CProcObj::MakeBlockRequest(const CParameterAddress& address)
{
    return std::make_unique<CMessage>(CMessage::ParameterRequest(address.channel, address.object));
}

std::unique_ptr<CMessage> CProcObj::MakeChangeMessage(const CParameterAddress& address, int32_t command,
                                                      const uint8_t* payload, uint32_t length)
{
    // CMessage takes the length before the payload, the reverse of this method's parameters.
    return std::make_unique<CMessage>(address.channel, address.object, command, length, payload);
}

void CProcObj::SetChangeListener(CParameterChangeListener* listener)
{
    g_changeListener.store(listener);
}

CParameterChangeListener* CProcObj::GetChangeListener()
{
    return g_changeListener.load();
}

void CProcObj::NotifyParameterChanged(const CParameterValue& value)
{
    // One load serves both the test and the call, so a concurrent SetChangeListener cannot put a
    // null between them.
    if (CParameterChangeListener* listener = g_changeListener.load())
        listener->OnParameterChanged(value);
}

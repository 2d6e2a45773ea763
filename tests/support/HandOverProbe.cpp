#include "tests/support/HandOverProbe.h"

#include "core/system/Device.h"

namespace {

// Lives as long as some copy of the apply function does.
struct SRecordToken {
    explicit SRecordToken(std::shared_ptr<SHandOverProbe> p) : probe(std::move(p)) {}
    ~SRecordToken() { ++probe->freed; }
    std::shared_ptr<SHandOverProbe> probe;
};

} // namespace

bool HandOverCommand(CDevice& device, int32_t command, const std::shared_ptr<SHandOverProbe>& probe)
{
    ++probe->posted;
    auto token = std::make_shared<SRecordToken>(probe);
    return device.PostHandOver(
        [token, command](CDevice& target) { token->probe->applied.emplace_back(target.GetId(), command); });
}

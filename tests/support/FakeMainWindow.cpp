/*
 * Plays a main window's message queue and dialogs for a test. PostMessage logs each accepted
 * message and also queues the kinds that carry work for the core; Pump takes these off one by one
 * and runs them on the calling thread. The log and the queue share one mutex, so other threads may
 * post meanwhile, while the lists of sent messages, boxes, menus and opened dialogs are not
 * guarded. Dialog calls return at once with the answer set beforehand.
 */
#include "tests/support/FakeMainWindow.h"

#include <thread>

#include "core/system/Core.h"
#include "core/system/DiscoveryReply.h"
#include "core/system/MainWindowMessages.h"

namespace {

// Must name the same messages as Deliver's cases: one missing here is logged but its record never
// handed on, one missing there is taken off the queue and its record leaks.
bool IsPumped(uint32_t message)
{
    return message == UWM_DISCOVERY_REPLY || message == UWM_APPLY_DEVICE_VALUES || message == UWM_DEVICE_HANDOVER;
}

// Hands a waiting message's record to the core's handler, or frees it.
void Deliver(CCore* core, const CFakeMainWindow::SMessage& message)
{
    switch (message.message) {
    case UWM_DISCOVERY_REPLY: {
        // Owned before the core is looked at, so without a core the record is freed on leaving the
        // case.
        std::unique_ptr<CDiscoveryReply> reply(reinterpret_cast<CDiscoveryReply*>(message.lParam));
        if (core)
            core->BindDiscoveryReply(std::move(reply));
        break;
    }
    case UWM_APPLY_DEVICE_VALUES: {
        std::unique_ptr<CParameterValueBatch> batch(reinterpret_cast<CParameterValueBatch*>(message.wParam));
        if (core)
            core->ApplyDeviceBatch(std::move(batch));
        break;
    }
    case UWM_DEVICE_HANDOVER: {
        std::unique_ptr<SDeviceHandOver> handOver(reinterpret_cast<SDeviceHandOver*>(message.lParam));
        if (core)
            core->RunHandOver(std::move(handOver));
        break;
    }
    default:
        break;
    }
}

} // namespace

CFakeMainWindow::~CFakeMainWindow()
{
    // No core is passed even if one was set, so records never pumped are freed and not run.
    for (const SMessage& waiting : m_waiting)
        Deliver(nullptr, waiting);
}

bool CFakeMainWindow::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // A refused post returns before the record is touched, which leaves it with the caller.
    if (!acceptPosts)
        return false;
    SMessage posted{message, wParam, lParam, std::nullopt, std::chrono::steady_clock::now()};
    switch (message) {
    case UWM_INVALIDATE_PANEL_RECT: {
        const auto* rect = reinterpret_cast<const CRectangle*>(lParam);
        if (rect)
            posted.rect = *rect;
        // The log keeps the copy; its lParam is from here on only a number and must not be
        // followed.
        delete rect;
        break;
    }
    case UWM_APPLY_VALUE:
        delete reinterpret_cast<CParameterValue*>(wParam);
        break;
    case UWM_APPLY_VALUES:
        delete reinterpret_cast<CParameterValueBatch*>(wParam);
        break;
    default:
        break;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.push_back(posted);
    if (IsPumped(message))
        m_waiting.push_back(posted);
    return true;
}

std::size_t CFakeMainWindow::Pump()
{
    // One at a time from the shared queue, so that a handler that pumps (as
    // a message box does) goes on in posting order; what is posted meanwhile
    // waits for the next round, so a device that keeps posting cannot hold
    // the test here.
    std::size_t round = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        round = m_waiting.size();
    }
    std::size_t delivered = 0;
    for (; delivered < round; ++delivered) {
        SMessage message;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A handler that pumps can empty the queue first: with 3 waiting and the first handler
            // pumping the other 2, this call answers 1.
            if (m_waiting.empty())
                break;
            message = m_waiting.front();
            m_waiting.pop_front();
        }
        // Outside the lock, because the handler may post or pump and the mutex is not recursive.
        Deliver(m_core, message);
    }
    return delivered;
}

bool CFakeMainWindow::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Pumping and checking come before the clock, so a timeout of zero still gets one round.
        Pump();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool CFakeMainWindow::RunGoOnlineDialog(SGoOnlineAnswer& answer)
{
    opened.push_back("Go Online");
    if (!goOnlineAnswer)
        return false;
    answer = *goOnlineAnswer;
    return true;
}

intptr_t CFakeMainWindow::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    sent.push_back({message, wParam, lParam, std::nullopt});
    return sendResult;
}

bool CFakeMainWindow::ShowMessageBox(const std::string& utf8Text, bool okCancel)
{
    boxes.push_back({utf8Text, okCancel});
    if (answers.empty())
        return defaultAnswer;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

CMainWindowInterface::ENewSnapshotAnswer CFakeMainWindow::AskNewSnapshot(const std::string& question)
{
    opened.push_back("New Snapshot");
    newSnapshotQuestions.push_back(question);
    return newSnapshotAnswer;
}

void CFakeMainWindow::RedrawRects(const std::vector<CRectangle>& rects)
{
    redraws.push_back(rects);
}

bool CFakeMainWindow::RunStoreGlobalPresetDialog(int& presetIndex)
{
    opened.push_back("Store Global Preset");
    if (!storePresetAnswer)
        return false;
    presetIndex = *storePresetAnswer;
    return true;
}

uint32_t CFakeMainWindow::TrackPopupMenu(const std::vector<SMenuItem>& items)
{
    opened.push_back("popup menu");
    menus.push_back(items);
    return menuAnswer;
}

std::vector<CFakeMainWindow::SMessage> CFakeMainWindow::Posted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posted;
}

std::vector<uint32_t> CFakeMainWindow::PostedNumbers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint32_t> numbers;
    for (const SMessage& m : m_posted)
        numbers.push_back(m.message);
    return numbers;
}

void CFakeMainWindow::ClearPosted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the log is emptied; messages waiting for Pump still run.
    m_posted.clear();
}

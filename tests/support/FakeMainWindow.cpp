#include "tests/support/FakeMainWindow.h"

#include <thread>

#include "core/system/Core.h"
#include "core/system/DiscoveryReply.h"
#include "core/system/MainWindowMessages.h"

CFakeMainWindow::~CFakeMainWindow()
{
    for (const SMessage& waiting : m_waiting)
        delete reinterpret_cast<CDiscoveryReply*>(waiting.lParam);
}

bool CFakeMainWindow::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (!acceptPosts)
        return false;
    SMessage posted{message, wParam, lParam, std::nullopt, std::chrono::steady_clock::now()};
    switch (message) {
    case UWM_INVALIDATE_PANEL_RECT: {
        const auto* rect = reinterpret_cast<const CRectangle*>(lParam);
        if (rect)
            posted.rect = *rect;
        delete rect;
        break;
    }
    case UWM_APPLY_VALUE:
        delete reinterpret_cast<CParameterValue*>(wParam);
        break;
    case UWM_APPLY_VALUES:
    case UWM_APPLY_DEVICE_VALUES:
        delete reinterpret_cast<CParameterValueBatch*>(wParam);
        break;
    default:
        break;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.push_back(posted);
    if (message == UWM_DISCOVERY_REPLY)
        m_waiting.push_back(posted);
    return true;
}

std::size_t CFakeMainWindow::Pump()
{
    std::deque<SMessage> waiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        waiting.swap(m_waiting);
    }
    for (const SMessage& message : waiting) {
        std::unique_ptr<CDiscoveryReply> reply(reinterpret_cast<CDiscoveryReply*>(message.lParam));
        if (m_core)
            m_core->BindDiscoveryReply(std::move(reply));
    }
    return waiting.size();
}

bool CFakeMainWindow::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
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
    m_posted.clear();
}

#pragma once
// A core with a fake main window and a 4x8 processor over a family row (the
// base's own test row or the prototype's) whose queue a test reads: what was
// queued, in order, and under which hold of the device mutex.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/QueueOnlyConnection.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/TileRenderer.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"

// Counts the outermost holds of the device mutex.
class CCountingConnection final : public CQueueOnlyConnection
{
public:
    void Lock() override
    {
        CQueueOnlyConnection::Lock();
        if (depth++ == 0)
            ++holds;
    }
    void Unlock() override
    {
        --depth;
        CQueueOnlyConnection::Unlock();
    }
    int depth = 0;
    int holds = 0;
};

// The base's own test row: model 301 with an empty look.
class CBare4x8Device : public CProcessor4x8Device
{
public:
    static constexpr int32_t kModelCode = 301;

    CBare4x8Device(CCore* core, int32_t modelCode, int32_t id, const std::string& name, const CMacAddress& mac,
                   UsbHandle usb)
        : CProcessor4x8Device(core, modelCode, id, name, mac, usb)
    {
        FinishConstruction();
    }

protected:
    bool IsFamilyModel() const override { return true; }
    int BrandImageIdOf(int32_t) const override { return 4081; }
    CString FirmwareLine() const override { return L"Selva"; }
    const STileLook& TileLook() const override
    {
        static const STileLook look;
        return look;
    }
};

// Over a family row: the row's device class with its model.
template <class Row>
class TTest4x8Device : public Row
{
public:
    struct SQueued {
        int32_t command;
        int32_t preset; // the first payload word, -1 without one
        int hold;       // which outermost hold of the mutex queued it
    };

    // Without countHolds the device keeps the connection its core made.
    TTest4x8Device(CCore* core, int32_t id, CDevice::UsbHandle usb = 0, bool countHolds = true)
        : Row(core, Row::kModelCode, id, "Test " + std::to_string(id), CMacAddress(), usb)
    {
        if (countHolds) {
            auto connection = std::make_unique<CCountingConnection>();
            m_connection = connection.get();
            this->SetConnection(std::move(connection));
        }
    }

    void QueueMessage(std::unique_ptr<CMessage> message) override
    {
        if (m_connection) {
            EXPECT_GT(m_connection->depth, 0) << "queued without the device mutex";
            const int32_t first = message->GetPayloadLength() >= 4 ? GetI32LE(message->GetPayload()) : -1;
            queued.push_back({message->GetCommand(), first, m_connection->holds});
        }
        Row::QueueMessage(std::move(message));
    }
    bool IsIdle()
    {
        CDevice::CScopedLock lock(*this);
        return this->IsQueueIdle();
    }

    // Copies of the queue, in sending order.
    std::vector<CMessage> Queue()
    {
        CDevice::CScopedLock lock(*this);
        std::vector<CMessage> copies;
        for (const CMessage* message : this->GetQueuedMessages())
            copies.push_back(*message);
        return copies;
    }
    std::vector<std::pair<int32_t, int32_t>> Commands() const
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const SQueued& q : queued)
            out.emplace_back(q.command, q.preset);
        return out;
    }
    // Disconnecting empties the queue.
    void ClearQueue()
    {
        queued.clear();
        this->Disconnect();
    }
    void SetFirmware(uint32_t version) { this->GetInfo().firmwareVersion = version; }
    // The outermost holds of the device mutex so far.
    int Holds() const { return m_connection ? m_connection->holds : 0; }

    using Row::StartLoading;

    std::vector<SQueued> queued;

private:
    CCountingConnection* m_connection = nullptr;
};

using CTest4x8Device = TTest4x8Device<CBare4x8Device>;
using CTestPaxoDevice = TTest4x8Device<CPaxoDevice>;

// A drawn panel as the device sees it.
class CProbe4x8Panel : public CControlPanelInterface, public CProcessor4x8PanelHooks
{
public:
    void OnParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void OnMeterParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void ApplySampleRate(uint32_t) override {}
    bool IsOpen() const override { return true; }
    void InvalidateGraphs() override { ++graphInvalidations; }
    void InvalidateEqGraphs() override { ++eqInvalidations; }
    void SetView(int v) override
    {
        view = v;
        ++viewSwitches;
    }
    int GetView() const override { return view; }
    int GetSelectedChannel() const override { return selected; }

    int view = 0;
    int selected = -1;
    int viewSwitches = 0;
    int graphInvalidations = 0;
    int eqInvalidations = 0;
};

class Processor4x8Fixture : public ::testing::Test
{
protected:
    Processor4x8Fixture()
    {
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
    }
    ~Processor4x8Fixture() override
    {
        window.SetCore(nullptr);
        core.reset();
    }

    // In the system, so that hand-overs reach it.
    template <class Device = CTest4x8Device>
    Device& Add(CDevice::UsbHandle usb = 0)
    {
        auto device = std::make_unique<Device>(core.get(), nextId++, usb);
        return *static_cast<Device*>(core->AddDevice(std::move(device), 0, false));
    }
    // A test's body over each family row, the device class its template
    // argument: the base's own row and the prototype's.
    template <class Body>
    static void OverRows(Body body)
    {
        {
            SCOPED_TRACE("base row");
            body.template operator()<CTest4x8Device>();
        }
        {
            SCOPED_TRACE("Paxo row");
            body.template operator()<CTestPaxoDevice>();
        }
    }
    CProbe4x8Panel& GivePanel(CDevice& device)
    {
        auto owned = std::make_unique<CProbe4x8Panel>();
        CProbe4x8Panel* panel = owned.get();
        device.SetControlPanel(std::move(owned));
        return *panel;
    }
    std::size_t CountPosted(uint32_t message) const
    {
        std::size_t n = 0;
        for (uint32_t m : window.PostedNumbers())
            n += m == message;
        return n;
    }
    std::size_t CountSent(uint32_t message) const
    {
        std::size_t n = 0;
        for (const auto& m : window.sent)
            n += m.message == message;
        return n;
    }

    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    int32_t nextId = 1;
};

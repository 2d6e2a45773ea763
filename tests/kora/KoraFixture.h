/*
 * Runs devices inside a core that lives in temporary folders, with a probe in place of the link to
 * hardware. Each device installs its own probe connection while it is built and is then handed to
 * the core, which owns it; tests work through the reference they get back. What a device wants to
 * send is read from its queue, as whole messages or as short pairs that are easy to compare. Core
 * and window refer to each other, which fixes the order of set-up and tear-down.
 */
#pragma once
// A core with the family registered, a fake main window and a first-
// generation device whose queue and keep-alives a test reads.
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/QueueOnlyConnection.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraFamily.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"

class CKoraProbeConnection final : public CQueueOnlyConnection
{
public:
    void SuspendKeepAlives(bool suspended) override { keepAlivesSuspended = suspended; }
    bool keepAlivesSuspended = false;
};

class CProbeKora : public CKoraDevice
{
public:
    CProbeKora(CCore* core, int32_t modelCode, int32_t id, UsbHandle usb = 0)
        : CKoraDevice(core, modelCode, id, "Kora " + std::to_string(id), CMacAddress(), usb)
    {
        auto connection = std::make_unique<CKoraProbeConnection>();
        // Taken before the move empties the owning pointer, and good until the device gets another
        // connection.
        probe = connection.get();
        SetConnection(std::move(connection));
    }
    std::vector<CMessage> Queued()
    {
        // Held while the queue is walked. The messages are copied by value, so the result stays
        // usable after the lock is gone.
        CScopedLock lock(*this);
        std::vector<CMessage> out;
        for (const CMessage* m : GetQueuedMessages())
            out.push_back(*m);
        return out;
    }
    // (command, first payload word or -1), in sending order.
    std::vector<std::pair<int32_t, int32_t>> Commands()
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        // The length check keeps a payload under 4 bytes from being read past its end.
        for (const CMessage& m : Queued())
            out.emplace_back(m.GetCommand(), m.GetPayloadLength() >= 4 ? GetI32LE(m.GetPayload()) : -1);
        return out;
    }
    void Sync(int direction)
    {
        // SyncToDevice is called with the device lock held, so tests go through this wrapper.
        CScopedLock lock(*this);
        SyncToDevice(direction);
    }
    CKoraProbeConnection* probe = nullptr;
};

// A drawn panel as the device sees it.
class CProbeKoraPanel : public CControlPanelInterface, public CProcessor4x8PanelHooks
{
public:
    void OnParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void OnMeterParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void ApplySampleRate(uint32_t rate) override { rates.push_back(rate); }
    bool IsOpen() const override { return open; }
    bool open = false;
    std::vector<uint32_t> rates;
};

inline Bytes FrameBytes(const CMessage& m)
{
    return Bytes(m.GetFrame(), m.GetFrame() + m.GetTotalLength());
}

inline Bytes PayloadBytes(const CMessage& m)
{
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
}

class KoraFixture : public ::testing::Test
{
protected:
    KoraFixture()
    {
        RegisterKoraFamily(registry);
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        environment.firmwareFolder = firmware.Path().wstring();
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
    }
    ~KoraFixture() override
    {
        // The window lets go of the core before it is destroyed, so it never holds a pointer to a
        // dead one.
        window.SetCore(nullptr);
        core.reset();
    }

    // In the system, so that hand-overs reach it.
    CProbeKora& Add(int32_t modelCode = 201, CDevice::UsbHandle usb = 0)
    {
        // Ids count up from 1 within a test, so several devices stay distinct.
        auto device = std::make_unique<CProbeKora>(core.get(), modelCode, nextId++, usb);
        return *static_cast<CProbeKora*>(core->AddDevice(std::move(device), 0, false));
    }
    CProbeKoraPanel& GivePanel(CDevice& device)
    {
        auto owned = std::make_unique<CProbeKoraPanel>();
        CProbeKoraPanel* panel = owned.get();
        device.SetControlPanel(std::move(owned));
        return *panel;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& box : window.boxes)
            out.push_back(box.text);
        return out;
    }

    CTempDir dataFolder;
    CTempDir firmware;
    // The core is built on this registry, which is therefore declared first and destroyed after
    // it.
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    int32_t nextId = 1;
};

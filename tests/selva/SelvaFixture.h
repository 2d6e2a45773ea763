#pragma once
// A core whose registry holds both second-generation families and the test
// family for the wall panels, with a fake main window.
#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

#include "core/codec/FamilyIds.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/paxo/PaxoFamily.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/TestDevice.h"

// Changes an object's settings through a copy, as an editor does.
template <class T, class F>
void Edit(T& object, F change)
{
    auto s = object.GetSettings();
    change(s);
    object.SetSettings(s);
}

class SelvaFixture : public ::testing::Test
{
protected:
    SelvaFixture()
    {
        RegisterSelvaFamily(registry);
        RegisterPaxoFamily(registry);
        CTestDevice::Register(registry, DeviceType::Zepa);
        CTestDevice::Register(registry, DeviceType::Ivra);
        // A data folder of its own: the wrong-PIN table is written there.
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
    }
    ~SelvaFixture() override { core.reset(); }

    CSelvaDevice& Add(int32_t modelCode = 301, const std::string& name = "Rack 1")
    {
        std::unique_ptr<CDevice> device = core->CreateDevice(modelCode, 0, "");
        EXPECT_NE(dynamic_cast<CSelvaDevice*>(device.get()), nullptr);
        device->SetName(name);
        return *static_cast<CSelvaDevice*>(core->AddDevice(std::move(device), 0, false));
    }

    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
};

// A drawn panel as far as the device sees it.
class CFakeSelvaPanel : public CControlPanelInterface, public CProcessor4x8PanelHooks
{
public:
    void OnParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void OnMeterParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void ApplySampleRate(uint32_t rate) override { rates.push_back(rate); }
    bool IsOpen() const override { return open; }
    void InvalidateGraphs() override { ++graphInvalidations; }
    void InvalidateEqGraphs() override { ++eqInvalidations; }
    void SetView(int view) override { views.push_back(view); }

    bool open = false;
    std::vector<uint32_t> rates;
    std::vector<int> views;
    int graphInvalidations = 0;
    int eqInvalidations = 0;
};

// A suite of Base whose tests need a widget application: it goes with the
// suite, not at exit, where Qt's font caches would already be gone and show
// as leaks.
template <class Base>
class WithWidgetApplication : public Base
{
protected:
    static void SetUpTestSuite()
    {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "selva_tests";
            static char* argv[] = {name, nullptr};
            s_app = new QApplication(argc, argv);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_app;
        s_app = nullptr;
    }
    static inline QApplication* s_app = nullptr;
};

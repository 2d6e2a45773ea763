// qv_peer: one simulated device, run by hand inside a network namespace.
#include "tests/peer/NetworkNamespace.h"
#include "tests/peer/SimulatedIvra.h"
#include "tests/peer/SimulatedDevice.h"
#include "tests/peer/SimulatedKora.h"
#include "tests/peer/SimulatedLoma.h"
#include "tests/peer/SimulatedMirta.h"
#include "tests/peer/SimulatedPaxo.h"
#include "tests/peer/SimulatedQuenta.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/peer/SimulatedZepa.h"

#include <boost/asio/ip/address_v4.hpp>

#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kUsage =
    "usage: qv_peer --bind ADDRESS [options]\n"
    "Plays one device: answers discovery on the discovery port and every frame on the device port.\n"
    "Outside a network namespace of its own it only binds loopback addresses.\n"
    "  --bind ADDRESS         IPv4 address of both ports (required)\n"
    "  --model CODE           model code in the information reply (default 301)\n"
    "  --mac AA:BB:CC:DD:EE:FF  MAC in the information reply (default 02:00:00:00:00:01)\n"
    "  --info-length N        payload bytes of the information reply, 66 to 4096 (default 92)\n"
    "  --meter-period MS      send meter frames to the peer every MS ms (default 0: none)\n"
    "  --meter-length N       payload bytes of a meter frame, 0 to 4096 (default 4)\n"
    "  --discovery-port P     default 7076\n"
    "  --device-port P        default 7077\n"
    "  --drop N               leave the first N frames of the device port unanswered\n"
    "  --drop-all             answer nothing on the device port\n"
    "  --delay MS             answer MS ms late\n"
    "  --silent               start silent: answer nothing, send no meters\n"
    "  --selva                play a second-generation 4x8 processor that keeps what a push brings\n"
    "  --paxo                 play the prototype 4x8 processor: --selva with model 319\n"
    "  --mirta                play a matrix processor (model 501) that keeps what a push and an upload bring\n"
    "  --kora                 play a first-generation 4x8 processor (model 201) that keeps what a push brings\n"
    "  --quenta               play a 16-output Quenta processor (model 502) that keeps what a push brings\n"
    "  --loma                 play a Loma processor (model 226) that keeps what a push brings and answers a pull\n"
    "  --zepa                 play the first wall panel (model 401) that keeps its pages\n"
    "  --ivra                 play the touch wall panel (model 405) that keeps its panes, users and timed presets\n"
    "  --firmware N           its firmware version (default 100170; 600400 with --kora, 200047 with --quenta,\n"
    "                         1020000 with --zepa, 1030000 with --ivra)\n"
    "Runs until SIGINT or SIGTERM; SIGUSR1 switches silence on and off.\n";

// The whole text must be one number within low to high: "12x", an empty text and a leading space
// or plus all fail. from_chars also reports a value too large for T, such as 70000 for a 16-bit
// port. On failure out keeps its old value.
template <typename T>
bool ParseNumber(std::string_view text, T low, T high, T& out)
{
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Takes exactly six pairs of hex digits, in either case, with colons between them: 6 * 2 + 5 = 17
// characters. On failure mac may already hold the leading bytes, so a caller must not go on with
// it.
bool ParseMac(std::string_view text, CMacAddress& mac)
{
    if (text.size() != 17)
        return false;
    for (std::size_t i = 0; i < 6; ++i) {
        // Byte i starts at i * 3 with its colon just before: byte 1 at 3, the colon at 2.
        if (i > 0 && text[i * 3 - 1] != ':')
            return false;
        unsigned value = 0;
        const char* first = text.data() + i * 3;
        const auto [end, ec] = std::from_chars(first, first + 2, value, 16);
        // Both characters must be used up; "0g" would otherwise pass as 0.
        if (ec != std::errc() || end != first + 2)
            return false;
        mac.bytes[i] = static_cast<uint8_t>(value);
    }
    return true;
}

// What the command line asks for. config goes to the device's constructor; drop, dropAll, delay
// and silent are applied to the finished device before it starts. The flags from selva to ivra
// choose its class, and at most one of them is set once ParseOptions succeeds.
struct SOptions {
    SSimulatedDeviceConfig config;
    bool haveAddress = false;
    unsigned drop = 0;
    bool dropAll = false;
    unsigned delay = 0;
    bool silent = false;
    bool selva = false;
    bool mirta = false;
    bool kora = false;
    bool quenta = false;
    bool loma = false;
    bool zepa = false;
    bool ivra = false;
    // Empty unless --firmware was given, so that main can fall back on the default of the chosen
    // class.
    std::optional<uint32_t> firmware;
};

// Fills options; an error text when the command line is wrong.
std::optional<std::string> ParseOptions(int argc, char** argv, SOptions& options)
{
    // Held aside because the config wants the payload itself, which is built after the loop from
    // the last length given.
    uint32_t meterLength = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Takes the next argument and moves i onto it, so the loop's own step then passes over it.
        // It does not look at the text: in "--bind --drop-all" the second word becomes the
        // address. Hence it may be called only for options that take a value.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string_view(argv[++i]);
        };
        auto bad = [&](std::string_view what) { return std::string(name) + ": " + std::string(what); };
        // The options without a value come first and continue, so that none of them reaches the
        // call of value below.
        if (name == "--drop-all") {
            options.dropAll = true;
            continue;
        }
        if (name == "--silent") {
            options.silent = true;
            continue;
        }
        if (name == "--selva") {
            options.selva = true;
            continue;
        }
        // A later --model still names the model.
        if (name == "--mirta") {
            // Options act in the order given: "--model 7 --mirta" ends with the code of
            // CSimulatedMirta, "--mirta --model 7" with 7.
            options.mirta = true;
            options.config.modelCode = CSimulatedMirta::kModelCode;
            continue;
        }
        if (name == "--kora") {
            options.kora = true;
            options.config.modelCode = CSimulatedKora::kDefaultModel;
            continue;
        }
        if (name == "--loma") {
            options.loma = true;
            options.config.modelCode = CSimulatedLoma::kModelCode;
            continue;
        }
        if (name == "--paxo") {
            // Shares the flag of --selva, so main builds a CSimulatedSelva and only the model code
            // differs. The count of kinds below sees the two options as one.
            options.selva = true;
            options.config.modelCode = CSimulatedPaxo::kModelCode;
            continue;
        }
        // A later --model or --info-length still says otherwise.
        if (name == "--quenta") {
            options.quenta = true;
            options.config.modelCode = CSimulatedQuenta::kModelCode;
            options.config.infoLength = CSimulatedQuenta::DefaultConfig().infoLength;
            continue;
        }
        if (name == "--zepa") {
            options.zepa = true;
            options.config.modelCode = CSimulatedZepa::DefaultConfig().modelCode;
            options.config.infoLength = CSimulatedZepa::DefaultConfig().infoLength;
            continue;
        }
        if (name == "--ivra") {
            options.ivra = true;
            options.config.modelCode = CSimulatedIvra::DefaultConfig().modelCode;
            options.config.infoLength = CSimulatedIvra::DefaultConfig().infoLength;
            continue;
        }
        // An empty text stands for a wish for help, which main tells apart from an error. A
        // mistake in an earlier argument is reported instead, as parsing stops there.
        if (name == "--help" || name == "-h")
            return std::string();
        // From here on a value is fetched before the name is looked up, so an unknown name as the
        // last argument is answered with "needs a value".
        const std::optional<std::string_view> text = value();
        if (!text)
            return bad("needs a value");
        SSimulatedDeviceConfig& config = options.config;
        if (name == "--bind") {
            config.address = std::string(*text);
            options.haveAddress = true;
        } else if (name == "--model") {
            if (!ParseNumber<int32_t>(*text, 0, INT32_MAX, config.modelCode))
                return bad("not a model code");
        } else if (name == "--mac") {
            if (!ParseMac(*text, config.mac))
                return bad("not a MAC like 02:00:00:00:00:01");
        } else if (name == "--info-length") {
            if (!ParseNumber<uint32_t>(*text, 66, kMaxFramePayload, config.infoLength))
                return bad("must be 66 to 4096");
        } else if (name == "--meter-period") {
            unsigned period = 0;
            if (!ParseNumber<unsigned>(*text, 0, 3600000, period))
                return bad("must be 0 to 3600000 ms");
            config.meterPeriod = std::chrono::milliseconds(period);
        } else if (name == "--meter-length") {
            if (!ParseNumber<uint32_t>(*text, 0, kMaxFramePayload, meterLength))
                return bad("must be 0 to 4096");
        } else if (name == "--discovery-port") {
            // Port 0, which would let the system choose, is refused: a port given by hand is a
            // fixed one.
            if (!ParseNumber<uint16_t>(*text, 1, 65535, config.discoveryPort))
                return bad("not a port");
        } else if (name == "--device-port") {
            if (!ParseNumber<uint16_t>(*text, 1, 65535, config.devicePort))
                return bad("not a port");
        } else if (name == "--drop") {
            if (!ParseNumber<unsigned>(*text, 0, 1000000, options.drop))
                return bad("not a count");
        } else if (name == "--firmware") {
            // Parsed into a local, so the optional is set only by a valid number. A given 0 still
            // counts as given.
            uint32_t firmware = 0;
            if (!ParseNumber<uint32_t>(*text, 0, UINT32_MAX, firmware))
                return bad("not a firmware version");
            options.firmware = firmware;
        } else if (name == "--delay") {
            if (!ParseNumber<unsigned>(*text, 0, 60000, options.delay))
                return bad("must be 0 to 60000 ms");
        } else {
            return "unknown option " + std::string(name);
        }
    }
    // Tested after the loop, since the options may come in any order.
    if (!options.haveAddress)
        return std::string("--bind is required");
    // Each flag counts as 0 or 1, so a sum above 1 means two kinds were asked for; 0 is fine and
    // plays the plain device.
    const int kinds = int(options.selva) + int(options.mirta) + int(options.kora) + int(options.quenta) +
                      int(options.loma) + int(options.zepa) + int(options.ivra);
    if (kinds > 1)
        return std::string("plays one of --selva, --paxo, --mirta, --kora, --quenta, --loma, --zepa and --ivra");
    // A meter frame's payload is all zeros, 4 bytes unless --meter-length says otherwise.
    options.config.meterPayload.assign(meterLength, 0);
    return std::nullopt;
}

// Print is handed to the device as its event log and is also called by main; the lock keeps the
// lines of different threads from mixing.
std::mutex g_printLock;

// The stamp is made before the lock is taken, which works because localtime_r fills the caller's
// own struct and shares none. std::endl flushes, so a line shows at once even when the output goes
// to a pipe or a file.
void Print(const std::string& line)
{
    const std::time_t now = std::time(nullptr);
    char stamp[16] = {};
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    std::lock_guard guard(g_printLock);
    std::cout << stamp << " " << line << std::endl;
}

} // namespace

// Exit codes: 0 after help or a normal stop, 2 for a wrong command line or address, 1 when the
// bind is refused or the device does not start.
int main(int argc, char** argv)
{
    SOptions options;
    if (const std::optional<std::string> error = ParseOptions(argc, argv, options)) {
        if (error->empty()) {
            std::cout << kUsage;
            return 0;
        }
        std::cerr << "qv_peer: " << *error << "\n" << kUsage;
        return 2;
    }

    boost::system::error_code ec;
    // The overload with an error code does not throw; an IPv6 address or a host name ends up in
    // ec.
    const auto address = boost::asio::ip::make_address_v4(options.config.address, ec);
    if (ec) {
        std::cerr << "qv_peer: not an IPv4 address: " << options.config.address << "\n";
        return 2;
    }
    std::string reason;
    // Asked before any device exists. The answer depends on the calling thread's network
    // namespace, which threads started from here inherit.
    if (!IsSafeBindAddress(address, reason)) {
        std::cerr << "qv_peer: " << reason << "\n";
        return 1;
    }

    // Blocked before the device's thread exists, so that only sigwait below
    // takes them.
    sigset_t signals;
    // A new thread inherits this mask. Without the block SIGUSR1 would by default end the process
    // instead of switching silence.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::unique_ptr<CSimulatedDevice> simulated;
    // At most one flag is set, so the order of the tests does not matter. The Loma, Mirta and
    // plain devices are built without a firmware version, so --firmware changes nothing for them.
    if (options.loma)
        simulated = std::make_unique<CSimulatedLoma>(options.config);
    else if (options.mirta)
        simulated = std::make_unique<CSimulatedMirta>(options.config);
    else if (options.kora)
        simulated = std::make_unique<CSimulatedKora>(options.config,
                                                     options.firmware.value_or(CSimulatedKora::kDefaultFirmware));
    else if (options.quenta)
        simulated = std::make_unique<CSimulatedQuenta>(
            options.config, options.firmware.value_or(CSimulatedQuenta::kFirmwareWithNames));
    else if (options.zepa)
        simulated = std::make_unique<CSimulatedZepa>(options.config,
                                                     options.firmware.value_or(CSimulatedZepa::kFirmware));
    else if (options.ivra)
        simulated = std::make_unique<CSimulatedIvra>(options.config,
                                                     options.firmware.value_or(CSimulatedIvra::kFirmware));
    else if (options.selva)
        simulated = std::make_unique<CSimulatedSelva>(options.config,
                                                      options.firmware.value_or(CSimulatedSelva::kFirmwareWithFir));
    else
        simulated = std::make_unique<CSimulatedDevice>(options.config);
    CSimulatedDevice& device = *simulated;
    // All of this is set before Start, so that the first frame to arrive already meets the log,
    // the drop count, the delay and the silence asked for.
    device.SetEventLog(Print);
    device.DropNext(options.drop);
    device.SetDropAll(options.dropAll);
    device.SetAnswerDelay(std::chrono::milliseconds(options.delay));
    device.SetSilent(options.silent);
    std::string error;
    if (!device.Start(&error)) {
        std::cerr << "qv_peer: " << error << "\n";
        return 1;
    }
    const CMacAddress& mac = options.config.mac;
    // Six pairs and five colons are 17 characters, plus the terminating zero.
    char macText[18];
    std::snprintf(macText, sizeof macText, "%02X:%02X:%02X:%02X:%02X:%02X", mac.bytes[0], mac.bytes[1], mac.bytes[2],
                  mac.bytes[3], mac.bytes[4], mac.bytes[5]);
    Print("model " + std::to_string(options.config.modelCode) + ", MAC " + macText +
          (options.config.meterPeriod.count() > 0
               ? ", meters every " + std::to_string(options.config.meterPeriod.count()) + " ms"
               : std::string()) +
          (options.silent ? ", silent" : "") + "; Ctrl+C stops");

    // Tracks the state set on the device, since each SIGUSR1 must set the opposite. With --silent
    // the first one therefore makes the device answer.
    bool silent = options.silent;
    for (;;) {
        int received = 0;
        // sigwait takes one pending signal from the blocked set. SIGINT, SIGTERM or a failed wait
        // leaves the loop; SIGUSR1 goes on to the switch below.
        if (sigwait(&signals, &received) != 0 || received != SIGUSR1)
            break;
        silent = !silent;
        device.SetSilent(silent);
    }
    Print("stopping");
    // Stopped explicitly while the device object is still whole; simulated destroys it when main
    // returns.
    device.Stop();
    return 0;
}

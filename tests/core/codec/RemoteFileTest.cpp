/*
 * Checks the binary image of a remote file: building it gives fixed bytes, loading it gives the
 * same file back, and a damaged one is refused without touching the file. BuildSampleFile fills a
 * file through its classes while SampleImage writes the same content out by hand, so the two must
 * be changed together. ImageOf builds the image and joins its blocks, and also serves to tell
 * whether a file has changed. BuildImage or PrepareUpload has to run before blocks or the header
 * image can be fetched. The other tests cover block transfer, identifiers, filling in device MACs
 * and the defaults of new records.
 */
#include "core/codec/RemoteFile.h"
#include "core/codec/RemoteFileBasicPage.h"
#include "core/codec/RemoteGainChangeItemData.h"
#include "core/codec/RemoteIPCommandItemData.h"
#include "core/codec/RemotePresetRecallItemData.h"
#include "core/codec/RemoteRoutingChangeItemData.h"
#include "core/codec/RemoteSourceSelectItemData.h"
#include "tests/support/ByteHelpers.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

// An image written out by hand, with named places to damage.
struct SImage {
    // Returns the image itself, so parts can be chained in the order they lie in the file.
    SImage& operator<<(const Bytes& part)
    {
        bytes.insert(bytes.end(), part.begin(), part.end());
        return *this;
    }
    // Notes the current end of the bytes, so a mark names whatever is appended next and has to
    // stand before its part.
    SImage& Mark(const std::string& name)
    {
        marks[name] = bytes.size();
        return *this;
    }
    // The image with four bytes at the mark replaced.
    Bytes With(const std::string& mark, uint32_t word) const
    {
        // Works on a copy, so each case carries a single damage and the image stays whole for the
        // next one.
        Bytes damaged = bytes;
        // A name that was not marked makes at throw, so a misspelt mark fails the test instead of
        // damaging some other place.
        const size_t at = marks.at(mark);
        // Low byte first, as the image stores its words: 301 is 0x12D and becomes 2D 01 00 00. The
        // mark must have four bytes after it.
        for (int i = 0; i < 4; ++i)
            damaged[at + i] = static_cast<uint8_t>(word >> (8 * i));
        return damaged;
    }

    Bytes bytes;
    std::map<std::string, size_t> marks;
};

// Stands for the archive word, a record version, a count or a plain value of 1, depending on its
// place in the image.
const Bytes kOne = Hex({0x01, 0x00, 0x00, 0x00});
const Bytes kZero = Hex({0x00, 0x00, 0x00, 0x00});

// A plain string: its length word and its bytes.
Bytes Text(const std::string& s)
{
    // The length goes into the low byte alone, so the text must be shorter than 256 bytes.
    Bytes out = Hex({static_cast<int>(s.size()), 0x00, 0x00, 0x00});
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

Bytes Zeros(size_t n)
{
    return Bytes(n, 0);
}

// Sixteen bytes first, first + 1, ...
Bytes IdBytes(int first)
{
    Bytes out;
    for (int i = 0; i < 16; ++i)
        out.push_back(static_cast<uint8_t>(first + i));
    return out;
}

// The same sixteen bytes that IdBytes puts into an expected image, as an identifier to set on a
// file or page.
boost::uuids::uuid Id(int first)
{
    boost::uuids::uuid id{};
    const Bytes bytes = IdBytes(first);
    std::copy(bytes.begin(), bytes.end(), id.data);
    return id;
}

// The four middle bytes are fixed, so the last byte is enough to tell the sample devices apart.
CMacAddress Mac(uint8_t first, uint8_t last)
{
    const uint8_t raw[6] = {first, 0x1B, 0x2C, 0x00, 0x00, last};
    return CMacAddress(raw);
}

// The parameters follow the order in which the image stores the fields after the entry's version
// word.
CRemoteItemEntry Entry(const CMacAddress& mac, int32_t model, int32_t kind, int32_t channel, int32_t source,
                       int32_t value, int32_t device)
{
    CRemoteItemEntry e;
    e.mac = mac;
    e.modelCode = model;
    e.kind = kind;
    e.channel = channel;
    e.source = source;
    e.value = value;
    e.deviceId = device;
    return e;
}

// Two users, three pages, one button of each kind.
void BuildSampleFile(CRemoteFile& file)
{
    CRemoteFileInfo& header = file.GetHeader();
    header.SetFileName("F");
    // New files and pages draw random identifiers. Without fixed ones the image would differ on
    // every run and could not be compared with written-out bytes.
    header.SetIdentifier(Id(0xA0));
    const uint8_t headerMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x09};
    header.SetMac(CMacAddress(headerMac));

    auto ann = std::make_unique<CRemoteUser>("Ann");
    ann->SetUserCode(123456);
    auto bo = std::make_unique<CRemoteUser>("Bo");
    bo->SetUserCode(7);
    // Ann's reserved word stays 0. Setting Bo's shows that these four bytes are carried through
    // the image: 44 33 22 11.
    bo->SetReserved(0x11223344);
    // Ownership passes to the file, so ann and bo are null after these two calls. Pages and
    // buttons below are handed over in the same way and have to be filled in first.
    file.AppendUser(std::move(ann));
    file.AppendUser(std::move(bo));

    auto lobby = std::make_unique<CRemoteFileBasicPage>();
    lobby->SetName("Lobby");
    lobby->SetIdentifier(Id(0xB0));
    auto scene = std::make_unique<CRemotePresetRecallItemData>();
    scene->SetName("Scene");
    scene->SetColour(CColour(255, 0, 156, 190));
    // The last number is the id of the device the entry belongs to; AssignDeviceMac finds entries
    // by it.
    scene->GetEntries().push_back({Mac(0x00, 0x01), 3, 1});
    lobby->AppendItem(std::move(scene));
    auto volume = std::make_unique<CRemoteGainChangeItemData>();
    volume->SetName("Vol");
    volume->SetColour(CColour(255, 16, 32, 48));
    volume->maximum = 1200;
    volume->minimum = -2400;
    volume->step = 100;
    volume->option1 = 1;
    volume->option2 = 2;
    volume->GetEntries().push_back(Entry(Mac(0x00, 0x02), 501, 0, 2, 0, 0x3F800000, 2));
    lobby->AppendItem(std::move(volume));
    file.AppendPage(std::move(lobby));

    auto hall = std::make_unique<CRemoteFileBasicPage>();
    hall->SetName("Hall");
    hall->SetIdentifier(Id(0xC0));
    // No colour is set on this button, so the image must show the default, opaque black: FF 00 00
    // 00.
    auto route = std::make_unique<CRemoteRoutingChangeItemData>();
    route->SetName("Route");
    route->GetEntries().push_back(Entry(Mac(0x00, 0x03), 502, 1, 4, 5, 1, 3));
    hall->AppendItem(std::move(route));
    auto source = std::make_unique<CRemoteSourceSelectItemData>();
    source->SetName("Src");
    source->SetColour(CColour(128, 1, 2, 3));
    source->GetOutputs().push_back(Entry(Mac(0x00, 0x02), 501, 0, 8, 0, 0, 2));
    // The state's entry has a zero MAC, which the image holds as six zero bytes.
    source->GetStates().push_back({"Mic", {Entry(CMacAddress(), 501, 0, 8, 1, 0, 2)}});
    hall->AppendItem(std::move(source));
    file.AppendPage(std::move(hall));

    auto bar = std::make_unique<CRemoteFileBasicPage>();
    bar->SetName("Bar");
    bar->SetIdentifier(Id(0xD0));
    auto projector = std::make_unique<CRemoteIPCommandItemData>();
    projector->SetName("Proj");
    projector->SetColour(CColour(255, 255, 255, 255));
    projector->format = 1;
    projector->SetLabel("On");
    projector->SetCommand("PWR1\r");
    projector->ipAddress = 0x0A000005;
    projector->port = 4352;
    projector->protocol = 2;
    bar->AppendItem(std::move(projector));
    file.AppendPage(std::move(bar));
}

// The image of BuildSampleFile, from the format's tables.
SImage SampleImage()
{
    SImage image;
    image << kOne; // archive word
    image.Mark("file version") << kOne;
    // Header: version, name, identifier record, MAC record, constant, size.
    image << kOne << Text("F") << kOne << IdBytes(0xA0) << kOne << Hex({0x02, 0x00, 0x00, 0x00, 0x00, 0x09}) << kZero
          << kZero;
    image.Mark("user count") << Hex({0x02, 0x00, 0x00, 0x00});
    image.Mark("user version") << kOne;
    // The code 123456 is 0x1E240 and so 40 E2 01 00. The zero word after it is the reserved one.
    image.Mark("user name") << Text("Ann") << Hex({0x40, 0xE2, 0x01, 0x00}) << kZero;
    image << kOne << Text("Bo") << Hex({0x07, 0x00, 0x00, 0x00}) << Hex({0x44, 0x33, 0x22, 0x11});
    image.Mark("page count") << Hex({0x03, 0x00, 0x00, 0x00});

    // Page "Lobby": type, version, name, identifier record, version, items.
    image.Mark("page type") << kOne;
    image << kOne << Text("Lobby") << kOne << IdBytes(0xB0) << kOne;
    image.Mark("item count") << Hex({0x02, 0x00, 0x00, 0x00});
    // Preset recall: type, version, name, colour record, version, entries.
    image.Mark("item type") << kOne;
    // The colour bytes keep the order given to CColour: 255, 0, 156, 190 is FF 00 9C BE. The word
    // before them is the version of the colour record, the word after them that of the button's
    // own part.
    image << kOne << Text("Scene") << kOne << Hex({0xFF, 0x00, 0x9C, 0xBE}) << kOne;
    image.Mark("preset count") << kOne;
    image << kOne << Hex({0x00, 0x1B, 0x2C, 0x00, 0x00, 0x01}) << Hex({0x03, 0x00, 0x00, 0x00}) << kOne;
    // Gain change: maximum, minimum, step, the option words, entries.
    image << Hex({0x02, 0x00, 0x00, 0x00}) << kOne << Text("Vol") << kOne << Hex({0xFF, 0x10, 0x20, 0x30}) << kOne;
    // 1200 is 0x4B0, and -2400 is stored in two's complement as A0 F6 FF FF.
    image << Hex({0xB0, 0x04, 0x00, 0x00}) << Hex({0xA0, 0xF6, 0xFF, 0xFF}) << Hex({0x64, 0x00, 0x00, 0x00}) << kOne
          << Hex({0x02, 0x00, 0x00, 0x00});
    image.Mark("gain entry count") << kOne;
    // An entry is 4 + 6 + 6 * 4 = 34 bytes: its version, the MAC and six words, from the model 501
    // (0x1F5) to the device 2.
    image << kOne << Hex({0x00, 0x1B, 0x2C, 0x00, 0x00, 0x02}) << Hex({0xF5, 0x01, 0x00, 0x00}) << kZero
          << Hex({0x02, 0x00, 0x00, 0x00}) << kZero << Hex({0x00, 0x00, 0x80, 0x3F}) << Hex({0x02, 0x00, 0x00, 0x00});

    // Page "Hall".
    image << kOne << kOne << Text("Hall") << kOne << IdBytes(0xC0) << kOne << Hex({0x02, 0x00, 0x00, 0x00});
    // Routing change.
    image << Hex({0x03, 0x00, 0x00, 0x00}) << kOne << Text("Route") << kOne << Hex({0xFF, 0x00, 0x00, 0x00}) << kOne
          << kOne;
    image << kOne << Hex({0x00, 0x1B, 0x2C, 0x00, 0x00, 0x03}) << Hex({0xF6, 0x01, 0x00, 0x00}) << kOne
          << Hex({0x04, 0x00, 0x00, 0x00}) << Hex({0x05, 0x00, 0x00, 0x00}) << kOne << Hex({0x03, 0x00, 0x00, 0x00});
    // Source select: outputs, then states of a name and entries.
    image << Hex({0x04, 0x00, 0x00, 0x00}) << kOne << Text("Src") << kOne << Hex({0x80, 0x01, 0x02, 0x03}) << kOne;
    image.Mark("output count") << kOne;
    image << kOne << Hex({0x00, 0x1B, 0x2C, 0x00, 0x00, 0x02}) << Hex({0xF5, 0x01, 0x00, 0x00}) << kZero
          << Hex({0x08, 0x00, 0x00, 0x00}) << kZero << kZero << Hex({0x02, 0x00, 0x00, 0x00});
    image.Mark("state count") << kOne;
    // The mark falls on the length word of the name, not on its first letter, so damage here
    // changes how far the loader would read.
    image.Mark("state name") << Text("Mic");
    image.Mark("state entry count") << kOne;
    image << kOne << Zeros(6) << Hex({0xF5, 0x01, 0x00, 0x00}) << kZero << Hex({0x08, 0x00, 0x00, 0x00}) << kOne
          << kZero << Hex({0x02, 0x00, 0x00, 0x00});

    // Page "Bar" with the IP command: format, label, command, length,
    // address, port, protocol.
    image << kOne << kOne << Text("Bar") << kOne << IdBytes(0xD0) << kOne << kOne;
    image << Hex({0x05, 0x00, 0x00, 0x00}) << kOne << Text("Proj") << kOne << Hex({0xFF, 0xFF, 0xFF, 0xFF});
    image.Mark("ip version") << kOne;
    // Label and command have fixed widths and are padded with zeros: 2 + 14 = 16 and 5 + 295 = 300
    // bytes. The command's real length follows as a word of its own, so a wrong length does not
    // shift the fields after it.
    image << kOne << Hex({'O', 'n'}) << Zeros(14) << Hex({'P', 'W', 'R', '1', '\r'}) << Zeros(295);
    image.Mark("command length") << Hex({0x05, 0x00, 0x00, 0x00});
    // Address, port and protocol are plain words too; the port 4352 is 0x1100 and so 00 11 00 00.
    image << Hex({0x05, 0x00, 0x00, 0x0A}) << Hex({0x00, 0x11, 0x00, 0x00}) << Hex({0x02, 0x00, 0x00, 0x00});
    return image;
}

// Builds the image anew on each call, so the bytes show the file as it is now and not as it was at
// an earlier build.
Bytes ImageOf(CRemoteFile& file)
{
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(file.BuildImage());
    Bytes out;
    for (uint32_t block = 0;; ++block) {
        // Set to 0 on every round. GetImageBlock leaves the length alone when there is no image,
        // so this 0 ends the loop in that case; past the last block the call sets 0 itself.
        uint32_t length = 0;
        auto data = file.GetImageBlock(block, length);
        if (length == 0)
            break;
        out.insert(out.end(), data.get(), data.get() + length);
    }
    return out;
}

} // namespace

TEST(RemoteFile, AnEmptyFileIsItsVersionHeaderAndTwoZeroCounts)
{
    CRemoteFile file;
    file.GetHeader().SetIdentifier(Id(0x00));
    // After the MAC come four zero words: the constant, the image size, the user count and the
    // page count, 62 bytes in all. The size word stays 0 here; PrepareUpload is what fills it.
    const Bytes expected =
        Concat({kOne, kOne, kOne, kZero, kOne, IdBytes(0x00), kOne, Zeros(6), kZero, kZero, kZero, kZero});
    EXPECT_EQ(ImageOf(file), expected);
    EXPECT_EQ(file.GetImageSize(), expected.size());
}

TEST(RemoteFile, ImageHoldsUsersPagesAndEveryKindOfButtonByteForByte)
{
    CRemoteFile file;
    BuildSampleFile(file);
    EXPECT_EQ(ImageOf(file), SampleImage().bytes);
}

TEST(RemoteFile, LoadingAnImageGivesTheSameFileBack)
{
    CRemoteFile file;
    const Bytes image = SampleImage().bytes;
    ASSERT_TRUE(file.LoadFromBuffer(image.data(), image.size()));

    ASSERT_EQ(file.GetUserCount(), 2);
    EXPECT_EQ(file.GetUser(0)->GetName(), "Ann");
    EXPECT_EQ(file.GetUser(0)->GetUserCode(), 123456u);
    EXPECT_EQ(file.GetUser(1)->GetReserved(), 0x11223344u);
    ASSERT_EQ(file.GetPageCount(), 3);
    EXPECT_EQ(file.GetHeader().GetFileName(), "F");
    // A mask has one bit for each user, so two users make 0x3.
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(file.GetPage(p)->GetUserMask(), 0x3u) << p; // the image keeps no masks: every user
    // Pages and buttons are handed out by their base type. The dynamic_cast shows whether the
    // loader built the class that belongs to the type word; null means it did not.
    auto* lobby = dynamic_cast<CRemoteFileBasicPage*>(file.GetPage(0));
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetIdentifier(), Id(0xB0));
    auto* volume = dynamic_cast<CRemoteGainChangeItemData*>(lobby->GetItem(1));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->minimum, -2400);
    EXPECT_EQ(volume->GetEntries().at(0), Entry(Mac(0x00, 0x02), 501, 0, 2, 0, 0x3F800000, 2));
    auto* source = dynamic_cast<CRemoteSourceSelectItemData*>(
        static_cast<CRemoteFileBasicPage*>(file.GetPage(1))->GetItem(1));
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->GetStates().size(), 1u);
    EXPECT_EQ(source->GetStates()[0].name, "Mic");
    auto* projector =
        dynamic_cast<CRemoteIPCommandItemData*>(static_cast<CRemoteFileBasicPage*>(file.GetPage(2))->GetItem(0));
    ASSERT_NE(projector, nullptr);
    EXPECT_EQ(projector->GetLabel(), "On");
    EXPECT_EQ(projector->GetCommand(), "PWR1\r");
    EXPECT_EQ(projector->port, 4352u);

    // Every field the image holds came back.
    EXPECT_EQ(ImageOf(file), image);
}

TEST(RemoteFile, PagesAndButtonsOfUnknownTypesArePassedOverByTheirTypeWordAlone)
{
    const Bytes header = Concat({kOne, kOne, kOne, Text(""), kOne, IdBytes(0), kOne, Zeros(6), kZero, kZero});
    const Bytes page = Concat({kOne, Text("P"), kOne, IdBytes(0x10), kOne});
    const Bytes routing = Concat({kOne, Text("R"), kOne, Hex({0xFF, 0, 0, 0}), kOne, kZero});
    // Two pages are announced, types 7 and 1, and three buttons, types 9, 3 and 0. An unknown type
    // costs its four bytes and one of the count, and the next word is taken as the next type:
    // after 7 comes 1 with a full page, after 9 comes 3 with a full routing button. Body bytes
    // after an unknown word would be read as further types.
    const Bytes image = Concat({header, kZero, Hex({0x02, 0, 0, 0}), Hex({0x07, 0, 0, 0}), kOne, page,
                                Hex({0x03, 0, 0, 0}), Hex({0x09, 0, 0, 0}), Hex({0x03, 0, 0, 0}), routing,
                                Hex({0x00, 0, 0, 0})});
    CRemoteFile file;
    ASSERT_TRUE(file.LoadFromBuffer(image.data(), image.size()));
    // Skipped entries leave no gap: the known page and the known button both end up at index 0.
    ASSERT_EQ(file.GetPageCount(), 1);
    auto* read = dynamic_cast<CRemoteFileBasicPage*>(file.GetPage(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "P");
    ASSERT_EQ(read->GetItemCount(), 1);
    EXPECT_EQ(read->GetItem(0)->GetType(), CRemoteControlItemData::kRoutingChange);
    EXPECT_EQ(read->GetItemName(0), "R");
}

TEST(RemoteFile, ADamagedImageIsRefusedAndLeavesTheFileAsItWas)
{
    const SImage image = SampleImage();
    // Each case but the last replaces one word. Counts and lengths promise more than the bytes
    // that follow, and versions are ones the loader does not take. A size check must not multiply
    // such counts in 32 bits: 0x40000000 pages of at least 4 bytes would be 2^32, which wraps to
    // 0. The command length 301 is one more than its field holds.
    struct SCase {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"file version 2", image.With("file version", 2)},
        {"users beyond the image", image.With("user count", 0xFFFFFFFF)},
        {"user version 2", image.With("user version", 2)},
        {"name longer than the image", image.With("user name", 0x7FFFFFFF)},
        {"pages beyond the image", image.With("page count", 0x40000000)},
        {"items beyond the image", image.With("item count", 0xFFFFFFF0)},
        {"preset entries beyond the image", image.With("preset count", 0x10000000)},
        {"gain entries beyond the image", image.With("gain entry count", 0xFFFFFFFF)},
        {"outputs beyond the image", image.With("output count", 0x08000000)},
        {"states beyond the image", image.With("state count", 0xFFFFFFFF)},
        {"state name beyond the image", image.With("state name", 0x00100000)},
        {"state entries beyond the image", image.With("state entry count", 0x20000000)},
        {"IP command version 0", image.With("ip version", 0)},
        {"IP command longer than its field", image.With("command length", 301)},
        {"IP command length far beyond", image.With("command length", 0xFFFFFFFF)},
        {"nothing", {}},
    };

    CRemoteFile file;
    BuildSampleFile(file);
    // Masks are not part of the image, so comparing images cannot show a lost one. 0x2 differs
    // from the 0x3 that a load sets, which makes the check in the loop meaningful.
    file.GetPage(0)->SetUserMask(0x2);
    const Bytes before = ImageOf(file);
    for (const SCase& c : cases) {
        // One file goes through all the cases, so a change left behind by any of them would show.
        EXPECT_FALSE(file.LoadFromBuffer(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(ImageOf(file), before) << c.what;
        EXPECT_EQ(file.GetPage(0)->GetUserMask(), 0x2u) << c.what;
    }
    // A null pointer is refused even when a size comes with it.
    EXPECT_FALSE(file.LoadFromBuffer(nullptr, 100));

    // Cut anywhere short of its end, the image is refused too.
    for (size_t n = 0; n < image.bytes.size(); ++n)
        ASSERT_FALSE(file.LoadFromBuffer(image.bytes.data(), n)) << n;
    // Has to stand before the next load, which succeeds and replaces the content.
    EXPECT_EQ(ImageOf(file), before);
    // A command of exactly 300 bytes is taken.
    EXPECT_TRUE(file.LoadFromBuffer(image.With("command length", 300).data(), image.bytes.size()));
}

// The two name lengths sit on either side of a block limit: 78 + 1970 = 2048 fills two blocks
// exactly, while 78 + 1971 = 2049 needs a third block for a single byte.
TEST(RemoteFile, ImageTravelsInBlocksOf1024Bytes)
{
    // Archive word, file version, header (46 bytes), one user, no pages:
    // 78 bytes and the user's name.
    for (const auto& [nameLength, blocks] : {std::pair<size_t, uint32_t>{1970, 2}, {1971, 3}}) {
        CRemoteFile file;
        file.AppendUser(std::make_unique<CRemoteUser>(std::string(nameLength, 'x')));
        // An arbitrary start value that shows whether the call writes the length. Before a build
        // it is kept, past the end of a built image it becomes 0, so a caller can tell the two
        // null results apart.
        uint32_t length = 77;
        EXPECT_EQ(file.GetImageBlock(0, length), nullptr);
        EXPECT_EQ(length, 77u); // no image: the length is left alone
        ASSERT_TRUE(file.BuildImage());
        const uint32_t size = file.GetImageSize();
        ASSERT_EQ(size, 78 + nameLength);

        Bytes whole;
        for (uint32_t n = 0; n < blocks; ++n) {
            auto data = file.GetImageBlock(n, length);
            ASSERT_NE(data, nullptr) << n;
            // All blocks but the last are full. For 2049 bytes the last one holds 2049 - 1024 * 2
            // = 1.
            EXPECT_EQ(length, n + 1 < blocks ? 1024u : size - 1024 * n) << n;
            whole.insert(whole.end(), data.get(), data.get() + length);
        }
        EXPECT_EQ(file.GetImageBlock(blocks, length), nullptr);
        EXPECT_EQ(length, 0u);
        // The low 24 bits of this number are 0xFFFFFF, still far past the last block.
        EXPECT_EQ(file.GetImageBlock(0x7FFFFFFF, length), nullptr);
        EXPECT_EQ(length, 0u);
        // Only the low 24 bits of the block number count.
        auto wrapped = file.GetImageBlock(0x01000001, length);
        // 0x01000001 cut to 24 bits is 1, so the second block comes back, which starts 1024 bytes
        // into the image.
        ASSERT_NE(wrapped, nullptr);
        EXPECT_EQ(Bytes(wrapped.get(), wrapped.get() + length), Bytes(whole.begin() + 1024, whole.begin() + 1024 + length));
        EXPECT_TRUE(file.LoadFromBuffer(whole.data(), whole.size()));
        EXPECT_EQ(file.GetUser(0)->GetName().size(), nameLength);
    }
}

TEST(RemoteFile, AnUploadNamesTheHeaderForTheDeviceAndImagesIt)
{
    CRemoteFile file;
    file.GetHeader().SetIdentifier(Id(0x50));
    // Another marker value: with no image prepared, the header call returns null and does not
    // write the length.
    uint32_t length = 9;
    EXPECT_EQ(file.GetHeaderImage(length), nullptr);
    EXPECT_EQ(length, 9u);

    // Puts a file name and the device's MAC into the header, builds the image and records its size
    // there, so GetHeaderImage has to come after it.
    ASSERT_TRUE(file.PrepareUpload(Mac(0x00, 0x42)));
    const uint32_t size = file.GetImageSize();
    EXPECT_EQ(file.GetHeader().GetImageSize(), size);
    auto header = file.GetHeaderImage(length);
    ASSERT_NE(header, nullptr);
    // The header stands alone here and so starts with its own archive word. The word before the
    // size is 1, where images from BuildImage alone have 0. The size is written into one byte and
    // must stay below 256, which a file without users and pages keeps to.
    const Bytes expected = Concat({kOne, kOne, Text("DemoFilename"), kOne, IdBytes(0x50), kOne,
                                   Hex({0x00, 0x1B, 0x2C, 0x00, 0x00, 0x42}), kOne,
                                   Hex({static_cast<int>(size), 0, 0, 0})});
    EXPECT_EQ(Bytes(header.get(), header.get() + length), expected);

    // What the device reports back reads into a header record.
    CRemoteFileInfo reported;
    ASSERT_TRUE(reported.LoadFromBuffer(header.get(), length));
    EXPECT_EQ(reported.GetFileName(), "DemoFilename");
    EXPECT_EQ(reported.GetMac(), Mac(0x00, 0x42));
    EXPECT_EQ(reported.GetIdentifier(), Id(0x50));
    EXPECT_EQ(reported.GetImageSize(), size);
    EXPECT_FALSE(reported.IsEmpty());
    EXPECT_FALSE(reported.LoadFromBuffer(header.get(), length - 1)); // cut short: kept
    EXPECT_EQ(reported.GetFileName(), "DemoFilename");

    // Reset clears the name, MAC and size but leaves the identifier, and IsEmpty does not count
    // it: a new header with its random identifier is empty as well.
    reported.Reset();
    EXPECT_TRUE(reported.IsEmpty()); // only the identifier is left
    EXPECT_EQ(reported.GetIdentifier(), Id(0x50));
}

TEST(RemoteFile, NewFilesPagesAndHeadersDrawTheirOwnIdentifiers)
{
    CRemoteFile a, b;
    CRemoteFileBasicPage p, q;
    // A random UUID has 122 random bits, so a match here points to a fixed or repeated source and
    // not to chance.
    EXPECT_NE(a.GetHeader().GetIdentifier(), b.GetHeader().GetIdentifier());
    EXPECT_NE(p.GetIdentifier(), q.GetIdentifier());
    EXPECT_EQ(a.GetHeader().GetIdentifier().version(), boost::uuids::uuid::version_random_number_based);
    EXPECT_TRUE(a.GetHeader().IsEmpty());
}

TEST(RemoteFile, ButtonsAreValidOnceTheirEntriesKnowTheirDevicesAndTakeMacsOnlyForEmptyEntries)
{
    const CMacAddress known = Mac(0x00, 0x07);
    const CMacAddress found = Mac(0x00, 0x08);

    CRemotePresetRecallItemData recall;
    EXPECT_TRUE(recall.IsValid()); // no entries
    // Two entries belong to device 4 and one to device 5. The MAC comes first in the braces, the
    // device id last.
    recall.GetEntries() = {{CMacAddress(), 1, 4}, {known, 2, 4}, {CMacAddress(), 3, 5}};
    EXPECT_FALSE(recall.IsValid());
    // Goes by device id and fills only zero MACs. The third entry still lacks one afterwards, so
    // the button stays invalid until device 5 is assigned as well.
    recall.AssignDeviceMac(4, found);
    EXPECT_EQ(recall.GetEntries()[0].mac, found);
    EXPECT_EQ(recall.GetEntries()[1].mac, known); // had one: kept
    EXPECT_TRUE(recall.GetEntries()[2].mac.IsZero()); // another device
    EXPECT_FALSE(recall.IsValid());
    recall.AssignDeviceMac(5, found);
    EXPECT_TRUE(recall.IsValid());

    CRemoteGainChangeItemData gain;
    CRemoteRoutingChangeItemData routing;
    // GetEntries gives access to the button's own vector, so writing through the pointer fills the
    // button itself. Each gets one entry to fill and one that already has its MAC.
    for (std::vector<CRemoteItemEntry>* entries : {&gain.GetEntries(), &routing.GetEntries()})
        *entries = {Entry(CMacAddress(), 501, 0, 1, 0, 0, 4), Entry(known, 501, 0, 2, 0, 0, 4)};
    for (CRemoteControlItemData* item : std::initializer_list<CRemoteControlItemData*>{&gain, &routing}) {
        EXPECT_FALSE(item->IsValid());
        item->AssignDeviceMac(4, found);
        EXPECT_TRUE(item->IsValid());
    }
    EXPECT_EQ(gain.GetEntries()[1].mac, known);

    CRemoteSourceSelectItemData source;
    source.GetOutputs() = {Entry(known, 501, 0, 1, 0, 0, 4)};
    source.GetStates() = {{"A", {Entry(CMacAddress(), 501, 0, 1, 0, 0, 4), Entry(CMacAddress(), 501, 0, 1, 0, 0, 6)}}};
    EXPECT_TRUE(source.IsValid()); // state entries are not looked at
    // The states are filled all the same, by device id: the entry for device 4 gets the MAC, the
    // one for device 6 keeps its zeros.
    source.AssignDeviceMac(4, found);
    EXPECT_EQ(source.GetStates()[0].entries[0].mac, found);
    EXPECT_TRUE(source.GetStates()[0].entries[1].mac.IsZero());

    // This button has no entries that could take a MAC, and it is valid without one.
    CRemoteIPCommandItemData ip;
    ip.AssignDeviceMac(4, found);
    EXPECT_TRUE(ip.IsValid());
}

TEST(RemoteFile, NewButtonsStartWithTheirDefaults)
{
    // These are the type words the image stores ahead of a button: preset recall, gain change,
    // routing change, source select and IP command. Create gives null just outside the range, for
    // 0 and 6.
    for (int32_t type = 1; type <= 5; ++type) {
        auto item = CRemoteControlItemData::Create(type);
        ASSERT_NE(item, nullptr) << type;
        EXPECT_EQ(item->GetType(), type);
        EXPECT_EQ(item->GetName(), "");
        EXPECT_EQ(item->GetColour(), CColour(255, 0, 0, 0)); // opaque black
    }
    EXPECT_EQ(CRemoteControlItemData::Create(0), nullptr);
    EXPECT_EQ(CRemoteControlItemData::Create(6), nullptr);

    CRemoteGainChangeItemData gain;
    EXPECT_EQ(gain.maximum, 1000);
    EXPECT_EQ(gain.minimum, -1000);
    EXPECT_EQ(gain.step, 50);

    CRemoteIPCommandItemData ip;
    EXPECT_EQ(ip.GetLabel(), "Button");
    EXPECT_EQ(ip.GetCommandLength(), 0u);
    EXPECT_EQ(ip.port, 1992u);
    ip.SetLabel("A label far longer than sixteen");
    EXPECT_EQ(ip.GetLabel(), "A label far lon"); // 15 bytes and the terminator
    // SetCommand cuts a long command to the 300 bytes of its field, whereas loading an image that
    // claims 301 fails.
    ip.SetCommand(std::string(400, 'c'));
    EXPECT_EQ(ip.GetCommandLength(), 300u);
}

TEST(RemoteFile, AUserRecordOfAnotherVersionIsRefusedWhole)
{
    // The archive word is 1 as usual, followed by a record version of 2. The fields behind it are
    // well formed, so the version is the one reason for the refusal.
    const Bytes record = Concat({kOne, Hex({0x02, 0, 0, 0}), Text("Cy"), Hex({0x09, 0, 0, 0}), kZero});
    CRemoteUser user;
    {
        CXPArchive ar(record.data(), record.size());
        EXPECT_FALSE(user.Serialize(ar));
        EXPECT_EQ(ar.GetPosition(), 8); // its version word and nothing more
    }
    // Still the values of a new user: neither the name Cy nor the code 9 got in.
    EXPECT_EQ(user.GetName(), "User");
    EXPECT_EQ(user.GetUserCode(), 0u);
}

/*
 * Drives one edit box laid over a host window and checks how it opens, filters input and ends.
 * Simulated keys and clicks go in through the host, and results are read from what the recording
 * client logged, from the optional end handler and from what FindEdit reports for a control id. An
 * ending calls the handler first, then sends the client a message, and the text can still be read
 * during both. Closing the box directly, or destroying its host, ends nothing in that sense and
 * reports nothing.
 */
#include "GuiTest.h"
#include "HostWindowDriver.h"
#include "RecordingClient.h"
#include "platform/HostWindow.h"
#include "platform/InPlaceEdit.h"
#include "platform/InputCodes.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

#include "platform/QtDrawing.h"

using namespace hostdriver;

namespace {

class InPlaceEditTest : public GuiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ShowWindow(host, 240, 160));
        host.SetFocus();
        ProcessEvents(&host);
        // The view reads the text back when it hears of the ending.
        client.onMessage = [this](uint32_t message, uintptr_t, intptr_t) {
            if (message == UWM_END_INPLACE_EDIT)
                textAtEnd.push_back(edit.GetWindowText());
            return intptr_t{0};
        };
        // Drops what showing and focusing the window recorded, so a test starts from an empty
        // record. The onMessage callback outlives a Clear, which the tests count on when they
        // clear and then expect textAtEnd to fill.
        client.Clear();
    }

    CInPlaceEditOptions Options(CString text = L"old") const
    {
        CInPlaceEditOptions o;
        // Spans x 20 to 120 and y 30 to 52 of the 240 by 160 host, so a click at (200, 120) lands
        // on the host and not on the box.
        o.rect = {20, 30, 120, 52};
        o.controlId = 1067;
        o.fontFace = L"Oxygen";
        o.pointSize = 9.0f;
        o.text = std::move(text);
        return o;
    }

    // Returns a list rather than a flag, so that comparing it catches an ending reported twice as
    // well as one that is missing.
    std::vector<MessageCall> EndMessages() const
    {
        std::vector<MessageCall> out;
        for (const MessageCall& m : client.messages)
            if (m.message == UWM_END_INPLACE_EDIT)
                out.push_back(m);
        return out;
    }

    RecordingClient client;
    // Declared after client and before edit, so on destruction the box goes first, then the
    // window, and the client that the window points at goes last.
    CHostWindow host{&client};
    CInPlaceEdit edit;
    std::vector<CString> textAtEnd;
};

} // namespace

TEST_F(InPlaceEditTest, OpensOverTheRectangleWithItsIdAlignmentFontAndSelectedText)
{
    struct Case {
        int id;
        CWindowRect rect;
        EditAlignment alignment;
        CString face;
        float points;
        CString text;
    };
    const Case cases[] = {
        {1066, {20, 30, 80, 50}, EditAlignment::Right, L"Oxygen", 10.0f, L"-3.5 dB"},
        {1066, {0, 0, 60, 20}, EditAlignment::Centre, L"Oxygen", 12.0f, L"1k25"},
        {1067, {5, 100, 235, 122}, EditAlignment::Left, L"Oxygen", 9.0f, L"Main Rack"},
    };
    // The expected family is the resolved one, since the name asked for and the family that a box
    // reports need not be spelled alike.
    const std::string oxygen = platform::ResolveFontFamily(QStringLiteral("Oxygen")).toStdString();
    ASSERT_FALSE(oxygen.empty());
    for (const Case& c : cases) {
        CInPlaceEditOptions o;
        o.rect = c.rect;
        o.controlId = c.id;
        o.alignment = c.alignment;
        o.fontFace = c.face;
        o.pointSize = c.points;
        o.text = c.text;
        ASSERT_TRUE(edit.Open(host, o));
        EXPECT_TRUE(edit.IsOpen());
        EXPECT_EQ(edit.GetControlId(), c.id);
        // The refused call must also leave the first box as it was, which the checks of its
        // rectangle, text and focus below confirm.
        EXPECT_FALSE(edit.Open(host, o)) << "one box at a time";
        const EditBox box = FindEdit(host, c.id);
        ASSERT_TRUE(box.found) << c.id;
        EXPECT_EQ(box.rect, c.rect);
        EXPECT_EQ(box.alignment, c.alignment);
        EXPECT_EQ(box.fontFamily, oxygen);
        EXPECT_DOUBLE_EQ(box.pointSize, c.points);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.selected, c.text);
        EXPECT_TRUE(box.focused);
        edit.Close();
        // Lets pending events run, so the next checks hold whether the box is removed at once or
        // by the event loop.
        ProcessEvents();
        EXPECT_FALSE(edit.IsOpen());
        EXPECT_FALSE(FindEdit(host, c.id).found);
    }
    EXPECT_TRUE(EndMessages().empty()) << "closing is not an ending";

    // A face that is not installed still gives a usable font.
    CInPlaceEditOptions o = Options();
    o.fontFace = L"No Such Face";
    ASSERT_TRUE(edit.Open(host, o));
    EXPECT_NE(FindEdit(host, 1067).fontFamily, "No Such Face");
}

TEST_F(InPlaceEditTest, EnterAndFocusLossCommitAndEscapeCancelsOnce)
{
    struct Case {
        const char* what;
        std::function<void()> end;
        // 1 when the ending commits and 0 when it cancels.
        uintptr_t wParam;
        // False only where another window has taken the activation, as the host cannot be expected
        // to have the focus then.
        bool hostFocusedAfter;
    };
    const Case cases[] = {
        {"Enter", [&] { Key(host, VK_RETURN); }, 1, true},
        {"Escape", [&] { Key(host, VK_ESCAPE); }, 0, true},
        {"a click on the host", [&] { Click(host, Button::Left, {200, 120}); }, 1, true},
        {"another window", [&] { OtherActiveWindow other; }, 1, false},
    };
    for (const Case& c : cases) {
        client.Clear();
        textAtEnd.clear();
        host.SetFocus();
        ASSERT_TRUE(edit.Open(host, Options()));
        Type(host, "12.5"); // replaces the selected text
        c.end();
        ProcessEvents();
        // Taking down a focused box can itself bring a focus loss, which is another way to end.
        // Comparing the whole list shows that one edit still reports one ending.
        EXPECT_EQ(EndMessages(), (std::vector<MessageCall>{{UWM_END_INPLACE_EDIT, c.wParam, 0}})) << c.what;
        // Escape also leaves the typed text readable during the message, so a receiver must look
        // at wParam before using it. Once the ending is over the text is empty.
        EXPECT_EQ(textAtEnd, std::vector<CString>{L"12.5"}) << c.what;
        EXPECT_FALSE(edit.IsOpen()) << c.what;
        EXPECT_FALSE(FindEdit(host, 1067).found) << c.what;
        EXPECT_EQ(edit.GetWindowText(), L"") << c.what;
        if (c.hostFocusedAfter) {
            EXPECT_TRUE(host.HasFocus()) << c.what;
        }
    }
}

TEST_F(InPlaceEditTest, AClickOnTheHostEndsTheEditBeforeThePanelHearsOfTheClick)
{
    ASSERT_TRUE(edit.Open(host, Options()));
    // Moves before clearing, so the record starts at the press and no mouse entry from the move
    // gets into the comparison.
    Move(host, {200, 120});
    client.Clear();
    Press(host, Button::Left, {200, 120});
    Release(host, Button::Left, {200, 120});
    // The press takes the focus from the box, which ends the edit; the host then has the focus,
    // and only after that does the client get the press and the release.
    const std::vector<std::string> expected = {"message " + std::to_string(UWM_END_INPLACE_EDIT), "set focus",
                                               "mouse 1", "mouse 2"};
    std::vector<std::string> seen;
    // Keeps the three kinds of entry whose order matters; rfind with position 0 is a prefix test.
    for (const std::string& entry : client.log)
        if (entry.rfind("message", 0) == 0 || entry.rfind("mouse", 0) == 0 || entry == "set focus")
            seen.push_back(entry);
    EXPECT_EQ(seen, expected);
}

TEST_F(InPlaceEditTest, FiltersSeeTypedCharactersAndKeysBeforeTheBox)
{
    std::vector<KeyCall> keysSeen;
    std::vector<bool> endings;
    edit.SetCharFilter([](wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'.'; });
    edit.SetKeyFilter([&](int vk, unsigned flags) {
        keysSeen.push_back({vk, flags});
        // True ends the edit as a commit, here for Tab; false leaves the key to the box.
        return vk == VK_TAB;
    });
    edit.SetEndHandler([&](bool commit) {
        endings.push_back(commit);
        textAtEnd.push_back(L"handler: " + edit.GetWindowText());
    });
    ASSERT_TRUE(edit.Open(host, Options(L"")));
    Type(host, "1a2.b3");
    EXPECT_EQ(edit.GetWindowText(), L"12.3");
    Key(host, VK_BACK); // editing keys are never filtered
    Key(host, VK_LEFT);
    // Backspace turns 12.3 into 12. and Left only moves the caret. Backspace works although the
    // character filter admits nothing but digits and the point.
    EXPECT_EQ(edit.GetWindowText(), L"12.");
    EXPECT_TRUE(edit.IsOpen());
    Key(host, VK_TAB, MK_SHIFT);
    ProcessEvents();
    // A lower bound, because the typed characters may pass the key filter too; only the last two
    // calls are pinned.
    ASSERT_GE(keysSeen.size(), 3u);
    EXPECT_EQ(keysSeen.back(), (KeyCall{VK_TAB, MK_SHIFT}));
    EXPECT_EQ(keysSeen[keysSeen.size() - 2], (KeyCall{VK_LEFT, 0}));
    EXPECT_EQ(endings, std::vector<bool>{true});
    EXPECT_EQ(textAtEnd, (std::vector<CString>{L"handler: 12.", L"12."})) << "the handler runs before the message";
    EXPECT_EQ(EndMessages(), (std::vector<MessageCall>{{UWM_END_INPLACE_EDIT, 1, 0}}));

    // Without a key filter asking for it, Tab does nothing in the box; an
    // edit may end through its handler alone.
    client.Clear();
    endings.clear();
    textAtEnd.clear();
    edit.SetKeyFilter(nullptr);
    edit.SetSendsEndMessage(false);
    ASSERT_TRUE(edit.Open(host, Options(L"5")));
    Key(host, VK_TAB);
    EXPECT_TRUE(edit.IsOpen());
    EXPECT_TRUE(FindEdit(host, 1067).focused);
    Key(host, VK_ESCAPE);
    EXPECT_EQ(endings, std::vector<bool>{false});
    EXPECT_TRUE(EndMessages().empty());
}

TEST_F(InPlaceEditTest, AnEndingMayOpenTheBoxAgainOrDestroyIt)
{
    // Opening again from the handler, as Tab moves to the next value box.
    int endings = 0;
    edit.SetSendsEndMessage(false);
    edit.SetEndHandler([&](bool) {
        if (++endings == 1) {
            CInPlaceEditOptions next = Options(L"next");
            next.rect = {20, 60, 120, 82};
            // Open refuses while a box is open, so this succeeds only if the ended box already
            // counts as closed when its handler runs.
            EXPECT_TRUE(edit.Open(host, next));
        }
    });
    ASSERT_TRUE(edit.Open(host, Options()));
    Key(host, VK_RETURN);
    ProcessEvents();
    EXPECT_EQ(endings, 1);
    // What remains of the first ending after its handler returns must not take down the box that
    // the handler opened.
    ASSERT_TRUE(edit.IsOpen());
    const EditBox box = FindEdit(host, 1067);
    EXPECT_EQ(box.rect, (CWindowRect{20, 60, 120, 82}));
    EXPECT_EQ(box.text, L"next");
    EXPECT_TRUE(box.focused);
    Key(host, VK_ESCAPE);
    EXPECT_EQ(endings, 2);
    EXPECT_FALSE(edit.IsOpen());

    // Destroyed by its own handler.
    auto owned = std::make_unique<CInPlaceEdit>();
    // Destroys the object while its own ending is still running, so the ending must not touch any
    // member after this call returns.
    owned->SetEndHandler([&](bool) { owned.reset(); });
    ASSERT_TRUE(owned->Open(host, Options()));
    Key(host, VK_RETURN);
    ProcessEvents();
    EXPECT_EQ(owned, nullptr);
    EXPECT_FALSE(FindEdit(host, 1067).found);
    // The owned edit was never told to withhold its message; none comes because it is gone before
    // the message is due.
    EXPECT_TRUE(EndMessages().empty());
}

TEST_F(InPlaceEditTest, AHostThatGoesTakesItsOpenBoxWithoutAnEnding)
{
    RecordingClient otherClient;
    auto other = std::make_unique<CHostWindow>(&otherClient);
    ASSERT_TRUE(ShowWindow(*other, 120, 80, 300, 0));
    bool ended = false;
    edit.SetEndHandler([&](bool) { ended = true; });
    ASSERT_TRUE(edit.Open(*other, Options()));
    // The edit outlives its host here, so it has to let go of the box and forget the window by
    // itself.
    other.reset();
    ProcessEvents();
    EXPECT_FALSE(edit.IsOpen());
    EXPECT_EQ(edit.GetWindowText(), L"");
    EXPECT_FALSE(ended);
    EXPECT_TRUE(otherClient.messages.empty());
    ASSERT_TRUE(edit.Open(host, Options())) << "the edit can open on another host";
}

// The window as it comes up, the end of a run, and instances side by side.
#include "gui_test.h"

namespace gui {
namespace {

using WindowTest = GuiTest;

// Asks for the item's length first, then its text. CB_GETLBTEXT writes a closing null as well, so
// "Fast Exp" with its 8 characters needs a buffer of 9. The timeouts keep a hung program from
// blocking the test forever.
std::wstring ComboItem(HWND combo, int index)
{
    DWORD_PTR len = 0;
    SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0, SMTO_NORMAL,
                        20000, &len);
    std::wstring text(len + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, 20000, &got);
    // Cuts off the closing null. An error reply to the text request, CB_ERR, is huge as an
    // unsigned number, so it exceeds a normal length and gives an empty string.
    text.resize(got <= len ? got : 0);
    return text;
}

::testing::AssertionResult At(const Placement& p, const wchar_t* cls, int x, int y, int w, int h)
{
    const RECT& r = p.rect;
    // Window class names ignore case, so the comparison does too. Right and bottom lie just
    // outside the rectangle: edges 20 and 170 make a width of 150.
    if (lstrcmpiW(p.cls.c_str(), cls) == 0 && r.left == x && r.top == y &&
        r.right - r.left == w && r.bottom - r.top == h)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << Narrow(p.cls) << " at (" << r.left << "," << r.top << ") " << r.right - r.left
           << "x" << r.bottom - r.top << ", expected " << Narrow(cls) << " at (" << x << ","
           << y << ") " << w << "x" << h;
}

TEST_F(WindowTest, ComesUpWithItsControlsInPlaceAndEmpty)
{
    const HWND w = app().window();
    EXPECT_EQ(WindowText(w), L"Generate Exp Table");
    RECT frame{};
    GetWindowRect(w, &frame);
    EXPECT_EQ(frame.right - frame.left, 500);
    EXPECT_EQ(frame.bottom - frame.top, 400);

    // Walks the direct children only. The six are the combo box, three edit fields and two
    // buttons.
    int children = 0;
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        ++children;
    EXPECT_EQ(children, 6) << "the labels are painted, not controls";

    // The closed list is one line high; the 200 pixels it was made with are
    // room for the opened list, which must show all three speeds at once.
    const Placement combo = PlacementIn(w, ui().combo);
    EXPECT_EQ(combo.rect.right - combo.rect.left, 150);
    SendMessageTimeoutW(ui().combo, CB_SHOWDROPDOWN, TRUE, 0, SMTO_NORMAL, 20000, nullptr);
    HWND list = nullptr;
    // The opened list is a window of its own outside the main window's children, so it is looked
    // up by process and class, and waited for until it is visible.
    WaitFor(
        [&] {
            list = FindWindowOf(app().pid(), L"ComboLBox");
            return list && IsWindowVisible(list);
        },
        kDeadline, "the speed list to open");
    RECT inside{};
    GetClientRect(list, &inside);
    DWORD_PTR item_height = 0;
    SendMessageTimeoutW(ui().combo, CB_GETITEMHEIGHT, 0, 0, SMTO_NORMAL, 20000, &item_height);
    EXPECT_GE(inside.bottom, 3 * static_cast<LONG>(item_height));
    // The list has to end within 200 pixels counted from y 50, so at 250 or above.
    EXPECT_LE(PlacementIn(w, list).rect.bottom, 50 + 200);
    SendMessageTimeoutW(ui().combo, CB_SHOWDROPDOWN, FALSE, 0, SMTO_NORMAL, 20000, nullptr);
    EXPECT_EQ(app().SelectedSpeedIndex(), CB_ERR) << "opening the list chose nothing";

    EXPECT_TRUE(At(PlacementIn(w, ui().levels), L"Edit", 20, 120, 150, 20));
    EXPECT_TRUE(At(PlacementIn(w, ui().generate), L"Button", 20, 240, 150, 30));
    EXPECT_TRUE(At(PlacementIn(w, ui().copy), L"Button", 250, 320, 150, 30));
    EXPECT_TRUE(At(PlacementIn(w, ui().multiplier), L"Edit", 20, 200, 150, 20));
    EXPECT_TRUE(At(PlacementIn(w, ui().output), L"Edit", 200, 10, 280, 300));
    EXPECT_TRUE(GetWindowLongW(ui().output, GWL_STYLE) & ES_MULTILINE);

    EXPECT_EQ(WindowText(ui().generate), L"Generuj Tabele");
    EXPECT_EQ(WindowText(ui().copy), L"Copy to Clipboard");

    DWORD_PTR count = 0;
    SendMessageTimeoutW(ui().combo, CB_GETCOUNT, 0, 0, SMTO_NORMAL, 20000, &count);
    // Stops the test here on a wrong count, because the items below are read by index.
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(ComboItem(ui().combo, 0), L"Fast Exp");
    EXPECT_EQ(ComboItem(ui().combo, 1), L"Normal Exp");
    EXPECT_EQ(ComboItem(ui().combo, 2), L"Slow Exp");
    EXPECT_EQ(app().SelectedSpeedIndex(), CB_ERR) << "no speed is chosen at start";

    EXPECT_EQ(app().Text(ui().levels), L"");
    EXPECT_EQ(app().Text(ui().multiplier), L"");
    EXPECT_EQ(app().Output(), L"");
    EXPECT_EQ(app().FindMessageBox(), nullptr);
}

TEST_F(WindowTest, ClosingAnUntouchedWindowEndsTheProcessWithCodeZero)
{
    EXPECT_EQ(app().CloseAndWait(), 0u);
}

// Only the levels are spoiled before the second attempt. Speed and multiplier stay valid, so the
// message can only be about the levels.
TEST_F(WindowTest, ClosingAfterWorkEndsTheProcessWithCodeZero)
{
    Fill(Speed::Normal, L"10", L"100");
    GenerateExpecting(kSuccess);
    Copy();
    // A failed read as the last one: the field buffer of that read is freed at the end.
    app().Type(ui().levels, L"x");
    GenerateExpecting(kBadLevels);
    EXPECT_EQ(app().CloseAndWait(), 0u);
}

TEST_F(WindowTest, TwoInstancesKeepTheirOwnState)
{
    App& first = app();
    // Destroyed when the test body ends, before TearDown ends the first instance.
    App second;
    ASSERT_NE(first.window(), second.window());

    Fill(Speed::Fast, L"3", L"10");
    ExpectMessage(Generate(first), first.window(), kSuccess);
    // Three levels give four entries: 0, 10*1, 10*4 and the closing 1073741824.
    const std::string first_table = "new LevelXP[4] = {\n0,10,40,1073741824}";

    // The second one has no speed of its own yet, whatever the first has.
    const Controls& s = second.controls();
    second.Type(s.levels, L"4");
    second.Type(s.multiplier, L"7");
    ExpectMessage(Generate(second), second.window(), kNoSpeed);

    // The texts typed before the refusal are still in the fields, so choosing a speed is enough
    // for the retry.
    second.ChooseSpeed(Speed::Slow);
    ExpectMessage(Generate(second), second.window(), kSuccess);
    // The steps are 35 times 1, 4 and 9, where Slow turns the multiplier 7 into 35.
    const std::string second_table = "new LevelXP[5] = {\n0,35,140,315,1073741824}";

    EXPECT_EQ(first.Output(), WithCrLf(first_table));
    EXPECT_EQ(second.Output(), WithCrLf(second_table));
    // One trace line per table entry, four here and five for the second. The second's refused
    // attempt left no line.
    EXPECT_EQ(first.Trace(), "1\n1\n1\n1\n");
    EXPECT_EQ(second.Trace(), "3\n3\n3\n3\n3\n");

    // Both instances share one clipboard, so each copy is read before the next replaces it. The
    // output field holds CR LF line ends, while the clipboard text is compared with plain line
    // feeds.
    Copy(first);
    EXPECT_EQ(ClipboardText(), first_table);
    Copy(second);
    EXPECT_EQ(ClipboardText(), second_table);

    EXPECT_EQ(second.CloseAndWait(), 0u);
    EXPECT_TRUE(first.Running()) << "closing one instance must leave the other alone";
    EXPECT_EQ(first.Output(), WithCrLf(first_table));
    EXPECT_EQ(first.CloseAndWait(), 0u);
}

}  // namespace
}  // namespace gui

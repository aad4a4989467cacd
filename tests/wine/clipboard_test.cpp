// "Copy to Clipboard": what it copies, what it never does, and a busy clipboard.
#include "gui_test.h"

#include <algorithm>

namespace gui {
namespace {

using ClipboardTest = GuiTest;

const char kFastTable[] = "new LevelXP[4] = {\n0,10,40,1073741824}";

TEST_F(ClipboardTest, CopyBeforeAnyTableGivesAnEmptyText)
{
    PutOnClipboard(kSentinel);
    Copy();
    EXPECT_EQ(ClipboardText(), "");
}

// Copy is no second Generate: valid inputs and a speed are there, yet
// nothing is built, shown or traced.
TEST_F(ClipboardTest, CopyNeverGenerates)
{
    Fill(Speed::Fast, L"3", L"10");
    PutOnClipboard(kSentinel);
    Copy();
    EXPECT_EQ(app().Output(), L"");
    EXPECT_EQ(app().TraceLines(), 0u);
    EXPECT_EQ(ClipboardText(), "");
}

class FirstFailureTest : public GuiTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refused table leaves nothing behind: not the rows built before the
// failing one, not the sentinel.
TEST_P(FirstFailureTest, LeavesAnEmptyTextToCopy)
{
    const RefusedCase& c = GetParam();
    Fill(c.speed, c.levels, c.multiplier);
    GenerateExpecting(*c.message);
    EXPECT_EQ(app().Output(), L"");
    PutOnClipboard(kSentinel);
    Copy();
    EXPECT_EQ(ClipboardText(), "");
}

const RefusedCase kFirstFailures[] = {
    {"over_limit_at_last_row", Speed::Fast, L"32769", L"1", &kOverLimit},
    {"over_limit_at_row_one", Speed::Slow, L"1", L"858993460", &kOverLimit},
    {"too_much_text", Speed::Normal, L"2147483647", L"0", &kTooLarge},
};
INSTANTIATE_TEST_SUITE_P(Refused, FirstFailureTest, ::testing::ValuesIn(kFirstFailures),
                         CaseName());

// The button copies the table it built, not what the user typed over it.
TEST_F(ClipboardTest, CopiesTheTableNotEditsInTheOutputField)
{
    Fill(Speed::Fast, L"3", L"10");
    GenerateExpecting(kSuccess);
    const std::size_t traced = app().TraceLines();
    app().Type(ui().output, L"edited");
    ExpectNoMessage("after typing into the output field");
    Copy();
    EXPECT_EQ(ClipboardText(), kFastTable);
    EXPECT_EQ(app().Output(), L"edited");
    EXPECT_EQ(app().TraceLines(), traced);
}

TEST_F(ClipboardTest, BusyClipboardGivesTheCopyFailedMessage)
{
    Fill(Speed::Fast, L"3", L"10");
    GenerateExpecting(kSuccess);
    PutOnClipboard(kSentinel);
    {
        ClipboardHold hold;
        app().ClickCopy();
        ExpectMessage(app().TakeMessage("clicking Copy to Clipboard on a busy clipboard"),
                      app().window(), kCopyFailed);
        ExpectNoMessage("after the copy-failed message");
    }
    EXPECT_EQ(ClipboardText(), kSentinel);
    EXPECT_EQ(app().Output(), WithCrLf(kFastTable));

    // Once the clipboard is free again, the same click works.
    Copy();
    EXPECT_EQ(ClipboardText(), kFastTable);
}

// Each failed copy of a large table must give back what it took. Without
// that, 20 tries keep about 20 x 316 KB.
TEST_F(ClipboardTest, FailedCopiesLeakNothing)
{
    Fill(Speed::Fast, L"32768", L"1");
    GenerateExpecting(kSuccess);
    const std::wstring shown = app().Output();
    const std::size_t table_bytes =
        shown.size() - static_cast<std::size_t>(std::count(shown.begin(), shown.end(), L'\r'));
    ASSERT_GT(table_bytes, 300000u);

    constexpr int kTries = 20;
    ClipboardHold hold;
    auto fail_once = [&] {
        app().ClickCopy();
        const MessageBoxInfo box = app().TakeMessage("a copy onto a busy clipboard");
        ASSERT_EQ(box.text, kCopyFailed);
    };
    // Warm-up, so lazily grown heaps do not count.
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(fail_once());
    const std::uint64_t before = CommittedBytes(app().process());
    ASSERT_GT(before, table_bytes) << "the memory figure must be a real one";
    const DWORD gdi_before = GetGuiResources(app().process(), GR_GDIOBJECTS);
    const DWORD user_before = GetGuiResources(app().process(), GR_USEROBJECTS);
    for (int i = 0; i < kTries; ++i)
        ASSERT_NO_FATAL_FAILURE(fail_once());
    const std::uint64_t after = CommittedBytes(app().process());

    const std::uint64_t growth = after > before ? after - before : 0;
    EXPECT_LT(growth, kTries * table_bytes / 4)
        << "committed bytes grew from " << before << " to " << after;
    // Wine does not count these (always 0); Windows does.
    EXPECT_EQ(GetGuiResources(app().process(), GR_GDIOBJECTS), gdi_before);
    EXPECT_EQ(GetGuiResources(app().process(), GR_USEROBJECTS), user_before);
}

}  // namespace
}  // namespace gui

// What every GUI test shares: one freshly started program, the texts it must
// show (written out here, so a typo in the program shows up) and small steps.
#pragma once

#include "app_driver.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gui {

inline const std::wstring kCaption = L"Hhihih";
inline const std::wstring kNoSpeed = L"Nie wybrałeś szybkości bicia expa!";
inline const std::wstring kBadLevels = L"Nie poprawna ilosc leveli";
inline const std::wstring kBadMultiplier = L"Mnożnik jest do niczego";
inline const std::wstring kOverLimit =
    L"Wystapił błąd (Zmniejsz liczbę leveli , ustaw inny mnożnik lub zmień szybkośc bicia expa)";
inline const std::wstring kSuccess =
    L"Skopiuj teraz tabelke za pomocą prawego klawisza myszy lub za pomocą przycisku Copy to "
    L"Clipboard";
inline const std::wstring kTooLarge =
    L"Za mało pamięci na tak dużą tabelę (zmniejsz liczbę leveli)";
inline const std::wstring kCopyFailed = L"Nie udało się skopiować tabeli do schowka";

// Put on the clipboard before a test, so "nothing was copied" can be told
// apart from "an empty text was copied".
inline const std::string kSentinel = "sentinel put here by the test";

// The trace number of a speed (1 Fast, 2 Normal, 3 Slow).
inline char TraceDigit(Speed s) { return static_cast<char>('1' + static_cast<int>(s)); }

// Checks the shape every message of the program shares, and its text.
inline void ExpectMessage(const MessageBoxInfo& box, HWND main_window, const std::wstring& text)
{
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, kCaption);
    EXPECT_EQ(box.owner, main_window) << "the box must be owned by the main window";
    EXPECT_TRUE(box.icon) << "the box must show the information icon";
    ASSERT_EQ(box.buttons.size(), 1u) << "exactly one push button";
    EXPECT_EQ(box.buttons[0].id, IDOK);
    EXPECT_EQ(box.buttons[0].text, L"OK");
}

// A generation the program must refuse, and the message it must give.
struct RefusedCase {
    const char* name;
    Speed speed;
    const wchar_t* levels;
    const wchar_t* multiplier;
    const std::wstring* message;
    long long rows_traced = -1;  // trace lines this attempt adds; -1: not fixed
};

inline void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override { app_ = std::make_unique<App>(); }
    void TearDown() override { app_.reset(); }

    App& app() { return *app_; }
    const Controls& ui() { return app_->controls(); }

    void Fill(Speed speed, const std::wstring& levels, const std::wstring& multiplier)
    {
        app().ChooseSpeed(speed);
        app().Type(ui().levels, levels);
        app().Type(ui().multiplier, multiplier);
    }

    // Clicks "Generuj Tabele", then reads and dismisses the box it brings.
    MessageBoxInfo Generate(App& which)
    {
        which.ClickGenerate();
        return which.TakeMessage("clicking Generuj Tabele");
    }
    MessageBoxInfo Generate() { return Generate(app()); }

    // Clicks "Generuj Tabele" and checks the one message it must bring.
    void GenerateExpecting(const std::wstring& text)
    {
        const MessageBoxInfo box = Generate();
        ExpectMessage(box, app().window(), text);
        ExpectNoMessage("after the first message was dismissed");
    }

    // Once the program has caught up, no message box may be on screen.
    void ExpectNoMessage(App& which, const std::string& when)
    {
        which.Settle();
        if (HWND box = which.FindMessageBox()) {
            ADD_FAILURE() << "unexpected message box " << when << ": \""
                          << Narrow(which.ReadMessageBox(box).text) << "\"";
            which.Dismiss(box);
        }
    }
    void ExpectNoMessage(const std::string& when) { ExpectNoMessage(app(), when); }

    // A click on "Copy to Clipboard" that must succeed silently.
    void Copy(App& which)
    {
        which.ClickCopy();
        ExpectNoMessage(which, "after copying");
    }
    void Copy() { Copy(app()); }

private:
    std::unique_ptr<App> app_;
};

}  // namespace gui

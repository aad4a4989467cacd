// Starts GenerateExpTable.exe as a process of its own and works it the way a
// person does: through its window, its controls and its message boxes.
// Driver-level trouble (no window, a wait that ran out) throws
// std::runtime_error with a plain description; GoogleTest reports it.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gui {

using Ms = std::chrono::milliseconds;

// Wine can take many seconds to show a first window on a busy machine.
inline constexpr Ms kStartDeadline{90000};
// Every other wait: far beyond what any step needs, only there to end a hang.
// The 32-bit program runs emulated in the tests: its output field takes about
// 15 to 30 s to take the largest table.
inline constexpr Ms kDeadline{120000};

// The list's items, in the order the program adds them.
enum class Speed { Fast = 0, Normal = 1, Slow = 2 };

struct Button {
    int id;
    std::wstring text;
};

struct MessageBoxInfo {
    HWND owner = nullptr;
    std::wstring caption;
    std::wstring text;
    std::vector<Button> buttons;  // the visible push buttons only
    bool icon = false;            // an icon is shown (which one cannot be told apart here)
};

// The six controls of the main window.
struct Controls {
    HWND combo = nullptr;
    HWND levels = nullptr;
    HWND generate = nullptr;
    HWND copy = nullptr;
    HWND multiplier = nullptr;
    HWND output = nullptr;
};

// Where a control sits, in the main window's client coordinates.
struct Placement {
    std::wstring cls;
    RECT rect;
};

// The program's exe: beside this test exe.
std::wstring ProgramPath();

// Polls `done` until it returns true; throws `what` when the deadline passes.
template <class Pred>
void WaitFor(Pred done, Ms deadline, const std::string& what)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (done())
            return;
        if (std::chrono::steady_clock::now() > end)
            throw std::runtime_error("gave up waiting " + std::to_string(deadline.count()) +
                                     " ms for " + what);
        Sleep(10);
    }
}

// Text of any window, also one of another process, through WM_GETTEXT.
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// A top-level window of the process with that class, visible or not.
HWND FindWindowOf(DWORD pid, const wchar_t* cls);
Placement PlacementIn(HWND parent, HWND child);

class App {
public:
    // Starts the program with its standard output going to a file of its own
    // and waits until its window and all six controls are there.
    App();
    // Ends the process if a test left it running, and removes the file.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    DWORD pid() const { return pid_; }
    HANDLE process() const { return process_; }
    HWND window() const { return window_; }
    const Controls& controls() const { return controls_; }

    // Types the item's first letter into the closed list, as a person does on
    // a focused list; the list selects the item and notifies the window.
    // Throws when that brings up a message box.
    void ChooseSpeed(Speed speed);
    int SelectedSpeedIndex() const;

    // Selects everything, deletes it, then types `text` a character at a time.
    // Throws when the field did not take all of it, or a message box came up.
    void Type(HWND field, const std::wstring& text);
    std::wstring Text(HWND control) const { return WindowText(control); }
    std::wstring Output() const { return WindowText(controls_.output); }

    // Posted, never sent: the click may open a modal box.
    void Click(HWND button);
    void ClickGenerate() { Click(controls_.generate); }
    void ClickCopy() { Click(controls_.copy); }

    // Returns once the program has handled every message posted to it so far
    // (a marker posted behind them has come through).
    void Settle();

    // The program's message box now on screen, if any.
    HWND FindMessageBox() const;
    HWND WaitForMessageBox(const std::string& after);
    MessageBoxInfo ReadMessageBox(HWND box) const;
    // Presses OK and waits until the box is gone.
    void Dismiss(HWND box);
    // Waits for the box that `after` caused, reads it and presses OK.
    MessageBoxInfo TakeMessage(const std::string& after);

    // The per-row trace the program wrote to its standard output so far,
    // with Windows' CR LF line ends read as LF.
    std::string Trace() const;
    std::size_t TraceLines() const;

    // Asks the window to close and waits for the process to end.
    DWORD CloseAndWait();
    bool Running() const;

private:
    // Finds the six controls by class and place; returns those not found.
    std::string PlaceControls();
    void Kill();
    void Post(HWND to, UINT msg, WPARAM w, LPARAM l);
    void FailOnMessageBox(const std::string& after);
    LRESULT Send(HWND to, UINT msg, WPARAM w, LPARAM l) const;

    HANDLE process_ = nullptr;
    HANDLE job_ = nullptr;
    DWORD pid_ = 0;
    HWND window_ = nullptr;
    Controls controls_;
    std::wstring trace_path_;
    std::uintptr_t marker_ = 0;
};

// ---- Clipboard, seen from this test process ----------------------------

// Replaces the clipboard's contents with `text` as CF_TEXT.
void PutOnClipboard(const std::string& text);
// The CF_TEXT bytes up to the NUL; nullopt when the clipboard has no text.
std::optional<std::string> ClipboardText();

// Keeps the clipboard open, so nobody else can open it, until destroyed.
class ClipboardHold {
public:
    ClipboardHold();
    ~ClipboardHold();
    ClipboardHold(const ClipboardHold&) = delete;
    ClipboardHold& operator=(const ClipboardHold&) = delete;
};

// ---- Resource use of a process -------------------------------------------

// Bytes the process has committed for itself (its commit charge).
std::uint64_t CommittedBytes(HANDLE process);

// Text helpers.
std::wstring Widen(const std::string& ascii);
std::string Narrow(const std::wstring& text);  // UTF-8, for failure messages
// The table as the output field shows it: every bare LF turned into CR LF.
std::wstring WithCrLf(const std::string& text);

}  // namespace gui

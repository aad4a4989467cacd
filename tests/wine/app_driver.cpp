/*
 * Drives the real program from another process and checks what it shows. Constructing an App
 * starts the program with its output going to a temporary file, then waits for its window and
 * finds the controls by class and position. Input is posted to the program's message queue, and
 * Settle or a wait for a message box tells when it has been handled; answers are read back with
 * sent messages that time out. Failures are thrown as std::runtime_error. The free functions at
 * the end put text on the clipboard, read it, hold it open, and measure a process's memory.
 */
#include "app_driver.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace gui {

namespace {

// A window of another process must answer within this, or it is hung.
constexpr UINT kAnswerMs = 20000;

std::string Hex(std::uintptr_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

// The return value of SendMessageTimeoutW only says whether the window answered; the answer itself
// comes back through `result`. So an answer of 0, such as the length of an empty field, is not
// taken for a failure.
LRESULT SendOrThrow(HWND to, UINT msg, WPARAM w, LPARAM l)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(to, msg, w, l, SMTO_NORMAL, kAnswerMs, &result))
        throw std::runtime_error("window " + Hex(reinterpret_cast<std::uintptr_t>(to)) +
                                 " did not answer message " + Hex(msg));
    return static_cast<LRESULT>(result);
}

// Window class names ignore case, so "STATIC" and "Static" must match.
bool SameText(const std::wstring& a, const wchar_t* b)
{
    return lstrcmpiW(a.c_str(), b) == 0;
}

// One control to look for: its class, its top-left corner in the main window's client coordinates,
// the Controls field that receives its handle, and the name used in error messages.
struct Slot {
    const wchar_t* cls;
    int x, y;
    HWND Controls::*member;
    const char* what;
};

// Found by class and top-left corner, the way the program lays them out.
const Slot kSlots[] = {
    {L"ComboBox", 20, 50, &Controls::combo, "speed list"},
    {L"Edit", 20, 120, &Controls::levels, "levels field"},
    {L"Button", 20, 240, &Controls::generate, "Generuj Tabele button"},
    {L"Button", 250, 320, &Controls::copy, "Copy to Clipboard button"},
    {L"Edit", 20, 200, &Controls::multiplier, "multiplier field"},
    {L"Edit", 200, 10, &Controls::output, "output field"},
};

// Named callbacks, not lambdas: the 32-bit build needs __stdcall ones.
BOOL CALLBACK CollectWindow(HWND w, LPARAM p)
{
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
    // Returning FALSE would end the enumeration at this window.
    return TRUE;
}

// EnumChildWindows also goes down into grandchildren, such as the parts inside a combo box, so the
// result is filtered to windows whose parent is `parent` itself.
std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> out;
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&out));
    std::vector<HWND> direct;
    for (HWND c : out)
        if (GetParent(c) == parent)
            direct.push_back(c);
    return direct;
}

// EnumWindows lists the windows of other processes too, so both the process id and the class must
// match. Hidden windows are included; callers that need a visible one check for it themselves.
std::vector<HWND> TopLevelWindows(DWORD pid, const wchar_t* cls)
{
    std::vector<HWND> all;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> found;
    for (HWND w : all) {
        DWORD owner_pid = 0;
        GetWindowThreadProcessId(w, &owner_pid);
        if (owner_pid == pid && SameText(ClassName(w), cls))
            found.push_back(w);
    }
    return found;
}

// A hidden window of this process, so the clipboard has a proper owner.
HWND ClipboardOwner()
{
    // Created once, on the first call. A failed creation is remembered as null, so later calls
    // throw as well.
    static HWND owner = CreateWindowExW(0, L"Static", L"gui tests clipboard", WS_POPUP, 0, 0, 0,
                                        0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!owner)
        throw std::runtime_error("cannot create the clipboard owner window");
    return owner;
}

// On return the clipboard is open for this process, and the caller must close it; until then other
// programs cannot open it.
void OpenClipboardOrThrow()
{
    // The program, or Wine's own clipboard bridge, may hold it for a moment.
    WaitFor([] { return OpenClipboard(ClipboardOwner()) != FALSE; }, kDeadline,
            "the clipboard to open");
}

}  // namespace

// Converts char by char, so it is right for ASCII only; UTF-8 sequences would not be decoded.
std::wstring Widen(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::string Narrow(const std::wstring& text)
{
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    // Otherwise it runs twice: once to learn the size, once to fill the string.
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// Gives text the line ends a Windows edit control uses: "a\nb" becomes "a\r\nb". The input must
// have bare \n, since "\r\n" would come out as "\r\r\n".
std::wstring WithCrLf(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size() + text.size() / 100);
    for (char c : text) {
        if (c == '\n')
            out += L'\r';
        // Through unsigned char, byte 0xE9 becomes U+00E9; a signed char would be sign-extended to
        // 0xFFE9.
        out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return out;
}

std::wstring ProgramPath()
{
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length means the whole path was read. Otherwise the buffer doubles and the
        // call is repeated.
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    // The last separator is kept, so the program is looked for in the directory of this test
    // executable.
    return self.substr(0, self.find_last_of(L"\\/") + 1) + L"GenerateExpTable.exe";
}

// GetWindowTextW cannot read a control in another process, so the text is asked for by message.
// The buffer has one extra place for the terminator, which the returned count leaves out, and the
// result is cut to the characters really copied.
std::wstring WindowText(HWND window)
{
    const auto len = static_cast<std::size_t>(SendOrThrow(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(len + 1, L'\0');
    const auto got = static_cast<std::size_t>(
        SendOrThrow(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(got < len ? got : len);
    return text;
}

std::wstring ClassName(HWND window)
{
    // Zeroed, so a failed call gives an empty name.
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

Placement PlacementIn(HWND parent, HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    // GetWindowRect gives screen coordinates. The RECT is mapped as two points into the parent's
    // client area, where the positions in kSlots are measured.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return {ClassName(child), r};
}

// ---- App ----------------------------------------------------------------

App::App()
{
    const std::wstring exe = ProgramPath();
    if (GetFileAttributesW(exe.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw std::runtime_error("program not found: " + Narrow(exe));

    wchar_t dir[MAX_PATH + 1] = {};
    wchar_t file[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, dir);
    // With 0 as the number, the call picks an unused name and creates the file, which reserves the
    // name.
    if (!GetTempFileNameW(dir, L"gxt", 0, file))
        throw std::runtime_error("cannot create a file for the program's output");
    trace_path_ = file;

    // TRUE makes the handle inheritable; the child gets it because CreateProcessW below is also
    // told to inherit handles.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(trace_path_.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + Narrow(trace_path_));

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it needs a buffer of its own. The quotes
    // keep a path with spaces as one argument.
    std::wstring cmd = L"\"" + exe + L"\"";
    // Started suspended so that it joins the job below before running any of its own code.
    const BOOL started = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED, nullptr, nullptr, &si, &pi);
    // Taken before CloseHandle, which could overwrite the error code.
    const DWORD err = GetLastError();
    CloseHandle(out);
    if (!started)
        throw std::runtime_error("cannot start " + Narrow(exe) + ", error " + std::to_string(err));
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;

    // Should this test process die, the job takes the program down with it.
    job_ = CreateJobObjectW(nullptr, nullptr);
    // Without a job the tests still run; only the clean-up after a dead test process is lost.
    if (job_) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        AssignProcessToJobObject(job_, process_);
    }
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);

    try {
        WaitFor(
            [&] {
                // A program that has ended will never show a window, so there is no point in
                // waiting out the deadline.
                if (!Running())
                    throw std::runtime_error("the program ended before showing its window");
                for (HWND w : TopLevelWindows(pid_, L"WindowsApp"))
                    if (IsWindowVisible(w)) {
                        window_ = w;
                        return true;
                    }
                return false;
            },
            kStartDeadline, "the program's \"WindowsApp\" window to appear");

        // Created before the window is shown, but Wine may still be busy.
        std::string missing;
        // Replaces the plain timeout message with the names of the controls still missing at the
        // last attempt.
        try {
            WaitFor([&] { return (missing = PlaceControls()).empty(); }, kDeadline,
                    "the six controls");
        } catch (const std::runtime_error&) {
            throw std::runtime_error("the main window lacks, at their places: " + missing);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the program has
        // to be ended here.
        Kill();
        throw;
    }
}

// Starts afresh on each call, so it can be repeated until it succeeds. Returns the missing
// controls' names joined by ", ", or an empty string when all were found. Class and corner must
// match exactly.
std::string App::PlaceControls()
{
    controls_ = {};
    const std::vector<HWND> children = Children(window_);
    std::string missing;
    for (const Slot& s : kSlots) {
        for (HWND c : children) {
            const Placement p = PlacementIn(window_, c);
            if (SameText(p.cls, s.cls) && p.rect.left == s.x && p.rect.top == s.y)
                controls_.*s.member = c;
        }
        if (!(controls_.*s.member))
            missing += std::string(missing.empty() ? "" : ", ") + s.what;
    }
    return missing;
}

App::~App()
{
    // First, because the running program holds the output file open.
    Kill();
    if (job_)
        CloseHandle(job_);
    if (process_)
        CloseHandle(process_);
    if (!trace_path_.empty())
        DeleteFileW(trace_path_.c_str());
}

// A wait of 0 ms only polls: WAIT_TIMEOUT means the process has not ended. False as well when no
// process was started.
bool App::Running() const
{
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

void App::Kill()
{
    if (Running()) {
        TerminateProcess(process_, 99);
        // TerminateProcess returns before the process is really gone, so its end is waited for.
        WaitForSingleObject(process_, static_cast<DWORD>(kDeadline.count()));
    }
}

LRESULT App::Send(HWND to, UINT msg, WPARAM w, LPARAM l) const
{
    return SendOrThrow(to, msg, w, l);
}

// The speed's numeric value is both the item's index and the place of its letter in "FNS": value 1
// posts 'N' and must end with item 1 selected. Unlike CB_SETCURSEL, a typed letter makes the list
// notify its parent of the change.
void App::ChooseSpeed(Speed speed)
{
    const int index = static_cast<int>(speed);
    Post(controls_.combo, WM_CHAR, static_cast<WPARAM>(L"FNS"[index]), 1);
    Settle();
    FailOnMessageBox("choosing a speed");
    if (SelectedSpeedIndex() != index)
        throw std::runtime_error("typing the item's letter did not select item " +
                                 std::to_string(index) + " of the speed list");
}

// CB_ERR, which is -1, when nothing is selected.
int App::SelectedSpeedIndex() const
{
    return static_cast<int>(Send(controls_.combo, CB_GETCURSEL, 0, 0));
}

// Posted like real keystrokes: a sent one would not come back while a
// message box, wrongly brought up by typing, waits for its OK.
void App::Type(HWND field, const std::wstring& text)
{
    // Selects the whole content, so that the backspace after it empties the field.
    Post(field, EM_SETSEL, 0, -1);
    Post(field, WM_CHAR, VK_BACK, 1);
    for (wchar_t c : text)
        Post(field, WM_CHAR, static_cast<WPARAM>(c), 1);
    Settle();
    FailOnMessageBox("typing \"" + Narrow(text) + "\" into a field");
    const std::wstring got = WindowText(field);
    // A field that refuses or changes a character fails here, so `text` must be exactly what the
    // field will hold.
    if (got != text)
        throw std::runtime_error("typed \"" + Narrow(text) + "\" but the field holds \"" +
                                 Narrow(got) + "\"");
}

// Returns as soon as the message is queued; Settle tells when it has been handled.
void App::Post(HWND to, UINT msg, WPARAM w, LPARAM l)
{
    if (!PostMessageW(to, msg, w, l))
        throw std::runtime_error("cannot post to the program, error " +
                                 std::to_string(GetLastError()));
}

void App::FailOnMessageBox(const std::string& after)
{
    if (HWND box = FindMessageBox()) {
        const std::wstring text = ReadMessageBox(box).text;
        // The text is read first, as the box is gone afterwards. Closing it keeps the program from
        // staying stuck behind it.
        Dismiss(box);
        throw std::runtime_error(after + " brought up a message box: \"" + Narrow(text) + "\"");
    }
}

// Posted, since a sent click would not return while the handler shows a message box. It does not
// wait: follow it with Settle or WaitForMessageBox.
void App::Click(HWND button) { Post(button, BM_CLICK, 0, 0); }

// Waits until everything posted so far has been handled, by posting a marker into item 0 and
// asking for it until it comes back. The question is sent, and sent messages can overtake posted
// ones, so early answers may still hold the old value. The counter makes each call's marker new,
// so one left by an earlier call does not end the wait. A message box runs a message loop of its
// own, so this can return while one is open.
void App::Settle()
{
    // The list's item data is invisible and unused by the program: a safe
    // marker. Posted messages of one thread come through in order.
    const auto marker = static_cast<LPARAM>(++marker_ * 7919 + pid_);
    Post(controls_.combo, CB_SETITEMDATA, 0, marker);
    WaitFor([&] { return Send(controls_.combo, CB_GETITEMDATA, 0, 0) == marker; }, kDeadline,
            "the program to handle the messages posted to it");
}

HWND FindWindowOf(DWORD pid, const wchar_t* cls)
{
    for (HWND w : TopLevelWindows(pid, cls))
        if (IsWindow(w))
            return w;
    return nullptr;
}

// #32770 is the system's dialog class, which message boxes use.
HWND App::FindMessageBox() const { return FindWindowOf(pid_, L"#32770"); }

HWND App::WaitForMessageBox(const std::string& after)
{
    HWND box = nullptr;
    WaitFor(
        [&] {
            if (!Running())
                throw std::runtime_error("the program ended while a message box was expected");
            box = FindMessageBox();
            // A box can be found before it is shown, so being visible is required too.
            return box && IsWindowVisible(box);
        },
        kDeadline, "a message box after " + after);
    return box;
}

MessageBoxInfo App::ReadMessageBox(HWND box) const
{
    MessageBoxInfo info;
    info.owner = GetWindow(box, GW_OWNER);
    info.caption = WindowText(box);
    // The message text has control id 0xFFFF in a message box; without such a control the text
    // stays empty.
    if (HWND text = GetDlgItem(box, 0xFFFF))
        info.text = WindowText(text);
    for (HWND c : Children(box)) {
        // Hidden controls are not part of what the user sees, so they are left out.
        if (!IsWindowVisible(c))
            continue;
        const auto style = GetWindowLongW(c, GWL_STYLE);
        // The low style bits hold the kind of static control. The icon counts only if such a
        // control really has an image set.
        if (SameText(ClassName(c), L"Static") && (style & SS_TYPEMASK) == SS_ICON)
            info.icon = info.icon || SendOrThrow(c, STM_GETICON, 0, 0) != 0;
        if (!SameText(ClassName(c), L"Button"))
            continue;
        const auto type = style & BS_TYPEMASK;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            std::wstring label;
            for (wchar_t ch : WindowText(c))
                if (ch != L'&')
                    label += ch;
            info.buttons.push_back({GetDlgCtrlID(c), label});
        }
    }
    return info;
}

// Presses OK if it is there and visible, otherwise asks the box to close. Both are posted, and the
// wait ends when the window no longer exists, so `box` must not be used afterwards.
void App::Dismiss(HWND box)
{
    if (HWND ok = GetDlgItem(box, IDOK); ok && IsWindowVisible(ok))
        PostMessageW(ok, BM_CLICK, 0, 0);
    else
        PostMessageW(box, WM_CLOSE, 0, 0);
    WaitFor([&] { return !IsWindow(box); }, kDeadline, "the message box to close");
}

MessageBoxInfo App::TakeMessage(const std::string& after)
{
    HWND box = WaitForMessageBox(after);
    MessageBoxInfo info = ReadMessageBox(box);
    Dismiss(box);
    return info;
}

// Can be called while the program runs: the file must be opened with write sharing, because the
// program still has it open for writing. Carriage returns are dropped, so lines end in \n alone.
std::string App::Trace() const
{
    HANDLE f = CreateFileW(trace_path_.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot read " + Narrow(trace_path_));
    std::string data;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0)
        data.append(buf, got);
    CloseHandle(f);
    data.erase(std::remove(data.begin(), data.end(), '\r'), data.end());
    return data;
}

// Counts finished lines: "a\nb" gives 1. The file is read again on each call.
std::size_t App::TraceLines() const
{
    std::size_t n = 0;
    for (char c : Trace())
        n += c == '\n';
    return n;
}

DWORD App::CloseAndWait()
{
    if (!PostMessageW(window_, WM_CLOSE, 0, 0))
        throw std::runtime_error("cannot post WM_CLOSE to the program");
    if (WaitForSingleObject(process_, static_cast<DWORD>(kDeadline.count())) != WAIT_OBJECT_0)
        throw std::runtime_error("the program did not end after its window was closed");
    // Read only after the wait, since a running process would report STILL_ACTIVE instead of its
    // exit code.
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

// ---- Clipboard ------------------------------------------------------------

void PutOnClipboard(const std::string& text)
{
    OpenClipboardOrThrow();
    // Also makes this process's window the clipboard's owner, which must happen before data is
    // set.
    EmptyClipboard();
    // Clipboard memory must be movable, and CF_TEXT ends with a zero byte, hence the extra one.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool ok = false;
    if (block) {
        auto* p = static_cast<char*>(GlobalLock(block));
        CopyMemory(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        ok = SetClipboardData(CF_TEXT, block) != nullptr;
        // After a successful SetClipboardData the block belongs to the system, so it is freed only
        // on failure.
        if (!ok)
            GlobalFree(block);
    }
    // Closed before any throw, so a failure does not leave the clipboard locked.
    CloseClipboard();
    if (!ok)
        throw std::runtime_error("cannot put text on the clipboard");
}

// Returns nullopt when there is no CF_TEXT or it cannot be locked, which differs from an empty
// string. The block stays the clipboard's property and is not freed here.
std::optional<std::string> ClipboardText()
{
    OpenClipboardOrThrow();
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        const auto* p = static_cast<const char*>(GlobalLock(data));
        if (p) {
            const SIZE_T size = GlobalSize(data);
            SIZE_T n = 0;
            // GlobalSize may be larger than the text, so the zero byte ends it; the size bound
            // covers a block without one.
            while (n < size && p[n] != '\0')
                ++n;
            text.emplace(p, n);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Keeps the clipboard open for the object's lifetime, so that another program's attempt to open it
// fails.
ClipboardHold::ClipboardHold() { OpenClipboardOrThrow(); }

ClipboardHold::~ClipboardHold() { CloseClipboard(); }

std::uint64_t CommittedBytes(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    // The size tells the call that the larger _EX structure, with PrivateUsage, was passed despite
    // the cast.
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc),
                              sizeof pmc))
        throw std::runtime_error("cannot read the program's memory use");
    // Wine leaves PrivateUsage at 0; PagefileUsage is the same figure on Windows.
    return pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage;
}

}  // namespace gui

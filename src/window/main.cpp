// The window shell: entry point, main window, message loop, clipboard export.
#include <windows.h>

#include "globals.h"
#include "table_generation.h"
#include "texts/texts.h"

#include <cstring>

// The window's texts: the Polish ones, wide.
namespace teksty = xptable::texts::pl_wide;

// Null until WinMain stores the result of CreateWindowExW, so messages sent while the window is
// being created arrive before it is set; WindowProcedure works on its own `okno`.
HWND hwnd;
HWND hCombo;
HWND hText;
HWND hText2;
HWND hText3;
HWND g_hPrzycisk;
HWND g_hPrzycisk2;

wchar_t szClassName[] = L"WindowsApp";
HDC hdc;
PAINTSTRUCT ps;

LRESULT CALLBACK WindowProcedure(HWND, UINT, WPARAM, LPARAM);
void copy_clipboard();

namespace {

struct Etykieta {
    int x, y;
    const wchar_t* tekst;
    int dlugosc;
};

// N counts the closing zero, so a ten-letter text has N = 11 and gets length 10, the count
// TextOutW wants. A plain pointer would not match, as it carries no length.
template <std::size_t N>
constexpr Etykieta etykieta(int x, int y, const wchar_t (&tekst)[N])
{
    return {x, y, tekst, static_cast<int>(N - 1)};
}

// Painted, not controls, so each position has to be kept in line with tworz_kontrolki by hand: the
// text at y 90 belongs to the field at y 120.
const Etykieta kEtykiety[] = {
    etykieta(30, 20, teksty::kRodzajBicia),
    etykieta(60, 90, teksty::kIleLeveli),
    etykieta(60, 160, teksty::kMnoznik),
    etykieta(40, 180, teksty::kLiczbaCalkowita),
    etykieta(20, 300, teksty::kAutor),
};

// Another program may hold the clipboard for a moment: try a few times.
constexpr int kProbySchowka = 10;
// With ten tries the window stands still for up to 10 * 25 = 250 ms before giving up.
constexpr DWORD kPrzerwaSchowka = 25;  // ms

void rysuj_etykiety(HWND okno)
{
    // BeginPaint also marks the area as drawn; without it Windows would keep sending WM_PAINT.
    hdc = BeginPaint(okno, &ps);
    SetBkMode(hdc, TRANSPARENT);
    for (const Etykieta& e : kEtykiety)
        TextOutW(hdc, e.x, e.y, e.tekst, e.dlugosc);
    EndPaint(okno, &ps);
}

// `hwnd` must exist already, as it is the parent. No control gets an id, so commands are told
// apart by handle.
HWND kontrolka(HINSTANCE inst, DWORD ex, const wchar_t* klasa, const wchar_t* tekst,
               DWORD styl, int x, int y, int szer, int wys)
{
    return CreateWindowExW(ex, klasa, tekst, styl, x, y, szer, wys, hwnd, nullptr, inst, nullptr);
}

bool tworz_kontrolki(HINSTANCE inst)
{
    const DWORD pole = WS_CHILD | WS_VISIBLE | WS_BORDER;
    const DWORD przycisk = WS_CHILD | WS_VISIBLE;

    hCombo = kontrolka(inst, WS_EX_CLIENTEDGE, L"COMBOBOX", nullptr,
                       pole | CBS_DROPDOWNLIST, 20, 50, 150, 200);
    // The order carries meaning: komenda_generuj turns index 0 into tryb 1 (Fast) and index 2 into
    // tryb 3 (Slow).
    for (const wchar_t* pozycja : {teksty::kFast, teksty::kNormal, teksty::kSlow})
        SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pozycja));
    hText = kontrolka(inst, 0, L"EDIT", nullptr, pole, 20, 120, 150, 20);
    g_hPrzycisk = kontrolka(inst, 0, L"BUTTON", teksty::kGeneruj, przycisk, 20, 240, 150, 30);
    g_hPrzycisk2 = kontrolka(inst, 0, L"BUTTON", teksty::kKopiuj, przycisk, 250, 320, 150, 30);
    hText2 = kontrolka(inst, 0, L"EDIT", nullptr, pole, 20, 200, 150, 20);
    hText3 = kontrolka(inst, WS_EX_CLIENTEDGE, L"EDIT", nullptr,
                       pole | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE, 200, 10, 280, 300);
    return hCombo && hText && g_hPrzycisk && g_hPrzycisk2 && hText2 && hText3;
}

bool otworz_schowek()
{
    for (int proba = 0; proba < kProbySchowka; ++proba) {
        if (OpenClipboard(hwnd))
            return true;
        Sleep(kPrzerwaSchowka);
    }
    return false;
}

// Puts Bufor2 on the clipboard as CF_TEXT; the clipboard owns the block
// once it has taken it, and nobody does otherwise, so free it then.
bool wstaw_do_schowka()
{
    if (!EmptyClipboard())
        return false;
    // The extra zeroed byte ends the text, as CF_TEXT needs: 100 bytes of table take a block of
    // 101. SetClipboardData needs a movable block.
    HGLOBAL blok = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, Bufor2.size() + 1);
    if (blok == nullptr)
        return false;
    bool przyjety = false;
    if (void* dane = GlobalLock(blok)) {
        std::memcpy(dane, Bufor2.data(), Bufor2.size());
        GlobalUnlock(blok);
        przyjety = SetClipboardData(CF_TEXT, blok) != nullptr;
    }
    if (!przyjety)
        GlobalFree(blok);
    return przyjety;
}

void komenda(HWND zrodlo)
{
    // Called for every command, since a new choice in the list must reach tryb too; it goes no
    // further unless Generate was the source.
    komenda_generuj(zrodlo);
    if (zrodlo != nullptr && zrodlo == g_hPrzycisk2)
        copy_clipboard();
}

void koniec()
{
    zwolnij_bufor();
    PostQuitMessage(0);
}

ATOM rejestruj_klase(HINSTANCE inst)
{
    WNDCLASSEXW wincl = {};
    wincl.cbSize = sizeof wincl;
    wincl.style = CS_DBLCLKS;
    wincl.lpfnWndProc = WindowProcedure;
    wincl.hInstance = inst;
    wincl.hIcon = LoadIconW(inst, L"Ikona");
    wincl.hIconSm = LoadIconW(inst, L"Ikona");
    wincl.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour is passed as its index plus one. COLOR_SCROLLBAR is 0, so without the one
    // this would be a null brush and the background would not be erased.
    wincl.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_SCROLLBAR + 1);
    wincl.lpszClassName = szClassName;
    return RegisterClassExW(&wincl);
}

int petla_komunikatow()
{
    MSG messages;
    // PostQuitMessage in koniec makes GetMessageW return 0; an error gives -1, which a bare truth
    // test would take for a message.
    while (GetMessageW(&messages, nullptr, 0, 0) > 0) {
        TranslateMessage(&messages);
        DispatchMessageW(&messages);
    }
    return static_cast<int>(messages.wParam);
}

}  // namespace

void komunikat(const wchar_t* tekst)
{
    MessageBoxW(hwnd, tekst, teksty::kTytulKomunikatu, MB_OK | MB_ICONINFORMATION);
}

void copy_clipboard()
{
    if (!otworz_schowek()) {
        komunikat(teksty::kSchowekBlad);
        return;
    }
    const bool skopiowano = wstaw_do_schowka();
    // Closed before the message box, which waits for the user: until then no other program could
    // open the clipboard.
    CloseClipboard();
    if (!skopiowano)
        komunikat(teksty::kSchowekBlad);
}

LRESULT CALLBACK WindowProcedure(HWND okno, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        koniec();
        return 0;
    case WM_PAINT:
        rysuj_etykiety(okno);
        return 0;
    case WM_COMMAND:
        komenda(reinterpret_cast<HWND>(lParam));
        return 0;
    default:
        // Closing the window passes through here: the default for WM_CLOSE destroys it, which
        // brings WM_DESTROY.
        return DefWindowProcW(okno, message, wParam, lParam);
    }
}

int WINAPI WinMain(HINSTANCE hThisInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    if (!rejestruj_klase(hThisInstance))
        return 0;
    hwnd = CreateWindowExW(0, szClassName, teksty::kTytulOkna, WS_OVERLAPPEDWINDOW,
                           CW_USEDEFAULT, CW_USEDEFAULT, 500, 400,
                           nullptr, nullptr, hThisInstance, nullptr);
    // Without its window or controls the program could neither work nor end.
    if (hwnd == nullptr)
        return 1;
    if (!tworz_kontrolki(hThisInstance)) {
        // Takes the controls already made with it, and runs koniec through WM_DESTROY.
        DestroyWindow(hwnd);
        return 1;
    }
    ShowWindow(hwnd, nCmdShow);
    return petla_komunikatow();
}

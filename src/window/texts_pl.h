// Every text the window shows, in one place. Wide strings, so the Polish
// letters read right whatever the system's ANSI code page is.
#pragma once

namespace teksty {

// Arrays, not pointers, so the type carries the length with the closing zero: kFast has 8
// characters and 9 elements.
inline constexpr wchar_t kTytulOkna[] = L"Generate Exp Table";

inline constexpr wchar_t kFast[] = L"Fast Exp";
inline constexpr wchar_t kNormal[] = L"Normal Exp";
inline constexpr wchar_t kSlow[] = L"Slow Exp";

inline constexpr wchar_t kGeneruj[] = L"Generuj Tabele";
// kTabelaGotowa quotes this caption, so the two have to change together.
inline constexpr wchar_t kKopiuj[] = L"Copy to Clipboard";

inline constexpr wchar_t kRodzajBicia[] = L"Rodzaj bicia expa";
inline constexpr wchar_t kIleLeveli[] = L"Ile leveli";
inline constexpr wchar_t kMnoznik[] = L"Mnożnik";
inline constexpr wchar_t kLiczbaCalkowita[] = L"Liczba całkowita";
inline constexpr wchar_t kAutor[] = L"Programmed by Kestam";

inline constexpr wchar_t kTytulKomunikatu[] = L"Hhihih";
inline constexpr wchar_t kBrakSzybkosci[] = L"Nie wybrałeś szybkości bicia expa!";
inline constexpr wchar_t kZleLevele[] = L"Nie poprawna ilosc leveli";
inline constexpr wchar_t kZlyMnoznik[] = L"Mnożnik jest do niczego";
// Names all three inputs the user can change: levels, multiplier and speed. kZaMaloPamieci names
// only the levels, since fewer rows make a smaller table.
inline constexpr wchar_t kBladTabeli[] =
    L"Wystapił błąd (Zmniejsz liczbę leveli , ustaw inny mnożnik lub zmień szybkośc bicia expa)";
inline constexpr wchar_t kTabelaGotowa[] =
    L"Skopiuj teraz tabelke za pomocą prawego klawisza myszy lub za pomocą przycisku Copy to Clipboard";
inline constexpr wchar_t kZaMaloPamieci[] =
    L"Za mało pamięci na tak dużą tabelę (zmniejsz liczbę leveli)";
// Gives no cause, so it fits both a clipboard that would not open and one that did not take the
// text.
inline constexpr wchar_t kSchowekBlad[] = L"Nie udało się skopiować tabeli do schowka";

}  // namespace teksty

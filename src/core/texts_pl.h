// Every text the window and the web page show, in one place, as UTF-8.
// The window takes wide copies of the same literals (L"" "..." is one wide
// literal), so its letters read right whatever the system's ANSI code page.
#pragma once

// X(name, UTF-8 text)
#define XP_TEKSTY(X)                                                                   \
    X(kTytulOkna, "Generate Exp Table")                                                \
    X(kFast, "Fast Exp")                                                               \
    X(kNormal, "Normal Exp")                                                           \
    X(kSlow, "Slow Exp")                                                               \
    X(kGeneruj, "Generuj Tabele")                                                      \
    X(kKopiuj, "Copy to Clipboard")                                                    \
    X(kRodzajBicia, "Rodzaj bicia expa")                                               \
    X(kIleLeveli, "Ile leveli")                                                        \
    X(kMnoznik, "Mnożnik")                                                             \
    X(kLiczbaCalkowita, "Liczba całkowita")                                            \
    X(kAutor, "Programmed by Kestam")                                                  \
    X(kTytulKomunikatu, "Hhihih")                                                      \
    X(kBrakSzybkosci, "Nie wybrałeś szybkości bicia expa!")                            \
    X(kZleLevele, "Nie poprawna ilosc leveli")                                         \
    X(kZlyMnoznik, "Mnożnik jest do niczego")                                          \
    X(kBladTabeli,                                                                     \
      "Wystapił błąd (Zmniejsz liczbę leveli , ustaw inny mnożnik lub zmień szybkośc " \
      "bicia expa)")                                                                   \
    X(kTabelaGotowa,                                                                   \
      "Skopiuj teraz tabelke za pomocą prawego klawisza myszy lub za pomocą "          \
      "przycisku Copy to Clipboard")                                                   \
    X(kZaMaloPamieci, "Za mało pamięci na tak dużą tabelę (zmniejsz liczbę leveli)")   \
    X(kSchowekBlad, "Nie udało się skopiować tabeli do schowka")

// Only the web page's additions: its format choice, array name, Download
// button, plot and the note on a table too long to show whole.
#define XP_TEKSTY_STRONY(X)                                                            \
    X(kFormat, "Format")                                                               \
    X(kTabela, "Tabela")                                                               \
    X(kNazwaTablicy, "Nazwa tablicy")                                                  \
    X(kPobierz, "Download")                                                            \
    X(kZlaNazwa,                                                                       \
      "Nie poprawna nazwa tablicy (litera lub _ na początku, potem litery, cyfry i _, " \
      "najwyżej 31 znaków, 21 dla formatu inc, nie słowo kluczowe Pawn)")             \
    X(kWykres, "Wykres: ile expa potrzeba na każdy level")                             \
    X(kPoczatekTabeli,                                                                 \
      "Pole pokazuje tylko początek tabeli ({shown} z {total}); Copy to Clipboard i "  \
      "Download dają całą tabelę.")

namespace teksty {

#define XP_WIDE(nazwa, tekst) inline constexpr wchar_t nazwa[] = L"" tekst;
XP_TEKSTY(XP_WIDE)
#undef XP_WIDE

namespace utf8 {
#define XP_NARROW(nazwa, tekst) inline constexpr char nazwa[] = tekst;
XP_TEKSTY(XP_NARROW)
XP_TEKSTY_STRONY(XP_NARROW)
#undef XP_NARROW
}  // namespace utf8

}  // namespace teksty

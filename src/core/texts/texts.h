// Every text the window, the web page and the plot show, in one place, as
// UTF-8: X(name, Polish, English). The Polish column is the window's own; the
// English one says the same plainly, for the page in English and the plot's
// default labels. The window takes wide copies of the Polish literals
// (L"" "..." is one wide literal), so its letters read right whatever the
// system's ANSI code page.
#pragma once

#include "texts/language.h"

// The window's texts (the page shows them too).
#define XP_TEKSTY(X)                                                                   \
    X(kTytulOkna, "Generate Exp Table", "Generate Exp Table")                          \
    X(kFast, "Fast Exp", "Fast Exp")                                                   \
    X(kNormal, "Normal Exp", "Normal Exp")                                             \
    X(kSlow, "Slow Exp", "Slow Exp")                                                   \
    X(kGeneruj, "Generuj Tabele", "Generate Table")                                    \
    X(kKopiuj, "Copy to Clipboard", "Copy to Clipboard")                               \
    X(kRodzajBicia, "Rodzaj bicia expa", "Exp speed")                                  \
    X(kIleLeveli, "Ile leveli", "Number of levels")                                    \
    X(kMnoznik, "Mnożnik", "Multiplier")                                               \
    X(kLiczbaCalkowita, "Liczba całkowita", "Whole number")                            \
    X(kAutor, "Programmed by Kestam", "Programmed by Kestam")                          \
    X(kTytulKomunikatu, "Hhihih", "Message")                                           \
    X(kBrakSzybkosci, "Nie wybrałeś szybkości bicia expa!",                            \
      "You have not chosen an exp speed!")                                             \
    X(kZleLevele, "Nie poprawna ilosc leveli", "Wrong number of levels")               \
    X(kZlyMnoznik, "Mnożnik jest do niczego", "The multiplier is not valid")           \
    X(kBladTabeli,                                                                     \
      "Wystapił błąd (Zmniejsz liczbę leveli , ustaw inny mnożnik lub zmień szybkośc " \
      "bicia expa)",                                                                   \
      "An error occurred (lower the number of levels, choose another multiplier or "   \
      "change the exp speed)")                                                         \
    X(kTabelaGotowa,                                                                   \
      "Skopiuj teraz tabelke za pomocą prawego klawisza myszy lub za pomocą "          \
      "przycisku Copy to Clipboard",                                                   \
      "Copy the table now with the right mouse button or with the Copy to Clipboard "  \
      "button")                                                                        \
    X(kZaMaloPamieci, "Za mało pamięci na tak dużą tabelę (zmniejsz liczbę leveli)",   \
      "Not enough memory for a table this large (lower the number of levels)")        \
    X(kSchowekBlad, "Nie udało się skopiować tabeli do schowka",                       \
      "Could not copy the table to the clipboard")

// Only the web page's: its format, array name, curve fields, Download, plot,
// language switch, the note on a table too long to show whole, and the line
// of detail under a message. {name} marks a value the page fills in.
#define XP_TEKSTY_STRONY(X)                                                            \
    X(kFormat, "Format", "Format")                                                     \
    X(kTabela, "Tabela", "Table")                                                      \
    X(kNazwaTablicy, "Nazwa tablicy", "Array name")                                    \
    X(kNazwaNieuzywana, "Nieużywana w formatach json i csv",                           \
      "Not used by json and csv")                                                      \
    X(kPobierz, "Pobierz", "Download")                                                 \
    X(kPobierzWykres, "Pobierz wykres (SVG)", "Download plot (SVG)")                   \
    X(kKopiujLink, "Kopiuj link", "Copy link")                                         \
    X(kSkopiowano, "Skopiowano", "Copied")                                             \
    X(kJezyk, "Język", "Language")                                                     \
    X(kPolski, "Polski", "Polski")                                                     \
    X(kAngielski, "English", "English")                                                \
    X(kKrzywa, "Krzywa", "Curve")                                                      \
    X(kKrzywaKwadratowa, "Kwadratowa (jak w oknie)", "Quadratic (as the window)")      \
    X(kKrzywaLiniowa, "Liniowa", "Linear")                                             \
    X(kKrzywaPotegowa, "Potęgowa", "Power")                                            \
    X(kKrzywaWykladnicza, "Wykładnicza", "Exponential")                                \
    X(kWykladnik, "Wykładnik", "Exponent")                                             \
    X(kWykladnikZakres, "Od 1.0 do 4.0", "1.0 to 4.0")                                 \
    X(kWzrost, "Wzrost na level (%)", "Growth per level (%)")                          \
    X(kWzrostZakres, "Od 1.0 do 100.0", "1.0 to 100.0")                                \
    X(kZaokraglenie, "Cyfry znaczące", "Significant digits")                           \
    X(kZaokraglenieZakres, "Od 1 do 9, puste: bez zaokrąglania",                       \
      "1 to 9, empty: no rounding")                                                    \
    X(kCel, "Exp ostatniego levelu", "XP of the last level")                           \
    X(kCelOpis, "Zostaw puste albo podaj cel: wtedy mnożnik dobierze się sam",         \
      "Empty, or a target: the multiplier is then chosen for it")                      \
    X(kZlaKrzywa, "Nie ma takiej krzywej", "No such curve")                            \
    X(kZlyFormat, "Nie ma takiego formatu", "No such format")                          \
    X(kZlyWykladnik, "Niepoprawny wykładnik", "The exponent is not valid")             \
    X(kZlyWzrost, "Niepoprawny wzrost", "The growth is not valid")                     \
    X(kZleZaokraglenie, "Niepoprawna liczba cyfr", "Wrong number of digits")           \
    X(kZlyCel, "Niepoprawny cel", "The target is not valid")                           \
    X(kCelNieosiagalny, "Tego celu nie da się osiągnąć", "This target cannot be met")  \
    X(kZlaNazwa,                                                                       \
      "Niepoprawna nazwa tablicy (na początku litera lub _, dalej litery, cyfry i _; " \
      "najwyżej 31 znaków, 21 dla formatu inc; nie może to być słowo kluczowe Pawn)",  \
      "Wrong array name (a letter or _ first, then letters, digits and _, at most 31 " \
      "characters, 21 for the inc format, not a Pawn keyword)")                        \
    X(kWykres, "Wykres: ile expa potrzeba na każdy level",                             \
      "Plot: how much XP each level needs")                                            \
    X(kWykresKlawisze, "Wskaż wykres albo użyj strzałek, by odczytać level",           \
      "Point at the plot or use the arrow keys to read a level")                       \
    X(kWykresOpis, "{title}; ostatni level {level}: {xp} expa",                        \
      "{title}; last level {level}: {xp} XP")                                          \
    X(kPodpowiedz, "Level {level}: {xp} expa, o {step} więcej niż poprzedni",          \
      "Level {level}: {xp} XP, {step} more than the previous level")                   \
    X(kPodpowiedzZero, "Level {level}: {xp} expa", "Level {level}: {xp} XP")           \
    X(kPoprzedniaTabela, "Poprzednia tabela (nowej nie udało się utworzyć)",           \
      "Previous table (the new one failed)")                                           \
    X(kPoczatekTabeli,                                                                 \
      "Pole pokazuje tylko początek tabeli ({shown} z {total}); przyciski Copy to "    \
      "Clipboard i Pobierz dają całą tabelę.",                                         \
      "The field shows only the start of the table ({shown} of {total}); Copy to "     \
      "Clipboard and Download give the whole table.")                                  \
    X(kGrupa, "\u00a0", ",")                                                           \
    X(kDziesietny, ",", ".")                                                           \
    X(kSzczegolSzybkosc, "Wybierz Fast, Normal albo Slow Exp z listy.",                \
      "Choose Fast, Normal or Slow Exp from the list.")                                \
    X(kSzczegolLiczba, "Podaj liczbę całkowitą od {min} do {max}, same cyfry.",        \
      "Give a whole number from {min} to {max}, digits only.")                         \
    X(kSzczegolLiczbaLubPuste,                                                         \
      "Podaj liczbę całkowitą od {min} do {max}, same cyfry, albo zostaw puste.",      \
      "Give a whole number from {min} to {max}, digits only, or leave it empty.")      \
    X(kSzczegolDziesietna,                                                             \
      "Podaj liczbę od {min} do {max}, najwyżej dwie cyfry po kropce.",                \
      "Give a number from {min} to {max}, with at most two digits after the point.")   \
    X(kSzczegolLimit,                                                                  \
      "Level {level} potrzebuje {value} expa, a limit to {limit}. Największy mnożnik " \
      "przy tej liczbie leveli: {multiplier}; największa liczba leveli przy tym "      \
      "mnożniku: {levels}.",                                                           \
      "Level {level} needs {value} XP, over the limit of {limit}. The largest "        \
      "multiplier for these levels is {multiplier}; the most levels for this "         \
      "multiplier is {levels}.")                                                       \
    X(kSzczegolLimitMnoznik,                                                           \
      "Level {level} potrzebuje {value} expa, a limit to {limit}. Największy mnożnik " \
      "przy tej liczbie leveli: {multiplier}; przy tym mnożniku już 1 level to za "    \
      "dużo.",                                                                         \
      "Level {level} needs {value} XP, over the limit of {limit}. The largest "        \
      "multiplier for these levels is {multiplier}; with this multiplier even 1 level " \
      "is too many.")                                                                  \
    X(kSzczegolLimitLevele,                                                            \
      "Level {level} potrzebuje {value} expa, a limit to {limit}. Największa liczba "  \
      "leveli przy tym mnożniku: {levels}; przy tej liczbie leveli już mnożnik 1 "     \
      "przekracza limit.",                                                             \
      "Level {level} needs {value} XP, over the limit of {limit}. The most levels for " \
      "this multiplier is {levels}; with these levels even multiplier 1 breaks the "   \
      "limit.")                                                                        \
    X(kSzczegolLimitOba,                                                               \
      "Level {level} potrzebuje {value} expa, a limit to {limit}. Przy tej liczbie "   \
      "leveli już mnożnik 1 przekracza limit, a przy tym mnożniku już 1 level to za "  \
      "dużo: zmień oba pola (przy mnożniku 1 przejdzie najwyżej {levelsAtOne} "        \
      "leveli).",                                                                      \
      "Level {level} needs {value} XP, over the limit of {limit}. With these levels "  \
      "even multiplier 1 breaks the limit, and with this multiplier even 1 level is "  \
      "too many: change both (with multiplier 1, at most {levelsAtOne} levels pass).") \
    X(kSzczegolZamykajacy,                                                             \
      "To wpis zamykający: tabela zapisuje go jako {limit}, ale to, czego "            \
      "potrzebowałby level {level}, też musi zmieścić się w limicie.",                 \
      "That is the closing entry: the table writes it as {limit}, but what level "     \
      "{level} would need must stay within the limit too.")                           \
    X(kSzczegolRozmiar,                                                                \
      "Tabela zajęłaby {size} B, a ta strona buduje najwyżej {budget} MiB; "           \
      "największa liczba leveli, która się zmieści: {levels}.",                        \
      "The table would take {size} bytes, more than the {budget} MiB this page "       \
      "builds; at most {levels} levels fit.")                                          \
    X(kSzczegolPamiec, "Tabela ma {size} B, a przeglądarce zabrakło na nią pamięci.",  \
      "The table takes {size} bytes and the browser ran out of memory.")               \
    X(kSzczegolCelLevele,                                                              \
      "Cel wymaga co najmniej dwóch leveli: przy mniejszej liczbie ostatni jest "      \
      "level 0, który zawsze potrzebuje 0 expa.",                                      \
      "A target needs at least 2 levels: with fewer, the last level is level 0, "      \
      "which always needs 0 XP.")                                                      \
    X(kSzczegolCelLimit,                                                               \
      "Już mnożnik 1 przekracza limit przy tej liczbie leveli ({levels}); największa " \
      "liczba leveli, która przejdzie: {max}.",                                        \
      "Even multiplier 1 breaks the limit with {levels} levels; at most {max} levels " \
      "pass.")                                                                         \
    X(kSzczegolCelMaly,                                                                \
      "Już mnożnik 1 daje {xp} expa na ostatnim levelu, więcej niż cel ({target}).",   \
      "Even multiplier 1 gives {xp} XP at the last level, more than the target "       \
      "{target}.")                                                                     \
    X(kSzczegolNazwaPusta, "Nazwa jest pusta.", "The name is empty.")                  \
    X(kSzczegolNazwaDluga, "Nazwa ma więcej niż 31 znaków.",                           \
      "The name is longer than 31 characters.")                                        \
    X(kSzczegolNazwaZnak,                                                              \
      "Nazwa musi zaczynać się literą lub _, a dalej mieć tylko litery, cyfry i _.",   \
      "The name must start with a letter or _, then hold only letters, digits and _.") \
    X(kSzczegolNazwaSlowo, "To słowo Pawn zostawia dla siebie.",                       \
      "Pawn keeps this word for itself.")                                              \
    X(kSzczegolNazwaInc,                                                               \
      "Dla formatu inc najwyżej 18 znaków: funkcja {name}_LevelsGained musi się "      \
      "zmieścić w 31 znakach.",                                                        \
      "At most 18 characters for inc: the function {name}_LevelsGained must fit in "   \
      "31.")                                                                           \
    X(kNazwaKolizjaFloat,                                                              \
      "{name} to funkcja (native) z float.inc, który dołącza a_samp i open.mp: "       \
      "tablica o tej nazwie się nie skompiluje",                                       \
      "{name} is a native of the float include, which a_samp and open.mp include: an " \
      "array so named does not compile")                                               \
    X(kNazwaKolizjaKompilator,                                                         \
      "kompilator 3.10.11 sam definiuje {name} (poziom optymalizacji, przy -O): "      \
      "tablica o tej nazwie się nie skompiluje",                                       \
      "the 3.10.11 compiler defines {name} itself (the optimisation level, with -O): " \
      "an array so named does not compile")                                            \
    X(kNazwaKolizjaLokalna,                                                            \
      "standardowe gamemode'y {where} używają nazwy {name} dla swoich zmiennych: "   \
      "ostrzeżenie 219 (\"shadows a variable\"), a z -E błąd",                       \
      "the stock gamemodes {where} use {name} for their own variables: warning 219 "   \
      "(\"shadows a variable\"), an error under -E")                                   \
    X(kSrednik, "Średnik na końcu tablicy (};)", "Semicolon after the array (};)")     \
    X(kSrednikOpis, "Dla skryptów z #pragma semicolon 1 (tylko format pawn)",          \
      "For scripts with #pragma semicolon 1 (pawn format only)")                       \
    X(kOpisStrony, "Tabele expa potrzebnego na każdy level, dla skryptów Pawn.",       \
      "Tables of the XP each level needs, for Pawn game scripts.")                     \
    X(kSkopiowanoLinkPlik,                                                             \
      "Skopiowano. Strona jest otwarta z pliku, więc ten link otworzy się tylko na "   \
      "tym komputerze.",                                                               \
      "Copied. The page is open from a file, so this link opens only on this "         \
      "computer.")                                                                     \
    X(kKrzywaWzor, "Wzór", "Formula")                                                  \
    X(kWzor, "Wzór od level", "Formula in level")                                      \
    X(kWzorPrzyklady, "Przykładowe wzory", "Example formulas")                         \
    X(kWzorWybierz, "Wybierz, by wpisać…", "Choose one to fill in…")                   \
    X(kWzorPrzykladMmo, "Krzywa klasycznej tabeli z gier MMO",                         \
      "The classic MMO table's curve")                                                 \
    X(kWzorPrzykladKwadrat, "Łagodna kwadratowa", "A gentle quadratic")                \
    X(kWzorPrzykladEtapy, "Dwa etapy (if)", "Two stages (if)")                         \
    X(kWzorPrzykladPotega, "Potęga 2.5", "Power 2.5")                                  \
    X(kWzorPrzykladWzrost, "Co level 10% więcej", "10% more each level")               \
    X(kWzorOpisTytul, "Jak pisać wzory", "How to write a formula")                     \
    X(kWzorOpis,                                                                       \
      "Wzór od level: liczby (np. 2.25), level, + - * / ^ i nawiasy; porównania < <= " \
      "> >= == != dają 1 albo 0; and, or, not; floor, ceil, round (połówka w górę), "  \
      "abs, min, max, if(warunek, tak, nie) oraz sum(k, od, do, wyrażenie). Level "    \
      "potrzebuje wartości wzoru razy mnożnik i współczynnik szybkości, zaokrąglonej " \
      "od połówki w górę; wszystko liczone dokładnie.",                                \
      "A formula in level: numbers (such as 2.25), level, + - * / ^ and brackets; "    \
      "comparisons < <= > >= == != give 1 or 0; and, or, not; floor, ceil, round "     \
      "(half up), abs, min, max, if(condition, then, else) and sum(k, from, to, "      \
      "expression). A level needs the formula's value times the multiplier and the "   \
      "speed's factor, rounded half up; all worked out exactly.")                      \
    X(kKonce, "Wybrane końce", "Chosen ends")                                          \
    X(kKonceOpis,                                                                      \
      "Oba wypełnione zastępują szybkość, mnożnik i cel: level 1 potrzebuje "          \
      "pierwszej liczby, ostatni level drugiej, a krzywa nadaje kształt pomiędzy.",    \
      "Both filled, they take the place of the speed, multiplier and target: level 1 " \
      "needs the first number, the last level the second, the curve shapes the rest.") \
    X(kPierwszy, "Exp na level 1", "XP of level 1")                                    \
    X(kOstatni, "Exp na ostatni level (dokładnie)", "XP of the last level (exactly)")  \
    X(kNieuzywane, "Nieużywane: tabelę wyznaczają wybrane końce",                      \
      "Not used: the chosen ends set the table")                                       \
    X(kZarobek, "Exp na godzinę gry", "XP earned per hour")                            \
    X(kZarobekOpis, "Puste albo liczba lub wzór od level: pokaże godziny gry",         \
      "Empty, or a number or a formula in level: shows the hours of play")             \
    X(kTempo, "Cała wspinaczka: level {level} po {hours} godz. gry.",                  \
      "The whole climb: level {level} after {hours} hours of play.")                   \
    X(kPodpowiedzGodziny, "; {hours} godz. na ten level, razem {total} godz.",         \
      "; {hours} h for this level, {total} h in all")                                  \
    X(kPodpowiedzPrzypieta, "; przypięta: {xp} expa, różnica {difference}",            \
      "; pinned: {xp} XP, difference {difference}")                                    \
    X(kPrzypnij, "Przypnij do porównania", "Pin to compare")                           \
    X(kOdepnij, "Odepnij", "Unpin")                                                    \
    X(kPrzypieta, "Porównanie z: {title}", "Compared with: {title}")                   \
    X(kWklej, "Wklej tabelę", "Paste a table")                                         \
    X(kWklejOpis,                                                                      \
      "Tablica Pawn albo CSV lub JSON z exptable. Format, nazwę, exp na godzinę i "    \
      "średnik bierze z formularza.",                                                  \
      "A Pawn array, or exptable's CSV or JSON. The format, name, XP per hour and "    \
      "semicolon come from the form.")                                                 \
    X(kWczytaj, "Wczytaj tabelę", "Load table")                                        \
    X(kLinkWklejona, "Link nie zapamięta wklejonej tabeli.",                           \
      "A link cannot hold a pasted table.")                                            \
    X(kZlyWzor, "Nie da się odczytać wzoru", "The formula cannot be read")             \
    X(kZlyZarobek, "Nie da się odczytać expa na godzinę",                              \
      "The XP per hour cannot be read")                                                \
    X(kZlyPierwszy, "Niepoprawny exp levelu 1", "The XP of level 1 is not valid")      \
    X(kZlyOstatni, "Niepoprawny exp ostatniego levelu",                                \
      "The XP of the last level is not valid")                                         \
    X(kBrakKonca, "Potrzebne są oba końce", "Both ends are needed")                    \
    X(kSzczegolKonce,                                                                  \
      "Wypełnij exp levelu 1 i ostatniego levelu albo zostaw oba puste.",              \
      "Fill in the XP of both level 1 and the last level, or leave both empty.")       \
    X(kSzczegolOstatniWiekszy,                                                         \
      "Ostatni level musi potrzebować więcej niż level 1 ({first}): każdy level "      \
      "potrzebuje więcej niż poprzedni.",                                              \
      "The last level must need more than level 1 ({first}): every level needs more "  \
      "than the one before.")                                                          \
    X(kSzczegolKonceLevele,                                                            \
      "Wybrane końce wymagają co najmniej 3 leveli: przy {levels} po levelu 1 nie ma " \
      "już następnego.",                                                               \
      "Chosen ends need 3 levels or more: with {levels} there is no level after "      \
      "level 1.")                                                                      \
    X(kBladWiersza, "Tej tabeli nie da się zbudować", "This table cannot be built")    \
    X(kSzczegolUjemny,                                                                 \
      "Level {level} potrzebowałby {value} expa, mniej niż 0; każdy level potrzebuje " \
      "0 expa lub więcej.",                                                            \
      "Level {level} would need {value} XP, below 0; every level needs 0 XP or more.") \
    X(kSzczegolNieRosnie,                                                              \
      "Level {level} potrzebowałby {value} expa, nie więcej niż level {before} "       \
      "({previous}): gracz przeskoczyłby level.",                                      \
      "Level {level} would need {value} XP, no more than level {before}'s "            \
      "{previous}: a player would skip a level.")                                      \
    X(kSzczegolPodniesOstatni,                                                         \
      "Podnieś exp ostatniego levelu do co najmniej {smallest} albo zmniejsz liczbę "  \
      "leveli.",                                                                       \
      "Raise the XP of the last level to at least {smallest} or lower the number of "  \
      "levels.")                                                                       \
    X(kSzczegolKrzywaNieRosnie, "Sama krzywa w tym miejscu nie rośnie.",               \
      "The curve itself does not rise there.")                                         \
    X(kSzczegolKrzywaPlaska,                                                           \
      "Wzór ma tę samą wartość na levelu 1 i na levelu {level}: krzywa nie rośnie "    \
      "między wybranymi końcami.",                                                     \
      "The formula has the same value at level 1 and at level {level}: the curve "     \
      "does not rise between the chosen ends.")                                        \
    X(kSzczegolLimitKonce,                                                             \
      "Level {level}, wpis zamykający, idzie za krzywą dalej niż ostatni level i "     \
      "potrzebowałby {value} expa, a limit to {limit}: zmniejsz exp ostatniego "       \
      "levelu.",                                                                       \
      "Level {level}, the closing entry, follows the curve past the last level and "   \
      "would need {value} XP, over the limit of {limit}: lower the XP of the last "    \
      "level.")                                                                        \
    X(kSzczegolLimitKonceLevel,                                                        \
      "Level {level} potrzebuje {value} expa, a limit to {limit}: zmniejsz exp "       \
      "ostatniego levelu.",                                                            \
      "Level {level} needs {value} XP, over the limit of {limit}: lower the XP of the " \
      "last level.")                                                                   \
    X(kSzczegolRozmiarPonad,                                                           \
      "Tabela zajęłaby ponad {budget} MiB, a tyle ta strona buduje najwyżej; "         \
      "największa liczba leveli, która się zmieści: {levels}.",                        \
      "The table would take more than the {budget} MiB this page builds; at most "     \
      "{levels} levels fit.")                                                          \
    X(kSzczegolPierwszyLevel,                                                          \
      "Level {level} potrzebuje {value} expa, a limit to {limit}. Już przy mnożniku 1 "\
      "level 1 przekracza limit, więc żadna liczba leveli nie pomoże: zmniejsz sam "   \
      "wzór.",                                                                         \
      "Level {level} needs {value} XP, over the limit of {limit}. Even with "          \
      "multiplier 1 level 1 is over the limit, so no number of levels helps: make "    \
      "the formula itself smaller.")                                                   \
    X(kSzczegolRozmiarWpisy,                                                           \
      "Tabela zajęłaby ponad {budget} MiB, a tyle ta strona buduje najwyżej; "         \
      "zmieści się pierwszych {levels} wpisów, a za dużą robią ją wpisy od {levels} "  \
      "(licząc od 0) do końca: usuń je albo wklej mniejszą tabelę.",                   \
      "The table would take more than the {budget} MiB this page builds; its first "   \
      "{levels} entries fit, and the entries from {levels} (counting from 0) to the "  \
      "end make it too large: remove them or paste a smaller table.")                  \
    X(kSzczegolRozmiarBezLiczby,                                                       \
      "Tabela zajęłaby ponad {budget} MiB, a tyle ta strona buduje najwyżej: "         \
      "zmniejsz liczbę leveli.",                                                       \
      "The table would take more than the {budget} MiB this page builds: lower the "   \
      "levels.")                                                                       \
    X(kSzczegolBudzetRady,                                                             \
      "Budżet pracy jednego zadania ({budget} jednostek) wyczerpał się, zanim "        \
      "policzyłem, ile przejdzie: zmniejsz liczbę leveli albo mnożnik.",               \
      "The work budget of one request ({budget} units) ran out before what passes "    \
      "was worked out: lower the levels or the multiplier.")                           \
    X(kBladGodzin, "Nie da się policzyć godzin gry",                                   \
      "The hours of play cannot be worked out")                                        \
    X(kZlaWklejona, "Wklejonej tabeli nie da się użyć",                                \
      "The pasted table cannot be used")                                               \
    X(kSzczegolWybierzTablice, "Wpisz nazwę jednej z nich w polu Nazwa tablicy.",      \
      "Type one of their names in the Array name field.")                              \
    X(kSzczegolTekst, "{what}", "{what}")                                              \
    X(kLiczenie, "Liczę tabelę… ({seconds} s)", "Working out the table… ({seconds} s)") \
    X(kLiczeniePasek, "Liczenie tabeli", "Working out the table")                      \
    X(kZatrzymaj, "Zatrzymaj", "Stop")                                                 \
    X(kZatrzymano, "Zatrzymano liczenie tabeli", "Stopped working out the table")     \
    X(kWklejPlik, "Albo wczytaj plik", "Or open a file")                               \
    X(kWklejonoDuzy,                                                                   \
      "(Wklejono {size} tekstu; nie jest tu pokazany, żeby strona nie zwolniła. "      \
      "Naciśnij Wczytaj tabelę albo wyczyść to pole.)",                                \
      "(Pasted {size} of text; not shown here, so the page stays quick. Press Load "   \
      "table, or clear this field.)")                                                  \
    X(kWklejonyPlik,                                                                   \
      "(Plik {file}, {size}; nie jest tu pokazany, żeby strona nie zwolniła. "         \
      "Naciśnij Wczytaj tabelę albo wyczyść to pole.)",                                \
      "(File {file}, {size}; not shown here, so the page stays quick. Press Load "     \
      "table, or clear this field.)")                                                  \
    X(kPlikNieczytelny,                                                                \
      "Nie da się odczytać pliku {file}; może został przeniesiony albo zmieniony "     \
      "po wybraniu.",                                                                  \
      "The file {file} cannot be read; it may have been moved or changed since it "    \
      "was chosen.")                                                                   \
    X(kZrodloProjekt, "Twój projekt", "Your design")                                   \
    X(kZrodloWczytana, "Wczytana tabela: {name}, leveli: {levels}",                    \
      "Loaded table: {name}, {levels} levels")                                         \
    X(kZrodloWczytanaBezNazwy, "Wczytana tabela, leveli: {levels}",                    \
      "Loaded table, {levels} levels")                                                 \
    X(kWrocDoWczytanej, "Wróć do wczytanej tabeli", "Back to the loaded table")        \
    X(kLiczbaJako, "Liczone jako", "Counted as")                                       \
    X(kLiczbaLeveli, "liczba leveli (0 … N-1)", "number of levels (0 … N-1)")          \
    X(kMaksLevel, "najwyższy level (0 … N)", "highest level (0 … N)")                  \
    X(kMaksLevelPole, "Najwyższy level", "Highest level")                              \
    X(kZapiszProjekt, "Zapisz projekt", "Save design")                                 \
    X(kOtworzProjekt, "Otwórz projekt", "Open design")                                 \
    X(kProjektOpis,                                                                    \
      "Plik JSON, ten sam co exptable --format json i --design.",                      \
      "A JSON file, the same as exptable --format json and --design.")                 \
    X(kZlyProjekt, "Nie da się otworzyć projektu", "This design cannot be opened")     \
    X(kProjektOtwarty, "Otwarto projekt {file}.", "Opened the design {file}.")         \
    X(kUwagaBezLeveli,                                                                 \
      "0 leveli daje tabelę bez leveli, z samym wpisem zamykającym; zapewne nie o to " \
      "chodziło.",                                                                     \
      "0 levels gives a table with no levels, only the closing entry; probably not "   \
      "what was meant.")                                                               \
    X(kUwagaMnoznikZero,                                                               \
      "Mnożnik 0 sprawia, że każdy level wymaga 0 expa; zapewne nie o to chodziło.",   \
      "Multiplier 0 makes every level need 0 points; probably not what was meant.")    \
    X(kUwagaJedenLevel,                                                                \
      "1 level daje tabelę z samym levelem 0, który zawsze wymaga 0 expa; zapewne "    \
      "nie o to chodziło.",                                                            \
      "1 level gives a table of level 0 alone, which always needs 0 points; probably " \
      "not what was meant.")                                                           \
    X(kWiersze, "Tabela leveli", "Table of levels")                                    \
    X(kWierszeOpis,                                                                    \
      "Wiersz na level; przewijaj strzałkami, gdy tabela ma fokus.",                   \
      "A row per level; scroll with the arrow keys while the table has focus.")        \
    X(kKolLevel, "Level", "Level")                                                     \
    X(kKolExp, "Exp", "XP")                                                            \
    X(kKolDoNastepnego, "Do następnego", "To next")                                    \
    X(kKolWzrost, "Wzrost kroku (%)", "Step growth (%)")                               \
    X(kKolGodziny, "Godziny na level", "Hours for the level")                          \
    X(kKolRazem, "Godziny razem", "Hours in all")                                      \
    X(kKolPrzypieta, "Przypięta", "Pinned")                                            \
    X(kKolRoznica, "Różnica", "Difference")                                            \
    X(kKopiujCsv, "Kopiuj jako CSV", "Copy as CSV")                                    \
    X(kCsvZaDuzy,                                                                      \
      "Tabela ma za dużo leveli, by skopiować ją jako CSV (najwyżej {levels}).",       \
      "The table has too many levels to copy as CSV (at most {levels}).")              \
    X(kStronaPadla,                                                                    \
      "Liczenie przerwał brak pamięci; strona działa dalej",                           \
      "The work stopped when memory ran out; the page goes on")

// The plot's words, as PlotLabels takes them (see plot.h for the templates).
#define XP_TEKSTY_WYKRESU(X)                                                           \
    X(kWykresTytul, "{speed}, liczba leveli: {levels}, mnożnik: {multiplier}{shape}",  \
      "{speed}, {levels} levels, multiplier {multiplier}{shape}")                      \
    X(kWykresTytulJeden, "{speed}, liczba leveli: 1, mnożnik: {multiplier}{shape}",    \
      "{speed}, 1 level, multiplier {multiplier}{shape}")                              \
    X(kWykresTytulOpis, "Exp na każdy level: ", "Experience per level: ")              \
    X(kWykresOsLevel, "Level", "Level")                                                \
    X(kWykresOsXp, "Exp", "XP")                                                        \
    X(kWykresZamkniecie, "level {level} (wpis zamykający): {xp}",                      \
      "level {level} (closing entry): {xp}")                                           \
    X(kWykresKwadratowa, "kwadratowa", "quadratic")                                    \
    X(kWykresLiniowa, "liniowa", "linear")                                             \
    X(kWykresPotegowa, "potęgowa {exponent}", "power {exponent}")                      \
    X(kWykresWykladnicza, "wykładnicza {growth}%", "exponential {growth}%")            \
    X(kWykresZaokraglenie, "cyfry znaczące: {digits}", "round {digits}")              \
    X(kWykresWzor, "wzór {formula}", "formula {formula}")                              \
    X(kWykresZaimportowana, "tabela wczytana", "imported table")                       \
    X(kWykresTytulKonce,                                                               \
      "liczba leveli: {levels}, od {first} na levelu 1 do {last} na levelu {top}{shape}", \
      "{levels} levels, from {first} at level 1 to {last} at level {top}{shape}")     \
    X(kWykresTytulWczytana, "liczba leveli: {levels}{shape}", "{levels} levels{shape}") \
    X(kWykresLegendaXp, "Exp", "XP")                                                   \
    X(kWykresLegendaGodziny, "godziny gry", "hours of play")                           \
    X(kWykresOsGodziny, "Godziny gry", "Hours of play")                                \
    X(kGodzinyZarobek,                                                                 \
      "na levelu {level} zdobywa się {value} expa na godzinę, a musi to być więcej "   \
      "niż 0",                                                                         \
      "at level {level} a player earns {value} XP an hour; it must be more than 0")    \
    X(kGodzinyZarobekPoziom0,                                                          \
      "; level 0 też zarabia (gracz idzie z niego na level 1): napisz na przykład "    \
      "{earn}",                                                                        \
      "; level 0 earns too (a player climbs from it to level 1): write, for example, " \
      "{earn}")                                                                        \
    X(kGodzinyZaDuzo, "dojście do levelu {level} zajęłoby ponad {limit} godzin gry",  \
      "reaching level {level} would take more than {limit} hours of play")             \
    X(kGodzinyPolowka,                                                                 \
      "czasu dojścia do levelu {level} nie da się dokładnie zaokrąglić: jest zbyt "    \
      "blisko połowy setnej części godziny (nawet przy {bits} bitach)",                \
      "the time to reach level {level} cannot be rounded exactly: it is too close to " \
      "half a hundredth of an hour (even at {bits} bits)")

// The formula language's words: reading a formula, and why a level has no
// exact value. {name} marks a value filled in by formula::describe and the
// formula's refusals.
#define XP_TEKSTY_WZORU(X)                                                             \
    X(kWzorKolumna, "kolumna {column}: {what}", "column {column}: {what}")             \
    X(kWzorOczekiwano, "oczekiwano {what}", "expected {what}")                         \
    X(kWzorOperand, "liczby, nazwy lub '('", "a number, a name or '('")                \
    X(kWzorOperatorLubKoniec, "operatora lub końca wzoru",                             \
      "an operator or the end of the formula")                                         \
    X(kWzorCyfraPoKropce, "cyfry po '.'", "a digit after '.'")                         \
    X(kWzorNazwaZmiennej, "nazwy zmiennej sumy", "a name for the sum's variable")      \
    X(kWzorNieznanaNazwa, "nieznana nazwa '{name}'; dostępne nazwy to {names}",        \
      "unknown name '{name}'; the names are {names}")                                  \
    X(kWzorZlyZnak,                                                                    \
      "'{char}' nie może wystąpić we wzorze: nazwy piszemy literami a-z i A-Z, "       \
      "cyframi i _",                                                                   \
      "'{char}' cannot be in a formula: names are written in the letters a-z and "     \
      "A-Z, digits and _")                                                             \
    X(kWzorZlaZmienna,                                                                 \
      "'{name}' nie może być zmienną sumy (małe litery, cyfry i _, nie nazwa "         \
      "funkcji ani level)",                                                            \
      "'{name}' cannot be the sum's variable (lower-case letters, digits and _, not "  \
      "level or a function's name)")                                                   \
    X(kWzorPodpowiedzPrzecinek,                                                        \
      "; część dziesiętną oddziela kropka: {meant}",                                   \
      "; a decimal number takes a point: {meant}")                                     \
    X(kWzorPodpowiedzWykladnik,                                                        \
      "; liczby nie mają zapisu z e, napisz {meant}",                                  \
      "; numbers take no e notation, write {meant}")                                   \
    X(kWzorPodpowiedzWielkosc, "; czy chodziło o {meant}?", "; did you mean {meant}?") \
    X(kWzorZaDlugi, "wzór jest za długi (najwyżej {limit} znaków)",                    \
      "the formula is too long (at most {limit} characters)")                          \
    X(kWzorZaGleboki, "głębokość zagnieżdżenia wzoru przekracza {limit}",              \
      "the formula nests deeper than {limit}")                                         \
    X(kWzorBrakWartosci, "brak wartości dla levelu {level}: {what}",                   \
      "no value at level {level}: {what}")                                             \
    X(kWzorDzieleniePrzezZero, "dzielenie przez zero", "division by zero")             \
    X(kWzorZeroDoUjemnej, "zero do potęgi ujemnej", "zero to a negative power")        \
    X(kWzorUjemnaDoUlamkowej, "liczba ujemna do potęgi ułamkowej",                     \
      "a negative number to a fractional power")                                       \
    X(kWzorGraniceSumy, "granica sumy nie jest liczbą całkowitą",                      \
      "a sum's bound is not a whole number")                                           \
    X(kWzorNierozstrzygniete,                                                          \
      "nie da się rozstrzygnąć dokładnie dla levelu {level}: {what} (nawet przy "      \
      "{bits} bitach)",                                                                \
      "cannot be decided exactly at level {level}: {what} (even at {bits} bits)")      \
    X(kWzorBliskoCalkowitej, "wartość jest zbyt blisko liczby całkowitej dla {name}",  \
      "the value is too close to a whole number for {name}")                           \
    X(kWzorBliskoPolowki, "wartość jest zbyt blisko połówki dla round",                \
      "the value is too close to a half for round")                                    \
    X(kWzorBliskoPorownanie, "strony porównania są zbyt blisko siebie",                \
      "the two sides of a comparison are too close")                                   \
    X(kWzorBliskoWarunek, "warunek jest zbyt blisko zera",                             \
      "a condition is too close to zero")                                              \
    X(kWzorBliskoDzielnik, "dzielnik jest zbyt blisko zera",                           \
      "a divisor is too close to zero")                                                \
    X(kWzorBliskoPodstawa, "podstawa potęgi jest zbyt blisko zera",                    \
      "a power's base is too close to zero")                                           \
    X(kWzorBliskoGranica, "granica sumy jest zbyt blisko liczby całkowitej",           \
      "a sum's bound is too close to a whole number")                                  \
    X(kWzorPotegaZaDroga, "potęga ułamkowa wymagałaby zbyt długich liczb",             \
      "a fractional power would need numbers too long to compute")                     \
    X(kWzorWierszPolowka, "wartość wiersza jest zbyt blisko połówki",                  \
      "the row's value is too close to a half")                                        \
    X(kWzorWierszCalkowita, "wartość jest zbyt blisko liczby całkowitej",              \
      "the value is too close to a whole number")                                      \
    X(kWzorWykladnikNiewymierny,                                                       \
      "wykładnik dla levelu {level} nie jest liczbą wymierną; takiej potęgi nie da "   \
      "się policzyć dokładnie",                                                        \
      "the exponent at level {level} is not a rational number; such a power cannot "   \
      "be computed exactly")                                                           \
    X(kWzorMianownik,                                                                  \
      "wykładnik ułamkowy dla levelu {level} ma mianownik większy niż {limit}",        \
      "the fractional exponent at level {level} has a denominator over {limit}")       \
    X(kWzorLiczbaZaDluga,                                                              \
      "dla levelu {level} liczba miałaby więcej niż około {limit} cyfr",               \
      "at level {level} a number would have more than about {limit} digits")           \
    X(kWzorZaDuzoPracy,                                                                \
      "wzór wymaga zbyt wielu obliczeń jak na budżet pracy jednego zadania ({budget} "  \
      "jednostek, około sekundy; wyczerpał się przy levelu {level})",                  \
      "the formula needs too much work for the work budget of one request ({budget} "  \
      "units, about a second; it ran out at level {level})")

// Reading a table brought in (exptable --from, the page's paste box): why it
// cannot be read, with the line and the entry at fault. {name} marks a value
// filled in by describe(const ImportResult&, Language).
#define XP_TEKSTY_IMPORTU(X)                                                           \
    X(kImportWiersz, "wiersz {line}: {what}", "line {line}: {what}")                   \
    X(kImportWierszWpis,                                                               \
      "wiersz {line}, wpis {entry}: {what}",                                           \
      "line {line}, entry {entry}: {what}")                                            \
    X(kImportZaDuzy,                                                                   \
      "tekst jest większy niż {limit} MiB",                                            \
      "the text is larger than {limit} MiB")                                           \
    X(kImportNieTekst,                                                                 \
      "to nie jest tekst (bajt {byte})",                                               \
      "this is not text (byte {byte})")                                                \
    X(kImportBrakTabeli,                                                               \
      "nie ma tu tabeli: podaj tablicę Pawn (new NAZWA[] = {0, ...}), CSV z "          \
      "nagłówkiem level,xp albo JSON z exptable",                                      \
      "no table found: give a Pawn array (new NAME[] = {0, ...}), a CSV with a "       \
      "level,xp header or exptable's JSON")                                            \
    X(kImportOczekiwano,                                                               \
      "oczekiwano {expected}, a jest {found}",                                         \
      "expected {expected}, found {found}")                                            \
    X(kImportLub, " lub ", " or ")                                                     \
    X(kImportLiczbaPawn,                                                               \
      "liczby całkowitej (dziesiętnej albo szesnastkowej z 0x)",                       \
      "a whole number (decimal, or hex with 0x)")                                      \
    X(kImportLiczba, "liczby całkowitej", "a whole number")                            \
    X(kImportWartoscJson, "wartości JSON", "a JSON value")                             \
    X(kImportNapis, "napisu w cudzysłowie", "a string in quotes")                      \
    X(kImportKoniec, "końca tekstu", "the end of the text")                            \
    X(kImportKoniecTekstu, "koniec tekstu", "the end of the text")                     \
    X(kImportPustePole, "puste pole", "an empty field")                                \
    X(kImportKomentarz,                                                                \
      "otwarty tu komentarz /* nie jest nigdzie zamknięty",                            \
      "the /* comment opened here is never closed")                                    \
    X(kImportZaDuzoWpisow,                                                             \
      "więcej niż {limit} wpisów",                                                     \
      "more than {limit} entries")                                                     \
    X(kImportRozmiar,                                                                  \
      "tablica {name} ma rozmiar {declared}, a liczba wartości to {count}",            \
      "{name} is declared with {declared} entries but holds {count}")                  \
    X(kImportKilkaTablic,                                                              \
      "tablic jest kilka: {names}; wybierz jedną po nazwie",                           \
      "there are several arrays: {names}; pick one by its name")                       \
    X(kImportBrakTablicy,                                                              \
      "nie ma tablicy {pick}; tablice to: {names}",                                    \
      "no array is named {pick}; the arrays are {names}")                              \
    X(kImportRazem, "{names}, … (razem {count})", "{names}, … ({count} in all)")       \
    X(kImportBrakWartosci,                                                             \
      "tabela nie ma żadnej wartości",                                                 \
      "the table holds no values")                                                     \
    X(kImportZlyLevel,                                                                 \
      "oczekiwano levelu {level}, a jest {found}",                                     \
      "expected level {level}, found {found}")                                         \
    X(kImportPierwszy,                                                                 \
      "{value}, a wpis 0 musi być 0",                                                  \
      "{value}, but entry 0 must be 0")                                                \
    X(kImportUjemna, "{value} jest mniejsze od 0", "{value} is below 0")               \
    X(kImportNieRosnie,                                                                \
      "{value} nie jest większe od wpisu {previous_entry} ({previous}); każdy "        \
      "level musi wymagać więcej niż poprzedni",                                       \
      "{value} is not above entry {previous_entry} ({previous}); each level "          \
      "must need more than the one before")                                            \
    X(kImportPonadLimit,                                                               \
      "{value} przekracza limit {limit}",                                              \
      "{value} is over the limit of {limit}")                                          \
    X(kImportBrakXp,                                                                   \
      "obiekt JSON nie ma tablicy \"xp\"",                                             \
      "the JSON object has no \"xp\" array")                                           \
    X(kImportXpDwaRazy, "\"xp\" występuje dwa razy", "\"xp\" is given twice")          \
    X(kImportZaGleboko,                                                                \
      "zagnieżdżenie głębsze niż {limit}",                                             \
      "nested deeper than {limit}")                                                    \
    X(kImportWyrazenie,                                                                \
      "{value} to wyrażenie, a tablica potrzebuje tu samej liczby; wpisz jego "        \
      "wartość",                                                                       \
      "{value} is an expression, and the array needs a plain number here; write its "  \
      "value")

// Reading a design file (exptable --design, the page's Open design): why it
// cannot be read. {name} marks a value filled in by describe(const
// DesignResult&, Language).
#define XP_TEKSTY_PROJEKTU(X)                                                          \
    X(kProjektNieObiekt, "plik projektu to jeden obiekt JSON, {...}, jak z --format json", \
      "a design file is one JSON object, {...}, as --format json writes it")           \
    X(kProjektNieznanePole, "nieznane pole {field}; pola to: {names}",                 \
      "unknown field {field}; the fields are {names}")                                 \
    X(kProjektDwaRazy, "pole {field} występuje dwa razy", "{field} is given twice")    \
    X(kProjektZlaWartosc, "pole {field} musi być {what}", "{field} must be {what}")    \
    X(kProjektCalkowita, "liczbą całkowitą od {min} do {max}",                         \
      "a whole number from {min} to {max}")                                            \
    X(kProjektDziesietna, "liczbą od {min} do {max}, najwyżej dwie cyfry po kropce",   \
      "a number from {min} to {max} with at most two digits after the point")          \
    X(kProjektPrawdaFalsz, "true albo false", "true or false")                         \
    X(kProjektSzybkosc, "\"fast\", \"normal\" albo \"slow\"",                           \
      "\"fast\", \"normal\" or \"slow\"")                                                \
    X(kProjektJednaZ, "jedną z nazw {names}", "one of {names}")                        \
    X(kProjektLiczby, "listą liczb", "a list of numbers")                              \
    X(kProjektWczytana,                                                                \
      "ten plik to tabela wczytana (\"curve\":\"imported\"), nie projekt; wczytaj "     \
      "ją przez --from",                                                               \
      "this file holds a table brought in (\"curve\":\"imported\"), not a design; "     \
      "read it with --from")                                                           \
    X(kProjektBrakPola, "brak pola {field}", "{field} is missing")                     \
    X(kProjektNieDoKrzywej, "pole {field} nie pasuje do krzywej z pola \"curve\"",     \
      "{field} does not go with the file's \"curve\"")                                \
    X(kProjektKonceISkala,                                                             \
      "\"first\" i \"last\" zastępują \"speed\" i \"multiplier\"; usuń {field}",        \
      "\"first\" and \"last\" take the place of \"speed\" and \"multiplier\"; remove "   \
      "{field}")                                                                       \
    X(kProjektJedenKoniec, "\"first\" i \"last\" idą w parze",                         \
      "\"first\" and \"last\" go together")                                           \
    X(kProjektKonceKolejnosc, "\"last\" musi być większe od \"first\"",                \
      "\"last\" must be above \"first\"")

// Stored points moved from an old table to a new one ({entry}, {line} and
// {value} filled in).
#define XP_TEKSTY_MIGRACJI(X)                                                          \
    X(kMigracjaStaraPusta, "stara tabela nie ma żadnego levelu",                       \
      "the old table has no level")                                                    \
    X(kMigracjaStaraZero, "level 0 starej tabeli musi wymagać 0 punktów",             \
      "level 0 of the old table must need 0 points")                                   \
    X(kMigracjaStaraNieRosnie,                                                         \
      "wpis {entry} starej tabeli nie jest większy od poprzedniego",                   \
      "entry {entry} of the old table is not above the one before")                    \
    X(kMigracjaNowaPusta, "nowa tabela nie ma levelu, na który gracze mogą przejść",   \
      "the new table has no level for the players to move to")                         \
    X(kMigracjaNowaNieRosnie,                                                          \
      "wpis {entry} nowej tabeli nie jest większy od poprzedniego, więc gracze nie "   \
      "mogą zachować levelu; każdy level musi wymagać więcej niż poprzedni",           \
      "entry {entry} of the new table is not above the one before, so players could "  \
      "not keep their level; each level must need more than the one before")          \
    X(kMigracjaNieLiczba, "linia {line}: {value} nie jest liczbą całkowitą",           \
      "line {line}: {value} is not a whole number")                                    \
    X(kMigracjaPustaLinia, "linia {line} jest pusta; potrzebna liczba całkowita",      \
      "line {line} is empty; a whole number is needed")                                \
    X(kMigracjaPozaZakresem,                                                           \
      "linia {line}: {value} jest poza zakresem liczb 64-bitowych",                    \
      "line {line}: {value} is outside the range of 64-bit whole numbers")

// Only the web page's: its section for players from an old table ({levels},
// {shown}, {total}, {value}, {name}, {example} and {max} filled in). The
// SQL names are refused in exptable's words.
#define XP_TEKSTY_MIGRACJI_STRONY(X)                                                   \
    X(kMigracja, "Gracze ze starej tabeli", "Players from an old table")               \
    X(kMigracjaOpis,                                                                   \
      "Wklej albo wczytaj starą tabelę (tablicę Pawn albo CSV lub JSON z exptable). "  \
      "Nowa tabela to ta na ekranie: twój projekt albo wczytana tabela.",              \
      "Paste or load the old table (a Pawn array, or exptable's CSV or JSON). The "    \
      "new table is the one on screen: your design or the loaded table.")              \
    X(kMigracjaStara, "Stara tabela", "Old table")                                     \
    X(kMigracjaTablica, "Która tablica ze starego pliku", "Which array of the old file") \
    X(kMigracjaStaryPlik, "Albo wczytaj stary plik", "Or open the old file")          \
    X(kMigracjaTablicaOpis, "Jej nazwa, gdy plik ma kilka tablic",                     \
      "Its name, when the file holds several arrays")                                  \
    X(kMigracjaWczytaj, "Wczytaj starą tabelę", "Load the old table")                  \
    X(kMigracjaWklejono,                                                               \
      "(Wklejono {size} tekstu; nie jest tu pokazany, żeby strona nie zwolniła. "      \
      "Naciśnij Wczytaj starą tabelę albo wyczyść to pole.)",                          \
      "(Pasted {size} of text; not shown here, so the page stays quick. Press Load "   \
      "the old table, or clear this field.)")                                          \
    X(kMigracjaPlik,                                                                   \
      "(Plik {file}, {size}; nie jest tu pokazany, żeby strona nie zwolniła. "         \
      "Naciśnij Wczytaj starą tabelę albo wyczyść to pole.)",                          \
      "(File {file}, {size}; not shown here, so the page stays quick. Press Load the " \
      "old table, or clear this field.)")                                              \
    X(kMigracjaGotowa,                                                                 \
      "Stara tabela, leveli: {levels}. Punkty przechodzą na tabelę na ekranie.",       \
      "Old table, {levels} levels. The points move to the table on screen.")          \
    X(kMigracjaWiersze, "Levele: exp w starej i w nowej tabeli",                       \
      "Levels: XP in the old and in the new table")                                    \
    X(kMigracjaKolStary, "Stary exp", "Old XP")                                        \
    X(kMigracjaKolNowy, "Nowy exp", "New XP")                                          \
    X(kMigracjaPierwsze,                                                               \
      "Pokazano pierwsze {shown} z {levels} leveli; skrypt SQL i include obejmują "    \
      "wszystkie.",                                                                    \
      "The first {shown} of {levels} levels are shown; the SQL script and the "        \
      "include cover them all.")                                                       \
    X(kMigracjaSuma, "Punkty gracza w starej tabeli", "A player's points in the old table") \
    X(kMigracjaPrzelicz, "Przelicz", "Convert")                                        \
    X(kMigracjaNowaSuma, "W nowej tabeli: {total}", "In the new table: {total}")       \
    X(kMigracjaSql, "Skrypt SQL przenoszący zapisane punkty",                          \
      "SQL script moving the stored points")                                           \
    X(kMigracjaDialekt, "Baza danych", "Database")                                     \
    X(kSqlite, "SQLite", "SQLite")                                                     \
    X(kMysql, "MySQL i MariaDB", "MySQL and MariaDB")                                  \
    X(kMigracjaTabelaSql, "Tabela graczy", "Players' table")                           \
    X(kMigracjaKolumna, "Kolumna z punktami", "Column of points")                      \
    X(kMigracjaNazwaSqlOpis, "Litera lub _, dalej litery, cyfry lub _",                \
      "A letter or _, then letters, digits or _")                                      \
    X(kMigracjaPobierzSql, "Pobierz skrypt SQL", "Download the SQL script")            \
    X(kMigracjaIncOpis,                                                                \
      "Include tabeli na ekranie z tablicą NAZWA_Old i funkcją NAZWA_FromOld(points), " \
      "która przelicza punkty przy logowaniu.",                                        \
      "The include of the table on screen with NAME_Old and NAME_FromOld(points), "    \
      "which converts the points at login.")                                           \
    X(kMigracjaPobierzInc, "Pobierz include z FromOld", "Download the include with FromOld") \
    X(kMigracjaZlaStara, "Starej tabeli nie da się użyć", "The old table cannot be used") \
    X(kMigracjaBrakNowej, "Najpierw zbuduj nową tabelę", "Build the new table first")  \
    X(kMigracjaNieDaSie, "Punktów nie da się przenieść między tymi tabelami",         \
      "Points cannot be moved between these tables")                                   \
    X(kMigracjaZlaSuma, "Niepoprawna liczba punktów", "The points are not valid")      \
    X(kMigracjaSumaPusta, "Wpisz liczbę całkowitą.", "Type a whole number.")           \
    X(kMigracjaSumaNieLiczba, "{value} nie jest liczbą całkowitą.",                   \
      "{value} is not a whole number.")                                                \
    X(kMigracjaSumaZakres, "{value} jest poza zakresem liczb 64-bitowych.",            \
      "{value} is outside the range of 64-bit whole numbers.")                         \
    X(kSqlZlyDialekt, "Nie ma takiego dialektu SQL", "No such SQL dialect")            \
    X(kSqlDialekty, "{name} nie jest dialektem SQL; podaj sqlite albo mysql.",         \
      "{name} is not an SQL dialect; give sqlite or mysql.")                           \
    X(kSqlZlaNazwa, "Niepoprawna nazwa SQL", "The SQL name is not valid")              \
    X(kSqlNazwaPusta, "Nazwa jest pusta; podaj nazwę, np. {example}.",                 \
      "The name is empty; give a name such as {example}.")                             \
    X(kSqlNazwaDluga, "{name} przekracza limit {max} znaków; podaj nazwę, np. {example}.", \
      "{name} is longer than {max} characters; give a name such as {example}.")        \
    X(kSqlNazwaZnak,                                                                   \
      "{name} nie jest zwykłą nazwą SQL (litera lub _, dalej litery, cyfry lub _); "   \
      "podaj nazwę, np. {example}.",                                                   \
      "{name} is not a plain SQL name (a letter or _, then letters, digits or _); "    \
      "give a name such as {example}.")                                                \
    X(kSqlNazwaNasza,                                                                  \
      "{name} zaczyna się od exptable_, a ten przedrostek należy do własnych tabel "   \
      "skryptu; podaj nazwę, np. {example}.",                                          \
      "{name} starts with exptable_, kept for the script's own tables; give a name "   \
      "such as {example}.")

namespace xptable::texts {

// The window's: Polish, wide.
namespace pl_wide {
// Turns one entry of a list into a wide constant and drops the English column. In L"" pl the
// parameter pl stands for the entry's Polish literal, not for the namespace of that name. Adjacent
// literals join into one, and the L prefix of the empty first piece makes the whole of it wide,
// even when an entry is written as several pieces over several lines: L"" "a" "b" is the same as
// L"ab". An entry must therefore stay a string literal; a variable or a function call in its place
// would not compile.
#define XP_WIDE(nazwa, pl, en) inline constexpr wchar_t nazwa[] = L"" pl;
// Only the window's own list is expanded here, so pl_wide has kMnoznik but not, say, kGrupa or
// kKrzywa. A text that is needed as a wide constant has to stand in XP_TEKSTY. There is no
// semicolon after the list because each entry's expansion ends in its own. The macro is undefined
// straight after its use, as this header should leave behind the lists and XP_PICK, not its
// working macros.
XP_TEKSTY(XP_WIDE)
#undef XP_WIDE
}  // namespace pl_wide

// Polish, UTF-8.
namespace pl {
// The same entry as a plain char array of the Polish text. The literals carry no u8 prefix: in
// C++20 that would make them char8_t, which std::string and std::string_view do not take. The
// bytes are then UTF-8 only if the compiler's character set for ordinary literals is UTF-8. inline
// lets every source file that includes this header share one definition, and the array's size,
// with its closing zero, comes from the literal: kGrupa here is the two bytes of the no-break
// space and the zero.
#define XP_NARROW(nazwa, pl, en) inline constexpr char nazwa[] = pl;
// All eight lists go into one namespace, so a name may occur only once across all of them; a
// second entry with the same name, even in another list, is a redefinition and stops the build.
// Names such as kFast and kNormal are also the speeds' enumerators in xptable. The nested
// namespace keeps the two apart, but a using directive for this namespace inside xptable would
// make the plain name ambiguous. A new list has to be added both here and in the English namespace
// below.
XP_TEKSTY(XP_NARROW)
XP_TEKSTY_STRONY(XP_NARROW)
XP_TEKSTY_WYKRESU(XP_NARROW)
XP_TEKSTY_WZORU(XP_NARROW)
XP_TEKSTY_IMPORTU(XP_NARROW)
XP_TEKSTY_MIGRACJI(XP_NARROW)
XP_TEKSTY_MIGRACJI_STRONY(XP_NARROW)
XP_TEKSTY_PROJEKTU(XP_NARROW)
#undef XP_NARROW
}  // namespace pl

// English, UTF-8.
namespace en {
#define XP_NARROW(nazwa, pl, en) inline constexpr char nazwa[] = en;
// These must be the same eight lists as in pl, since XP_PICK names the constant in both namespaces
// whichever language is asked for, and a name found in only one of them does not compile. The two
// texts of an entry may differ in length: the arrays then have different types, and the
// conditional in XP_PICK turns both into const char*. The marks are not checked by the compiler. A
// {name} has to be spelled alike in both columns and in the code that fills it, because fill
// leaves a mark it has no value for in the message as it was written.
XP_TEKSTY(XP_NARROW)
XP_TEKSTY_STRONY(XP_NARROW)
XP_TEKSTY_WYKRESU(XP_NARROW)
XP_TEKSTY_WZORU(XP_NARROW)
XP_TEKSTY_IMPORTU(XP_NARROW)
XP_TEKSTY_MIGRACJI(XP_NARROW)
XP_TEKSTY_MIGRACJI_STRONY(XP_NARROW)
XP_TEKSTY_PROJEKTU(XP_NARROW)
#undef XP_NARROW
}  // namespace en

}  // namespace xptable::texts

// A text of the list in `language`: both columns have the same names.
#define XP_PICK(language, name)                                                        \
    ((language) == ::xptable::Language::Polish ? ::xptable::texts::pl::name            \
                                               : ::xptable::texts::en::name)

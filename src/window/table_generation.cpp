#include "table_generation.h"

#include "table/exp_table.h"
#include "writers/formats.h"
#include "table/field_number.h"
#include "globals.h"
#include "texts/texts_pl.h"

#include <cstdio>
#include <new>
#include <string>

int numer;
int tryb;
int levele;
int mnoznik;
HGLOBAL Bufor;
std::string Bufor2;

namespace {

// Reads one number field into `wynik`; shows `blad` and returns 0 when the
// field holds anything but a number the table can use.
int czytaj_pole(HWND pole, int& wynik, const wchar_t* blad)
{
    wynik = 0;
    const int n = GetWindowTextLengthW(pole);
    zwolnij_bufor();
    // Fixed block: the handle is the text's address, no locking needed.
    Bufor = GlobalAlloc(GPTR, (static_cast<SIZE_T>(n) + 1) * sizeof(wchar_t));
    if (Bufor == nullptr) {
        komunikat(blad);
        return 0;
    }
    auto* tekst = static_cast<wchar_t*>(Bufor);
    GetWindowTextW(pole, tekst, n + 1);

    // Read as wide text so no code page can turn a foreign character into a
    // digit; anything past ASCII becomes a byte the reader refuses.
    std::string ascii(static_cast<std::size_t>(n), '?');
    for (int i = 0; i < n; ++i)
        if (tekst[i] < 0x80)
            ascii[static_cast<std::size_t>(i)] = static_cast<char>(tekst[i]);

    const xptable::FieldNumber liczba = xptable::read_field_number(ascii);
    if (liczba.status != xptable::FieldStatus::Ok) {
        komunikat(blad);
        return 0;
    }
    wynik = liczba.value;
    return 1;
}

// The output field gets CR LF: a Windows EDIT control shows a bare LF as no
// break at all. Bufor2 and the clipboard keep the bare LF.
bool do_wyswietlenia(const std::string& tabela, std::string& tekst)
{
    try {
        std::size_t linie = 0;
        for (char c : tabela)
            linie += c == '\n';
        tekst.clear();
        tekst.reserve(tabela.size() + linie);
        for (char c : tabela) {
            if (c == '\n')
                tekst += '\r';
            tekst += c;
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Shows the wait cursor for as long as it lives.
class KursorCzekania {
public:
    KursorCzekania() : poprzedni_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~KursorCzekania() { SetCursor(poprzedni_); }
    KursorCzekania(const KursorCzekania&) = delete;
    KursorCzekania& operator=(const KursorCzekania&) = delete;

private:
    HCURSOR poprzedni_;
};

// Builds and shows the table; returns the message for the user.
const wchar_t* zbuduj_i_pokaz()
{
    KursorCzekania kursor;
    std::string tabela;
    const xptable::TableResult wynik = xptable::build_table({tryb, levele, mnoznik}, tabela);
    xptable::write_trace(stdout, tryb, wynik.rows_checked);

    switch (wynik.status) {
    case xptable::TableStatus::Built: break;
    case xptable::TableStatus::TooLarge: return teksty::kZaMaloPamieci;
    case xptable::TableStatus::OverLimit:
    case xptable::TableStatus::BadRequest:
    case xptable::TableStatus::Refused: return teksty::kBladTabeli;
    }

    std::string tekst;
    if (!do_wyswietlenia(tabela, tekst) || !SetWindowTextA(hText3, tekst.c_str()))
        return teksty::kZaMaloPamieci;
    // Only a table that is complete and shown becomes the one to copy.
    Bufor2.swap(tabela);
    return nullptr;
}

}  // namespace

void zwolnij_bufor()
{
    if (Bufor != nullptr)
        GlobalFree(Bufor);
    Bufor = nullptr;
}

int sprawdz_levele()
{
    return czytaj_pole(hText, levele, teksty::kZleLevele);
}

int sprawdz_mnoznik()
{
    return czytaj_pole(hText2, mnoznik, teksty::kZlyMnoznik);
}

int tworz_tabele()
{
    if (const wchar_t* blad = zbuduj_i_pokaz()) {
        komunikat(blad);
        return 0;
    }
    komunikat(teksty::kTabelaGotowa);
    return 1;
}

void komenda_generuj(HWND zrodlo)
{
    numer = static_cast<int>(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
    if (numer >= 0 && numer <= 2)
        tryb = numer + 1;

    if (zrodlo == nullptr || zrodlo != g_hPrzycisk)
        return;
    if (tryb == 0) {
        komunikat(teksty::kBrakSzybkosci);
        return;
    }
    if (sprawdz_levele() && sprawdz_mnoznik())
        tworz_tabele();
}

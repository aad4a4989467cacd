// The program-wide state shared by the window shell and the table generation.
#pragma once

#include <windows.h>

#include <string>

// Window shell (main.cpp).
extern HWND hwnd;          // main window: owns every message box and the clipboard
extern HWND hCombo;        // speed list
extern HWND hText;         // levels field
extern HWND hText2;        // multiplier field
extern HWND hText3;        // output field
extern HWND g_hPrzycisk;   // "Generuj Tabele"
extern HWND g_hPrzycisk2;  // "Copy to Clipboard"

// Table generation (table_generation.cpp).
extern int numer;          // last selection index read from the list
extern int tryb;           // 0 none chosen yet, 1 Fast, 2 Normal, 3 Slow
extern int levele;
extern int mnoznik;
extern HGLOBAL Bufor;      // text of the field read last
extern std::string Bufor2; // the last complete table, exactly as copied

// Every message to the user: owned by the main window, one OK button.
void komunikat(const wchar_t* tekst);

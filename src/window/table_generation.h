// The table generation's side of the window: the Generate command and its steps.
#pragma once

#include <windows.h>

int sprawdz_levele();
int sprawdz_mnoznik();
int tworz_tabele();

// Runs for every WM_COMMAND: keeps `tryb` in step with the list, and runs the
// Generate chain when `zrodlo` is the Generate button.
void komenda_generuj(HWND zrodlo);

// Releases the last field buffer; called when the window is destroyed.
void zwolnij_bufor();

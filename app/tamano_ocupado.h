#pragma once

#include <string>

// "Tamaño ocupado" of the search summary: bytes in KB below 1,048,576 and in MB from there, as a
// whole number rounded half away from zero, every three digits grouped with the separator;
// a value that rounds to 0 shows no digit at all.
std::string tamanoOcupado(double bytes, char separadorMiles);

// The thousands separator of the user's locale in Windows-1252, or ',' where it has none.
char separadorMilesDelUsuario();

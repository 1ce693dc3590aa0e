// Shared libraries loaded at run time by name (as Qt's library loader takes it: the platform's
// prefix and suffix may be left out).
#pragma once

// The loaded library, or nullptr when it cannot be loaded.
void* CaricaLibreria(const char* nome);
// The address of an exported symbol; nullptr when the library has none by that name.
void* SimboloLibreria(void* libreria, const char* simbolo);
// Unloads and forgets the library; nullptr is ignored.
void LiberaLibreria(void* libreria);

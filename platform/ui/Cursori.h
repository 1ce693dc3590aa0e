// Mouse cursors (HCURSOR): the system's shapes (IDC_*) and the pictures of the CURSOR entries of
// the resource scripts. As the mouse moves over a window the platform asks it with WM_SETCURSOR;
// a window that answers TRUE shows the cursor it set with SetCursor, one that does not gets its
// own cursor back. SetCursor outside that message changes the cursor of the window holding the
// mouse capture, else of the window the mouse is over.
#pragma once

#include "platform/ui/Icone.h"

#define IDC_ARROW (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32512)))
#define IDC_IBEAM (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32513)))
#define IDC_WAIT (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32514)))
#define IDC_CROSS (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32515)))
#define IDC_UPARROW (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32516)))
#define IDC_SIZENWSE (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32642)))
#define IDC_SIZENESW (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32643)))
#define IDC_SIZEWE (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32644)))
#define IDC_SIZENS (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32645)))
#define IDC_SIZEALL (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32646)))
#define IDC_NO (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32648)))
#define IDC_HAND (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32649)))
#define IDC_APPSTARTING (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32650)))
#define IDC_HELP (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32651)))

// A cursor resource by id (MAKEINTRESOURCE) or name at the standard size (32 x 32), with the hot
// spot of its cursor file (the middle for a plain picture); with a null instance and an IDC_*
// value, a system cursor. Shared: DestroyCursor leaves them.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
// Shows the cursor (null hides it); answers the cursor shown before.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR hCursor);

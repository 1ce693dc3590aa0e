// The window a device context paints (WindowFromDC): null for memory, picture and printer DCs.
#pragma once

class CDC;
class CWnd;

CWnd* FinestraDelDC(const CDC* pDC);

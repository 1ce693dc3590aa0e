// The active view of the main frame's active child, or none.
#pragma once

class CView;

CView* VistaAttivaPrincipale();

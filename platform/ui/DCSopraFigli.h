// A DC over a window's client area and its child windows, drawn by exclusive or: the kind of DC a
// splitter draws its tracking line with (not clipped by the children).
#pragma once

#include "platform/gdi/CDC.h"

class CWnd;

// It draws on a layer laid over the window and its children: black leaves what they show, white
// inverts it (start black; InvertRect, PatBlt with PATINVERT or an R2_NOT pen draw white). Drawing
// the same inverted shape again takes it away; the layer lasts until then or until the window
// changes size.
class CDCSopraFigli : public CDC
{
public:
    explicit CDCSopraFigli(CWnd* finestra);
    ~CDCSopraFigli() override;
    CDCSopraFigli(const CDCSopraFigli&) = delete;
    CDCSopraFigli& operator=(const CDCSopraFigli&) = delete;

private:
    CWnd* m_finestra = nullptr;
};

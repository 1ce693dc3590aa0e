// The acquisition's commands and services, put into the frame's tables at start-up.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CAcquisizione;
class CVantrelDoc;
class CWnd;

// The drawing's acquisition object, made when first needed.
CAcquisizione& AcquisizioneDocumento(CVantrelDoc& documento);
// 0 stopped, 1 paused, 2 running: the drawing's camera.
int StatoAcquisizione(CVantrelDoc& documento);
// The devices offered for use (as the frame's device list shows them).
std::vector<CString> DispositiviDisponibili(CVantrelDoc* documento);

// 33846 start or stop the camera, 33851 photo, 33939 the device's settings, 33940 the device
// configuration dialog 891; documento gives the active drawing, vista its active view.
void RegistraComandiAcquisizione(std::map<UINT, std::function<void()>>& comandi, std::function<CVantrelDoc*()> documento,
                                 std::function<CWnd*()> vista);
// "Parametri" (33940): dialog 891 on the background picture's device, scales and origin; OK on that
// device with a new scale or origin scales the picture about its origin and moves it to the new
// one, in one undo step. True when the dialog ended with OK (the device lists may have changed).
bool ParametriCamera(CVantrelDoc& documento);
// After a camera command the histogram dialog follows the drawing again (filled by its owner).
std::function<void(CVantrelDoc*)>& RilegaDopoAcquisizione();
// Set while dialog 891 runs: a scanned picture goes to its calibration (read by the frame).
bool& ConfigurazioneAcquisizioneAperta();

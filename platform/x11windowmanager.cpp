/*
 * Turns the hint's name into an atom and looks for it in the list on the root window, read anew at
 * each call, so a change of window manager shows in the next answer.
 */
#include "platform/x11windowmanager.h"

#include <QGuiApplication>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

// Xlib's macros (None, Bool, Status, ...) clash with names elsewhere: last, and only here.
#if QT_CONFIG(xcb) && __has_include(<X11/Xlib.h>)
#define QV_HAVE_XLIB 1
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

std::optional<bool> X11WindowManagerSupports(const char* pHint)
{
#ifdef QV_HAVE_XLIB
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* pDisplay = pX11 ? pX11->display() : nullptr;
    if (!pDisplay)
        return std::nullopt;
    // True asks only for atoms that already exist: a name nobody has interned can't be in the
    // list, and asking doesn't create it.
    const Atom supported = XInternAtom(pDisplay, "_NET_SUPPORTED", True);
    const Atom hint = XInternAtom(pDisplay, pHint, True);
    if (supported == 0 || hint == 0)
        return false;
    Atom actualType = 0;
    int nFormat = 0;
    unsigned long nItems = 0;
    unsigned long nAfter = 0;
    unsigned char* pData = nullptr;
    bool bFound = false;
    // The length counts 32-bit units, so up to 4096 atoms are read. A missing property also
    // returns Success, but its type is then not XA_ATOM.
    if (XGetWindowProperty(pDisplay, DefaultRootWindow(pDisplay), supported, 0, 4096, False, XA_ATOM, &actualType,
                           &nFormat, &nItems, &nAfter, &pData) == Success &&
        pData && actualType == XA_ATOM && nFormat == 32) {
        // Format 32 comes as an array of longs, whatever the width of a long.
        const auto* pAtoms = reinterpret_cast<const unsigned long*>(pData);
        for (unsigned long i = 0; i < nItems && !bFound; ++i)
            bFound = pAtoms[i] == hint;
    }
    // The buffer is the caller's to free, also when the type or format was refused.
    if (pData)
        XFree(pData);
    return bFound;
#else
    (void)pHint;
    return std::nullopt;
#endif
}

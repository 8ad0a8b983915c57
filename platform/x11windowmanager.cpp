/*
 * Asks the X server, over the connection Qt already holds, whether other programs' windows cover a
 * given window and whether the window manager announces a hint. Both questions start from a
 * property of the root window; the first then compares rectangles up the stacking order. An empty
 * answer means that it can't be told, as on another platform or in a build without Xlib, and
 * callers must keep it apart from false.
 */
#include "platform/x11windowmanager.h"

#include <algorithm>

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

#ifdef QV_HAVE_XLIB
namespace {

// Null before the application object exists or when Qt runs on another platform. The connection
// belongs to Qt and must not be closed by callers.
Display* QtDisplay()
{
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return pX11 ? pX11->display() : nullptr;
}

// The atoms or windows in a property of format 32, which comes as an array of longs, whatever the
// width of a long; empty when the window has none of that type.
std::vector<unsigned long> LongsProperty(Display* pDisplay, Window window, const char* pName, Atom type)
{
    std::vector<unsigned long> values;
    // True looks the atom up without making it: a name that nobody has interned can't name a
    // property of the window.
    const Atom property = XInternAtom(pDisplay, pName, True);
    if (property == 0)
        return values;
    Atom actualType = 0;
    int nFormat = 0;
    unsigned long nItems = 0;
    unsigned long nAfter = 0;
    unsigned char* pData = nullptr;
    // The length counts 32-bit units, so at most 65536 entries are read. A property of another
    // type still gives Success, but no items, hence the checks on type and format.
    if (XGetWindowProperty(pDisplay, window, property, 0, 65536, False, type, &actualType, &nFormat, &nItems, &nAfter,
                           &pData) == Success &&
        pData && actualType == type && nFormat == 32) {
        const auto* pLongs = reinterpret_cast<const unsigned long*>(pData);
        values.assign(pLongs, pLongs + nItems);
    }
    if (pData)
        XFree(pData);
    return values;
}

struct RootRect {
    int x = 0;
    int y = 0;
    int nWidth = 0;
    int nHeight = 0;
    // Touching edges don't count: with x 0 and width 100, a neighbour at x 100 fails 100 < 100.
    bool Overlaps(const RootRect& other) const
    {
        return x < other.x + other.nWidth && other.x < x + nWidth && y < other.y + other.nHeight &&
            other.y < y + nHeight;
    }
};

// The viewable window's place on the root window; nothing when it is not viewable.
std::optional<RootRect> ViewableRect(Display* pDisplay, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(pDisplay, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;
    // The attributes give a position relative to the parent, which is often the window manager's
    // frame, so the origin is translated to the root.
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XTranslateCoordinates(pDisplay, window, DefaultRootWindow(pDisplay), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return RootRect{x, y, attributes.width, attributes.height};
}

}  // namespace
#endif

std::optional<bool> X11WindowUncovered(unsigned long nWindow, const std::vector<unsigned long>& ownWindows)
{
#ifdef QV_HAVE_XLIB
    Display* pDisplay = QtDisplay();
    if (!pDisplay)
        return std::nullopt;
    // A window that vanishes between the list and the question makes an X error, not an answer.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // The window manager lists its windows from bottom to top.
    const std::vector<unsigned long> stack =
        LongsProperty(pDisplay, DefaultRootWindow(pDisplay), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    // Stays empty when the window is not in the list or not viewable.
    std::optional<bool> uncovered;
    const auto self = std::find(stack.begin(), stack.end(), nWindow);
    const std::optional<RootRect> mine = self == stack.end() ? std::nullopt : ViewableRect(pDisplay, nWindow);
    if (mine) {
        const Atom hidden = XInternAtom(pDisplay, "_NET_WM_STATE_HIDDEN", False);
        uncovered = true;
        // Only windows later in the list lie above this one; the first that overlaps settles the
        // answer.
        for (auto it = self + 1; it != stack.end() && *uncovered; ++it) {
            if (std::find(ownWindows.begin(), ownWindows.end(), *it) != ownWindows.end())
                continue;
            const std::vector<unsigned long> state = LongsProperty(pDisplay, *it, "_NET_WM_STATE", XA_ATOM);
            if (std::find(state.begin(), state.end(), hidden) != state.end())
                continue;
            // A window that has vanished or is unmapped gives no rectangle and covers nothing.
            if (const std::optional<RootRect> other = ViewableRect(pDisplay, *it); other && other->Overlaps(*mine))
                uncovered = false;
        }
    }
    // The error handler is process-wide: waiting for the server here lets late errors reach the
    // ignoring one before the previous is put back.
    XSync(pDisplay, False);
    XSetErrorHandler(previous);
    return uncovered;
#else
    (void)nWindow;
    (void)ownWindows;
    return std::nullopt;
#endif
}

std::optional<bool> X11WindowManagerSupports(const char* pHint)
{
#ifdef QV_HAVE_XLIB
    Display* pDisplay = QtDisplay();
    if (!pDisplay)
        return std::nullopt;
    const Atom supported = XInternAtom(pDisplay, "_NET_SUPPORTED", True);
    const Atom hint = XInternAtom(pDisplay, pHint, True);
    // An atom that doesn't exist can't be in the list, so this is a definite no.
    if (supported == 0 || hint == 0)
        return false;
    Atom actualType = 0;
    int nFormat = 0;
    unsigned long nItems = 0;
    unsigned long nAfter = 0;
    unsigned char* pData = nullptr;
    bool bFound = false;
    if (XGetWindowProperty(pDisplay, DefaultRootWindow(pDisplay), supported, 0, 4096, False, XA_ATOM, &actualType,
                           &nFormat, &nItems, &nAfter, &pData) == Success &&
        pData && actualType == XA_ATOM && nFormat == 32) {
        // Format 32 comes as an array of longs, whatever the width of a long.
        const auto* pAtoms = reinterpret_cast<const unsigned long*>(pData);
        for (unsigned long i = 0; i < nItems && !bFound; ++i)
            bFound = pAtoms[i] == hint;
    }
    if (pData)
        XFree(pData);
    return bFound;
#else
    (void)pHint;
    return std::nullopt;
#endif
}

#include "platform/keystate.h"

#include <QGuiApplication>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

// Xlib's headers define macros (None, Bool, Status, ...) that clash with names elsewhere, so
// they come last and only here.
#if QT_CONFIG(xcb) && __has_include(<X11/XKBlib.h>)
#define QV_HAVE_XKB 1
#include <X11/XKBlib.h>
#endif

#ifdef QV_HAVE_XKB
namespace {

struct IndicatorBits {
    unsigned nCaps = 0;
    unsigned nNum = 0;
    unsigned nScroll = 0;
};

// Which bit of the indicator state each lock key lights, by the indicator's name in the keymap.
unsigned IndicatorBit(Display* pDisplay, const char* pName, int nFallbackIndex)
{
    const Atom atom = XInternAtom(pDisplay, pName, True);
    int nIndex = -1;
    if (atom != 0 && XkbGetNamedIndicator(pDisplay, atom, &nIndex, nullptr, nullptr, nullptr) &&
        nIndex >= 0 && nIndex < 32)
        return 1u << nIndex;
    return 1u << nFallbackIndex;
}

} // namespace
#endif

std::optional<LockKeyState> QueryLockKeyState()
{
#ifdef QV_HAVE_XKB
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!pX11)
        return std::nullopt;
    Display* pDisplay = pX11->display();
    if (!pDisplay)
        return std::nullopt;
    static Display* pBitsFor = nullptr;
    static IndicatorBits bits;
    if (pBitsFor != pDisplay) {
        bits.nCaps = IndicatorBit(pDisplay, "Caps Lock", 0);
        bits.nNum = IndicatorBit(pDisplay, "Num Lock", 1);
        bits.nScroll = IndicatorBit(pDisplay, "Scroll Lock", 2);
        pBitsFor = pDisplay;
    }
    unsigned int nState = 0;
    if (XkbGetIndicatorState(pDisplay, XkbUseCoreKbd, &nState) != Success)
        return std::nullopt;
    LockKeyState state;
    state.bCaps = (nState & bits.nCaps) != 0;
    state.bNum = (nState & bits.nNum) != 0;
    state.bScroll = (nState & bits.nScroll) != 0;
    return state;
#else
    return std::nullopt;
#endif
}

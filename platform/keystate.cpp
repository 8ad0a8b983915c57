#include "platform/keystate.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include <QGuiApplication>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

#include "platform/services.h"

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
    if (atom != 0 && XkbGetNamedIndicator(pDisplay, atom, &nIndex, nullptr, nullptr, nullptr) && nIndex >= 0 &&
        nIndex < 32)
        return 1u << nIndex;
    return 1u << nFallbackIndex;
}

// The X connection Qt's xcb platform uses, or null on any other platform.
Display* QtDisplay()
{
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return pX11 ? pX11->display() : nullptr;
}

const IndicatorBits& BitsFor(Display* pDisplay)
{
    static Display* pBitsFor = nullptr;
    static IndicatorBits bits;
    if (pBitsFor != pDisplay) {
        bits.nCaps = IndicatorBit(pDisplay, "Caps Lock", 0);
        bits.nNum = IndicatorBit(pDisplay, "Num Lock", 1);
        bits.nScroll = IndicatorBit(pDisplay, "Scroll Lock", 2);
        pBitsFor = pDisplay;
    }
    return bits;
}

LockKeyState StateFromIndicators(Display* pDisplay, unsigned nState)
{
    const IndicatorBits& bits = BitsFor(pDisplay);
    LockKeyState state;
    state.bCaps = (nState & bits.nCaps) != 0;
    state.bNum = (nState & bits.nNum) != 0;
    state.bScroll = (nState & bits.nScroll) != 0;
    return state;
}

}  // namespace
#endif

namespace {

// An XkbIndicatorStateNotify event as the X server sends it (32 bytes): its code, the keyboard
// extension's event kind, then at byte 12 the new state of all indicators, in the client's byte
// order.
constexpr unsigned kXkbIndicatorStateNotify = 4;
constexpr std::size_t kXkbKindOffset = 1;
constexpr std::size_t kIndicatorStateOffset = 12;
#ifdef QV_HAVE_XKB
static_assert(kXkbIndicatorStateNotify == XkbIndicatorStateNotify);
#endif

}  // namespace

std::optional<std::uint32_t> IndicatorStateOfEvent(const void* pEvent, int nEventBase)
{
    if (!pEvent || nEventBase < 0)
        return std::nullopt;
    const auto* pBytes = static_cast<const unsigned char*>(pEvent);
    // The top bit of the code marks an event another client sent.
    if ((pBytes[0] & 0x7fu) != static_cast<unsigned>(nEventBase) || pBytes[kXkbKindOffset] != kXkbIndicatorStateNotify)
        return std::nullopt;
    std::uint32_t nState = 0;
    std::memcpy(&nState, pBytes + kIndicatorStateOffset, sizeof nState);
    return nState;
}

std::optional<LockKeyState> QueryLockKeyState()
{
    if (const auto source = Services().lockKeys)
        return source();
#ifdef QV_HAVE_XKB
    Display* pDisplay = QtDisplay();
    if (!pDisplay)
        return std::nullopt;
    unsigned int nState = 0;
    if (XkbGetIndicatorState(pDisplay, XkbUseCoreKbd, &nState) != Success)
        return std::nullopt;
    return StateFromIndicators(pDisplay, nState);
#else
    return std::nullopt;
#endif
}

CLockKeyWatcher::CLockKeyWatcher(QObject* pParent) : QObject(pParent)
{
#ifdef QV_HAVE_XKB
    // Asked for the reports before the first reading, so no change falls between the two.
    if (Display* pDisplay = QtDisplay()) {
        int nOpcode = 0;
        int nEventBase = 0;
        int nErrorBase = 0;
        int nMajor = XkbMajorVersion;
        int nMinor = XkbMinorVersion;
        if (XkbQueryExtension(pDisplay, &nOpcode, &nEventBase, &nErrorBase, &nMajor, &nMinor) &&
            XkbSelectEventDetails(pDisplay, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                                  XkbAllIndicatorsMask)) {
            XFlush(pDisplay);
            m_nEventBase = nEventBase;
            if (QCoreApplication* pApp = QCoreApplication::instance())
                pApp->installNativeEventFilter(this);
        }
    }
#endif
    Refresh();
}

CLockKeyWatcher::~CLockKeyWatcher()
{
    if (QCoreApplication* pApp = QCoreApplication::instance())
        pApp->removeNativeEventFilter(this);
}

void CLockKeyWatcher::Refresh()
{
    const std::optional<LockKeyState> state = QueryLockKeyState();
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

bool CLockKeyWatcher::nativeEventFilter(const QByteArray& eventType, void* pMessage, qintptr*)
{
#ifdef QV_HAVE_XKB
    if (eventType != "xcb_generic_event_t")
        return false;
    const std::optional<std::uint32_t> nState = IndicatorStateOfEvent(pMessage, m_nEventBase);
    Display* pDisplay = nState ? QtDisplay() : nullptr;
    if (!pDisplay)
        return false;
    const LockKeyState state = StateFromIndicators(pDisplay, *nState);
    if (state != m_state) {
        m_state = state;
        emit stateChanged();
    }
    // Qt's own keyboard handling may want the event too.
    return false;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(pMessage);
    return false;
#endif
}

/*
 * Turns the program's UTF-8 message constants into the QStrings and text structs that the platform
 * code takes. The two larger structs are built at the first call and shared by reference from then
 * on, while the other functions build their result anew each time. A reason for a failure comes in
 * as an enum value and leaves as a sentence, with an empty string standing for no failure.
 */
#include "resources/platformtexts.h"

#include "resources/dlg_fontcolor.h"
#include "resources/messages.h"

const DdxTexts& DataExchangeTexts()
{
    // The initializers are matched to the struct's fields by position, so their order must follow
    // the declaration of DdxTexts.
    static const DdxTexts texts{
        QString::fromUtf8(kAppTitle),
        QString::fromUtf8(kFieldCaptionFormat),
        QString::fromUtf8(kEnterInteger),
        QString::fromUtf8(kEnterIntegerBetween),
        QString::fromUtf8(kEnterNoMoreCharacters),
        QString::fromUtf8(kEnterNoMoreBytes),
    };
    return texts;
}

const FontColorTexts& FontColorDialogTexts()
{
    // The lambda runs once, at the first call, so the lists can be filled in loops and the result
    // still be const.
    static const FontColorTexts texts = [] {
        FontColorTexts t;
        t.strCaption = QString::fromUtf8(kFontDialogCaption);
        t.strColorLabel = QString::fromUtf8(kColorLabel);
        t.strOtherColor = QString::fromUtf8(kOtherColor);
        t.strCustomColor = QString::fromUtf8(kCustomColor);
        t.strColorListName = QString::fromUtf8(kColorListName);
        for (const char* pName : kFontListNames)
            t.fontListNames << QString::fromUtf8(pName);
        for (const NamedColor& c : kFontDialogColors)
            t.colors.emplace_back(QString::fromUtf8(c.pName), c.rgb);
        return t;
    }();
    return texts;
}

AlertSender AlarmSender()
{
    return {QString::fromUtf8(kAppTitle), QString::fromUtf8(kAlarmSoundDescription)};
}

QString DisplayLackText(DisplayLack lack, const QString& strServerName)
{
    switch (lack) {
    case DisplayLack::None: return {};
    case DisplayLack::LockKeysWayland: return QString::fromUtf8(kLockKeysUnknownWayland);
    case DisplayLack::LockKeysX11: return QString::fromUtf8(kLockKeysUnknownX11);
    // The only text here with a place for the server's name; the other cases ignore strServerName.
    case DisplayLack::LockKeysOther: return QString::fromUtf8(kLockKeysUnknownOther).arg(strServerName);
    case DisplayLack::KeepAboveWayland: return QString::fromUtf8(kKeepAboveWayland);
    case DisplayLack::KeepAboveX11: return QString::fromUtf8(kKeepAboveX11);
    case DisplayLack::PlaceWindowWayland: return QString::fromUtf8(kPlaceWindowWayland);
    }
    // Reached only by a value outside the enumerators, which then reads as no lack.
    return {};
}

QString MissingText(const IDisplayServer& server, DisplayCapability capability)
{
    return DisplayLackText(server.Missing(capability), server.Name());
}

QString RaiseRefusalText(RaiseRefusal refusal)
{
    switch (refusal) {
    case RaiseRefusal::None: return {};
    case RaiseRefusal::Refused: return QString::fromUtf8(kRaiseRefused);
    case RaiseRefusal::NoTokenWayland: return QString::fromUtf8(kRaiseNoTokenWayland);
    case RaiseRefusal::Covered: return QString::fromUtf8(kRaiseCovered);
    case RaiseRefusal::CoverUnknown: return QString::fromUtf8(kRaiseCoverUnknown);
    }
    return {};
}

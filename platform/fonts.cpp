/*
 * Gives the program its replacement font families and its dialog font, and shifts colours until
 * text stands out from its ground. ContrastRatio is the measure, ReadableTextColor uses it to move
 * one colour, and ReadablePalette does so for the text and ground pairs of a palette.
 * ApplyDialogColors puts the result on one widget, the palette keeper on the whole application.
 * Whether the window colour is dark decides between the fixed light-theme colours and the
 * desktop's own.
 */
#include "platform/fonts.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

void InstallFontSubstitutions()
{
    // Qt tries the substitutes in the order given, so the closest match stands first and the
    // generic family last.
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
    QFont::insertSubstitutions(
        QStringLiteral("MS Serif"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QFont DialogFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    // The hint steers Qt's choice to a sans-serif face when neither the family nor a substitute is
    // installed.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void ApplyDialogColors(QWidget* pWidget)
{
    QPalette pal = pWidget->palette();
    if (IsDarkPalette(pal)) {
        const QPalette readable = ReadablePalette(pal);
        // Set only on a difference: a palette set on a widget stops following the application's
        // for the roles it holds.
        if (readable != pal)
            pWidget->setPalette(readable);
        return;
    }
    pal.setColor(QPalette::Window, kDialogGrey);
    pal.setColor(QPalette::Button, kDialogGrey);
    // Black text for enabled controls only: disabled ones keep the style's grey text.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, Qt::black);
        pal.setColor(group, QPalette::ButtonText, Qt::black);
    }
    pWidget->setPalette(ReadablePalette(pal));
    // A child widget doesn't paint its window colour by itself; without this its parent's ground
    // would show through.
    pWidget->setAutoFillBackground(true);
}

QColor DialogGround(const QPalette& pal)
{
    return IsDarkPalette(pal) ? pal.color(QPalette::Window) : kDialogGrey;
}

QColor NoticeGroundColor(const QPalette& pal)
{
    return IsDarkPalette(pal) ? QColor(72, 64, 24) : QColor(255, 248, 196);
}

QColor NoticeTextColor(const QPalette& pal)
{
    if (!IsDarkPalette(pal))
        return Qt::black;
    return ReadableTextColor(pal.color(QPalette::WindowText), NoticeGroundColor(pal));
}

bool IsDarkPalette(const QPalette& pal)
{
    // Lightness is the mean of the largest and smallest channel: the dialog grey gives 192 / 255,
    // about 0.75, and counts as light.
    return pal.color(QPalette::Window).lightnessF() < 0.5;
}

namespace {

// Relative luminance, [0, 1].
double Luminance(const QColor& color)
{
    // Turns a stored sRGB channel into linear light. The weights below add up to 1, so white gives
    // 1 and black 0.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments doesn't matter. White and
    // black give 1.05 / 0.05 = 21; the 0.05 also keeps black from causing a division by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColor(const QColor& wanted, const QColor& background, double dRatio)
{
    if (ContrastRatio(wanted, background) >= dRatio)
        return wanted;
    // Towards white or black, whichever stands further from the background.
    const QColor toward = ContrastRatio(Qt::white, background) >= ContrastRatio(Qt::black, background)
        ? QColor(Qt::white)
        : QColor(Qt::black);
    const QColor from = wanted.toRgb();
    QColor mixed = from;
    // Moves in steps of 5% and stops at the first that suffices. Grey 128 on grey 192 has a ratio
    // of about 2.2; black stands further off than white (11.5 against 1.8), and step 8 ends near
    // grey 77. Step 20 is pure white or black, which is returned even if a very high dRatio is
    // still not met. For 4.5 one of the two is always enough.
    for (int nStep = 1; nStep <= 20; ++nStep) {
        const double t = nStep / 20.0;
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        mixed = QColor::fromRgbF(static_cast<float>(mix(from.redF(), toward.redF())),
                                 static_cast<float>(mix(from.greenF(), toward.greenF())),
                                 static_cast<float>(mix(from.blueF(), toward.blueF())));
        if (ContrastRatio(mixed, background) >= dRatio)
            break;
    }
    return mixed;
}

namespace {

// Each text colour and the ground it is drawn on.
struct TextOnGround {
    QPalette::ColorRole text;
    QPalette::ColorRole ground;
};
constexpr TextOnGround kTextRoles[] = {
    {QPalette::WindowText, QPalette::Window},
    {QPalette::ButtonText, QPalette::Button},
    {QPalette::Text, QPalette::Base},
    {QPalette::HighlightedText, QPalette::Highlight},
    {QPalette::ToolTipText, QPalette::ToolTipBase},
};

// Filters the application's events and repairs its palette after each change.
class CPaletteKeeper : public QObject {
public:
    using QObject::QObject;

    static void Apply()
    {
        const QPalette pal = QApplication::palette();
        const QPalette readable = ReadablePalette(pal);
        // Setting the palette raises the same change event and leads back here; the comparison
        // ends that round once nothing is left to change.
        if (readable != pal)
            QApplication::setPalette(readable);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // A filter on the application sees the events of other objects too, and windows also get
        // this event, hence the test of the receiver.
        if (pWatched == qApp && pEvent->type() == QEvent::ApplicationPaletteChange)
            Apply();
        return false;
    }
};

}  // namespace

QPalette ReadablePalette(const QPalette& palIn)
{
    QPalette pal = palIn;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const double dRatio = group == QPalette::Disabled ? kDisabledContrast : kReadableContrast;
        // White on the selection stays white: the selection darkens, as a text would.
        const QColor selected = pal.color(group, QPalette::HighlightedText);
        const QColor highlight = pal.color(group, QPalette::Highlight);
        // The ratio is symmetric, so the ground can be passed as the colour to move and the text
        // as its background. This runs before the loop over the roles, which then finds the
        // selected text readable and leaves it.
        const QColor deeper = ReadableTextColor(highlight, selected, dRatio);
        if (deeper != highlight)
            pal.setColor(group, QPalette::Highlight, deeper);
        for (const TextOnGround& role : kTextRoles) {
            // Only what must change is set: the rest keeps following the desktop's theme.
            const QColor text = pal.color(group, role.text);
            const QColor ground = pal.color(group, role.ground);
            // For a button the result is carried on through five faces: grey 192 is tested from
            // about 137 (darker) to 255 (lighter). The plain ground comes last, so it has the
            // final say when the shades pull in opposite directions.
            QColor shown = ReadableTextColor(text, ground, dRatio);
            // Styles shade a button's face a little lighter or darker than the palette's colour.
            if (role.ground == QPalette::Button)
                for (const QColor& face :
                     {ground.lighter(140), ground.darker(140), ground.lighter(125), ground.darker(125), ground})
                    shown = ReadableTextColor(shown, face, dRatio);
            if (shown != text)
                pal.setColor(group, role.text, shown);
        }
    }
    return pal;
}

void InstallReadablePalette()
{
    static CPaletteKeeper* pKeeper = nullptr;
    auto* pApp = qobject_cast<QApplication*>(QCoreApplication::instance());
    // A second call does nothing, and a call before the QApplication exists leaves pKeeper null,
    // so a later one can still install it.
    if (pKeeper || !pApp)
        return;
    pKeeper = new CPaletteKeeper(pApp);
    pApp->installEventFilter(pKeeper);
    // The filter hears of later changes only; the palette already in place needs this first pass.
    CPaletteKeeper::Apply();
}

QColor ColorFromRef(quint32 cr)
{
    // Red is in the lowest byte: 0x00184048 gives red 72, green 64, blue 24. The top byte is
    // ignored.
    return QColor(static_cast<int>(cr & 0xFF), static_cast<int>((cr >> 8) & 0xFF), static_cast<int>((cr >> 16) & 0xFF));
}

quint32 ColorToRef(const QColor& color)
{
    // The alpha of the colour is dropped and the top byte stays 0.
    return static_cast<quint32>(color.red()) | (static_cast<quint32>(color.green()) << 8) |
        (static_cast<quint32>(color.blue()) << 16);
}

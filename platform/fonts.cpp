#include "platform/fonts.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

void InstallFontSubstitutions()
{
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
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void ApplyDialogColors(QWidget* pWidget)
{
    QPalette pal = pWidget->palette();
    // A dark palette leaves the widget wholly untouched, background filling included.
    if (IsDarkPalette(pal))
        return;
    pal.setColor(QPalette::Window, kDialogGrey);
    pal.setColor(QPalette::Button, kDialogGrey);
    // Black text for enabled controls only: disabled ones keep the style's grey text.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, Qt::black);
        pal.setColor(group, QPalette::ButtonText, Qt::black);
    }
    pWidget->setPalette(pal);
    // A child widget doesn't paint its own background by default, so the grey would not show on
    // one.
    pWidget->setAutoFillBackground(true);
}

bool IsDarkPalette(const QPalette& pal)
{
    return pal.color(QPalette::Window).lightnessF() < 0.5;
}

namespace {

// Relative luminance, [0, 1].
double Luminance(const QColor& color)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Larger over smaller makes the order of the arguments irrelevant. White and black give 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColor(const QColor& wanted, const QColor& background)
{
    if (ContrastRatio(wanted, background) >= kReadableContrast)
        return wanted;
    // Towards white or black, whichever stands further from the background.
    const QColor toward = ContrastRatio(Qt::white, background) >= ContrastRatio(Qt::black, background)
        ? QColor(Qt::white)
        : QColor(Qt::black);
    const QColor from = wanted.toRgb();
    QColor mixed = from;
    // Steps of 5% towards the target; the first that passes wins. White's and black's contrasts
    // with a background multiply to 21, so the larger is at least 4.58, and step 20, the target
    // itself, passes.
    for (int nStep = 1; nStep <= 20; ++nStep) {
        const double t = nStep / 20.0;
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        mixed = QColor::fromRgbF(static_cast<float>(mix(from.redF(), toward.redF())),
                                 static_cast<float>(mix(from.greenF(), toward.greenF())),
                                 static_cast<float>(mix(from.blueF(), toward.blueF())));
        if (ContrastRatio(mixed, background) >= kReadableContrast)
            break;
    }
    return mixed;
}

QColor ColorFromRef(quint32 cr)
{
    // 0x00102030 gives red 48, green 32, blue 16; the top byte is ignored.
    return QColor(static_cast<int>(cr & 0xFF), static_cast<int>((cr >> 8) & 0xFF), static_cast<int>((cr >> 16) & 0xFF));
}

quint32 ColorToRef(const QColor& color)
{
    // Alpha is dropped, so a translucent colour comes back opaque.
    return static_cast<quint32>(color.red()) | (static_cast<quint32>(color.green()) << 8) |
        (static_cast<quint32>(color.blue()) << 16);
}

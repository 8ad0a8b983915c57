#include "platform/fonts.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

void InstallFontSubstitutions()
{
    static bool bDone = false;
    if (bDone)
        return;
    bDone = true;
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
    InstallFontSubstitutions();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void ApplyDialogColors(QWidget* pWidget)
{
    QPalette pal = pWidget->palette();
    pal.setColor(QPalette::Window, kDialogGrey);
    pal.setColor(QPalette::Button, kDialogGrey);
    // Black text for enabled controls only: disabled ones keep the style's grey text.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, Qt::black);
        pal.setColor(group, QPalette::ButtonText, Qt::black);
    }
    pWidget->setPalette(pal);
    pWidget->setAutoFillBackground(true);
}

QColor ColorFromRef(quint32 cr)
{
    return QColor(static_cast<int>(cr & 0xFF), static_cast<int>((cr >> 8) & 0xFF), static_cast<int>((cr >> 16) & 0xFF));
}

quint32 ColorToRef(const QColor& color)
{
    return static_cast<quint32>(color.red()) | (static_cast<quint32>(color.green()) << 8) |
        (static_cast<quint32>(color.blue()) << 16);
}

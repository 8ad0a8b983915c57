#include "platform/standardicons.h"

#include <map>
#include <tuple>

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>

namespace {

class CSharedIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap sp, const QStyleOption* pOption, const QWidget* pWidget) const override
    {
        // An option may ask for another direction or state: only the plain request is shared.
        if (pOption)
            return QProxyStyle::standardIcon(sp, pOption, pWidget);
        const Key key{sp, QGuiApplication::isRightToLeft(), QIcon::themeName()};
        auto it = m_icons.find(key);
        if (it == m_icons.end())
            it = m_icons.emplace(key, QProxyStyle::standardIcon(sp, nullptr, pWidget)).first;
        return it->second;
    }

private:
    using Key = std::tuple<int, bool, QString>;
    mutable std::map<Key, QIcon> m_icons;
};

}  // namespace

void ShareStandardIcons()
{
    if (dynamic_cast<CSharedIconStyle*>(QApplication::style()))
        return;
    // The style in use stays underneath, whichever the user or the desktop chose.
    QApplication::setStyle(new CSharedIconStyle(QApplication::style()));
}

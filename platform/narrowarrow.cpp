/*
 * Swaps the style of a single combo box for a proxy that computes the arrow and edit field
 * rectangles itself and passes every other request to the base style.
 */
#include "platform/narrowarrow.h"

#include <QComboBox>
#include <QProxyStyle>
#include <QStyleOptionComplex>

namespace {

class CNarrowArrowStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* pOption, SubControl sub,
                         const QWidget* pWidget) const override
    {
        if (control == CC_ComboBox && (sub == SC_ComboBoxArrow || sub == SC_ComboBoxEditField)) {
            constexpr int kArrow = 13;
            const QRect rc = pOption->rect;
            // In a list 100 wide at x 0 the arrow covers x 87 to 99 and the edit field x 2 to 85.
            // visualRect mirrors both for right-to-left layouts.
            const QRect part = sub == SC_ComboBoxArrow
                ? QRect(rc.right() - kArrow + 1, rc.top(), kArrow, rc.height())
                : QRect(rc.left() + 2, rc.top() + 2, rc.width() - kArrow - 3, rc.height() - 4);
            return visualRect(pOption->direction, rc, part);
        }
        return QProxyStyle::subControlRect(control, pOption, sub, pWidget);
    }
};

}  // namespace

void UseNarrowArrow(QComboBox* pList)
{
    auto* pStyle = new CNarrowArrowStyle;
    // QWidget::setStyle takes no ownership, so the list is made the parent that deletes the style.
    pStyle->setParent(pList);
    pList->setStyle(pStyle);
}

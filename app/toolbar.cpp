/*
 * Keeps a pane with the seconds text placed over one slot of the toolbar. A new text and each
 * resize go through PlaceIndicator, which asks IndicatorRect for the place; the pane reads its
 * text back from the toolbar when it paints.
 */
#include "app/toolbar.h"

#include <QAction>
#include <QFontMetrics>
#include <QPainter>
#include <QToolButton>

#include "resources/appresources.h"

namespace {

// Black text on an opaque white ground, as a plain device context draws it.
class CSecondsPane : public QWidget {
public:
    explicit CSecondsPane(CQvToolBar* pToolBar) : QWidget(pToolBar), m_pToolBar(pToolBar)
    {
        // Qt does not erase an opaque widget first, so paintEvent has to fill the whole pane;
        // clicks pass through to the toolbar beneath.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        painter.setFont(font());
        // drawText takes the baseline, so the ascent puts the top of the text at the pane's top
        // edge.
        painter.drawText(0, QFontMetrics(font()).ascent(), m_pToolBar->IndicatorText());
    }

private:
    const CQvToolBar* m_pToolBar;
};

}  // namespace

CQvToolBar::CQvToolBar(QWidget* pParent) : QToolBar(pParent)
{
    m_pIndicator = new CSecondsPane(this);
    m_pIndicator->hide();
    // Qt's own button for the buttons that don't fit comes without a name.
    if (auto* pMore = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        pMore->setAccessibleName(QString::fromUtf8(kToolbarMoreButtons));
        pMore->setToolTip(QString::fromUtf8(kToolbarMoreButtons));
    }
}

QRect CQvToolBar::IndicatorRect() const
{
    QAction* pSlot = SlotAction(kSecondsIndicatorSlot);
    // With no action in the slot or no text the rectangle is empty, and PlaceIndicator hides the
    // pane.
    if (!pSlot || m_strIndicator.isEmpty())
        return {};
    const QRect slot = actionGeometry(pSlot);
    const QFontMetrics fm(font());
    return QRect(slot.left() + 20, slot.top() + 3, fm.horizontalAdvance(m_strIndicator), fm.height());
}

void CQvToolBar::SetIndicatorText(const QString& text)
{
    if (text == m_strIndicator)
        return;
    m_strIndicator = text;
    PlaceIndicator();
    // A text of equal width leaves the geometry as it was, so the repaint is asked for explicitly.
    m_pIndicator->update();
}

void CQvToolBar::PlaceIndicator()
{
    const QRect rect = IndicatorRect();
    m_pIndicator->setGeometry(rect);
    m_pIndicator->setVisible(!rect.isEmpty());
}

void CQvToolBar::resizeEvent(QResizeEvent* pEvent)
{
    QToolBar::resizeEvent(pEvent);
    PlaceIndicator();
}

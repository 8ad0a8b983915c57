#pragma once

#include <array>

#include <QRect>
#include <QString>
#include <QToolBar>

class QAction;

// The toolbar: its buttons and separators in their 15 slots, and the seconds indicator drawn at
// the last slot.
class CQvToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CQvToolBar(QWidget* pParent = nullptr);

    QAction* SlotAction(int nSlot) const { return m_slots.at(static_cast<std::size_t>(nSlot)); }
    void SetSlotAction(int nSlot, QAction* pAction) { m_slots.at(static_cast<std::size_t>(nSlot)) = pAction; }
    // Draws the text at 20 pixels right of and 3 pixels below the top left corner of the slot.
    void SetIndicatorText(const QString& text);
    const QString& IndicatorText() const { return m_strIndicator; }
    QRect IndicatorRect() const;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void PlaceIndicator();

    std::array<QAction*, 15> m_slots{};
    QString m_strIndicator;
    // The indicator's own opaque pane: a new second repaints it alone, not the toolbar beneath.
    QWidget* m_pIndicator = nullptr;
};

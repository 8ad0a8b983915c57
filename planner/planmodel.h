#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QPalette>

#include "meeting/plan.h"

// The plan as a table: a row per city, a column per hour of the base clock's day. Each cell has
// the city's local time as its text, its shade as its colours and a name a screen reader reads.
class CPlanModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CPlanModel(QObject* pParent = nullptr);

    // The rows and their plan, shown from now on; the colours come from the palette.
    void SetPlan(const std::vector<PlanRow>& rows, MeetingPlan plan, const QPalette& palette);
    const MeetingPlan& Plan() const { return m_plan; }
    const std::vector<PlanRow>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override;

    // The background of a shade: the palette's base mixed with its highlight for work, with its
    // text for the rest, so the text colour stays readable on it in light and dark themes.
    static QColor ShadeColor(HourShade shade, const QPalette& palette);

private:
    std::vector<PlanRow> m_rows;
    MeetingPlan m_plan;
    QColor m_shades[3];
    QColor m_text;
};

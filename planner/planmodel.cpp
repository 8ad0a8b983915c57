/*
 * Serves a computed meeting plan to a table view: a row for each city, a column for each hour,
 * with local times, shades and spoken texts. SetPlan replaces rows, plan and colours together
 * inside a model reset, and the view then reads them through data and headerData. Until the first
 * SetPlan the table is empty.
 */
#include "planner/planmodel.h"

#include <algorithm>

#include <QFont>

#include "resources/dlg_planner.h"

namespace {

// A linear blend of each channel: a part of 0 gives a, 1 gives b. White with 0.1 of black keeps
// 0.9 of each channel, a light grey.
QColor Mix(const QColor& a, const QColor& b, double dPart)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - dPart) + b.redF() * dPart),
                            static_cast<float>(a.greenF() * (1 - dPart) + b.greenF() * dPart),
                            static_cast<float>(a.blueF() * (1 - dPart) + b.blueF() * dPart));
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

CPlanModel::CPlanModel(QObject* pParent) : QAbstractTableModel(pParent) {}

// Tints the palette's own base colour, so the shades suit light and dark themes alike. Night takes
// three times as much text colour as the early and late hours.
QColor CPlanModel::ShadeColor(HourShade shade, const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    switch (shade) {
    case HourShade::Work: return Mix(base, palette.color(QPalette::Highlight), 0.4);
    case HourShade::EarlyLate: return Mix(base, palette.color(QPalette::Text), 0.1);
    case HourShade::Night: break;
    }
    return Mix(base, palette.color(QPalette::Text), 0.3);
}

// The rows must be those the plan was made from, in the same order: the row count comes from the
// plan's cells, but titles and city names are read from m_rows by the same index.
void CPlanModel::SetPlan(const std::vector<PlanRow>& rows, MeetingPlan plan, const QPalette& palette)
{
    beginResetModel();
    m_rows = rows;
    m_plan = std::move(plan);
    // Worked out once here, not for each cell painted, so a changed palette shows only after
    // another SetPlan. The enum's values serve as array indexes.
    for (HourShade shade : {HourShade::Work, HourShade::EarlyLate, HourShade::Night})
        m_shades[static_cast<int>(shade)] = ShadeColor(shade, palette);
    m_text = palette.color(QPalette::Text);
    endResetModel();
}

int CPlanModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_plan.cells.size());
}

int CPlanModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_plan.columns.size());
}

QVariant CPlanModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const auto nRow = static_cast<std::size_t>(index.row());
    const PlanCell& cell = m_plan.cells[nRow][static_cast<std::size_t>(index.column())];
    switch (nRole) {
    case Qt::DisplayRole: {
        QString text = Text(cell.local.Format("%H:%M"));
        // A second line names the weekday where the city is on another date than the plan's, as in
        // "01:00" over "Tue".
        if (cell.nDayShift != 0)
            text += u'\n' + Text(cell.local.Format("%a"));
        return text;
    }
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return QString::fromUtf8(kPlannerCellName)
            .arg(Text(m_rows[nRow].strCity), Text(CellTimeText(cell)), QString::fromUtf8(ShadeName(cell.shade)));
    case Qt::BackgroundRole: return m_shades[static_cast<int>(cell.shade)];
    case Qt::ForegroundRole: return m_text;
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
    }
}

QVariant CPlanModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation == Qt::Vertical) {
        if (nSection < 0 || nSection >= rowCount())
            return {};
        if (nRole == Qt::DisplayRole || nRole == Qt::AccessibleTextRole)
            return Text(m_rows[static_cast<std::size_t>(nSection)].strTitle);
        return {};
    }
    if (nSection < 0 || nSection >= columnCount())
        return {};
    const auto nColumn = static_cast<std::size_t>(nSection);
    const CLocalTime start = m_plan.columns[nColumn].baseLocal;
    const QString hour = Text(start.Format("%H:%M"));
    // When clocks go back, an hour comes twice. For starts of 00:00, 01:00, 01:00 and 02:00, the
    // third column isn't later than the second and gets the mark.
    const bool bRepeated = nColumn > 0 && m_plan.columns[nColumn - 1].baseLocal >= start;
    const bool bSuits =
        std::find(m_plan.allWorking.begin(), m_plan.allWorking.end(), nSection) != m_plan.allWorking.end();
    switch (nRole) {
    case Qt::DisplayRole: {
        const QString text = bRepeated ? hour + u' ' + QString::fromUtf8(kPlannerRepeatedMark) : hour;
        return bSuits ? text + QStringLiteral("\n\u2713") : text;
    }
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: {
        // Says in words what the column shows as a mark and a tick, since symbols may not be read
        // aloud.
        const QString spoken = bRepeated ? QString::fromUtf8(kPlannerRepeatedHour).arg(hour) : hour;
        return bSuits ? QString::fromUtf8(kPlannerSuitsEveryone).arg(spoken) : spoken;
    }
    case Qt::FontRole: {
        // An empty answer leaves the header its usual font.
        if (!bSuits)
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    default: return {};
    }
}

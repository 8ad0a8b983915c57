/*
 * Lets the user pick which open clocks the small display shows. The constructor fills the list
 * with city names; accepting turns the selected names back into clock indexes and writes a shown
 * flag for every clock in the clock list, while cancelling writes none.
 */
#include "app/chooseclocksdlg.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QListWidget>
#include <QPushButton>

#include "platform/dialogtemplate.h"
#include "platform/messagebox.h"
#include "resources/appresources.h"
#include "resources/messages.h"
#include "timemodel/clocklist.h"

CChooseClocksDlg::CChooseClocksDlg(ClockList& clocks, QWidget* pParent) : QDialog(pParent), m_clocks(clocks)
{
    BuildDialog(this, ChooseClocksDialogTemplate());
    m_pList = Control<QListWidget>(this, QvCtl::ChooseClocksList);
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_pList->setFlow(QListView::TopToBottom);
    m_pList->setWrapping(true);
    m_pList->setResizeMode(QListView::Adjust);
    // A sorted list box: without regard to case.
    QStringList names;
    for (int i = 0; i < m_clocks.Count(); ++i)
        if (m_clocks.At(i).bOpen)
            names.append(QString::fromStdString(m_clocks.At(i).strCity));
    // Names that differ only in case keep the clock list's order.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_pList->addItems(names);
    m_pList->clearSelection();
    connect(Control<QPushButton>(this, CtlId::Ok), &QPushButton::clicked, this, &CChooseClocksDlg::accept);
    connect(Control<QPushButton>(this, CtlId::Cancel), &QPushButton::clicked, this, &QDialog::reject);
}

void CChooseClocksDlg::accept()
{
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    m_nSelected = static_cast<std::int16_t>(selected.size());
    // Returning before QDialog::accept keeps the dialog open with its selection, and no flag has
    // been written yet.
    if (m_nSelected > 6) {
        ShowMessageBox(this, QString::fromUtf8(kTooManySmallClocks), kCaptionReminder, MsgIcon::Warning);
        return;
    }
    // Starts all false, so clocks left unselected lose their flag; with nothing selected, every
    // flag is cleared.
    std::vector<bool> chosen(static_cast<std::size_t>(m_clocks.Count()), false);
    for (const QListWidgetItem* pItem : selected) {
        const std::string city = pItem->text().toStdString();
        // After sorting, a row no longer tells the clock's index, so the name is the key; clocks
        // sharing a city are all marked.
        for (int i = 0; i < m_clocks.Count(); ++i)
            if (m_clocks.At(i).strCity == city)
                chosen[static_cast<std::size_t>(i)] = true;
    }
    for (int i = 0; i < m_clocks.Count(); ++i)
        m_clocks.SetSmallShown(i, chosen[static_cast<std::size_t>(i)]);
    QDialog::accept();
}

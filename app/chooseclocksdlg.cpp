#include "app/chooseclocksdlg.h"

#include <algorithm>

#include <QListWidget>
#include <QPushButton>

#include "timemodel/clockrecord.h"
#include "platform/dialogtemplate.h"
#include "platform/messagebox.h"
#include "resources/messages.h"
#include "resources/appresources.h"
#include "timemodel/fieldtext.h"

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
        if (m_clocks.At(i).bOpen == 1)
            names.append(QString::fromStdString(FieldText(m_clocks.At(i).szCity)));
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
    if (m_nSelected > 6) {
        ShowMessageBox(this, QString::fromUtf8(kTooManySmallClocks), kCaptionReminder, MsgIcon::Warning);
        return;
    }
    for (int i = 0; i < m_clocks.Count(); ++i)
        m_clocks.At(i).bSmallShown = 0;
    for (const QListWidgetItem* pItem : selected) {
        const std::string city = pItem->text().toStdString();
        for (int i = 0; i < m_clocks.Count(); ++i)
            if (FieldEquals(m_clocks.At(i).szCity, city))
                m_clocks.At(i).bSmallShown = 1;
    }
    QDialog::accept();
}

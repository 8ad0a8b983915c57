/*
 * Keeps the title of a clock window's document and tells listeners through titleChanged, but only
 * when the text really changes.
 */
#include "app/clockdoc.h"

#include "resources/appresources.h"
#include "timemodel/clocklist.h"

CQvDoc::CQvDoc(QObject* pParent) : QObject(pParent) {}

bool CQvDoc::OnNewDocument(const ClockList& clocks, int nClock)
{
    if (nClock < 0 || nClock >= clocks.Count()) {
        // Shared by all documents, so each one made for no clock gets the next number.
        static int nUntitled = 0;
        SetTitle(ClockDocTypeName() + QString::number(++nUntitled));
        return true;
    }
    m_strCity = clocks.At(nClock).strCity;
    m_strCountry = clocks.At(nClock).strCountry;
    UpdateTitle(clocks, nClock);
    return true;
}

void CQvDoc::UpdateTitle(const ClockList& clocks, int nClock)
{
    SetTitle(QString::fromStdString(ClockTitle(clocks.At(nClock))));
}

void CQvDoc::SetTitle(const QString& strTitle)
{
    if (strTitle == m_strTitle)
        return;
    m_strTitle = strTitle;
    emit titleChanged(m_strTitle);
}

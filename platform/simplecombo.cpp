#include "platform/simplecombo.h"

#include <algorithm>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

namespace {

bool LessNoCase(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// Refuses a typed or pasted text wider than the edit's text area; a text set by the program
// (an entry chosen from the list) is shown as it is.
class CFitWidthValidator : public QValidator {
public:
    explicit CFitWidthValidator(QLineEdit* pEdit) : QValidator(pEdit), m_pEdit(pEdit) {}

    State validate(QString& input, int&) const override
    {
        return QFontMetrics(m_pEdit->font()).horizontalAdvance(input) <= TextAreaWidth() ? Acceptable : Invalid;
    }

private:
    int TextAreaWidth() const
    {
        // The area QLineEdit draws its text in, less the room of the cursor.
        constexpr int kInnerMargin = 2;
        QStyleOptionFrame opt;
        opt.initFrom(m_pEdit);
        opt.rect = m_pEdit->rect();
        opt.lineWidth =
            m_pEdit->hasFrame() ? m_pEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, m_pEdit) : 0;
        const QRect contents = m_pEdit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, m_pEdit);
        const QMargins margins = m_pEdit->textMargins();
        return contents.width() - margins.left() - margins.right() - 2 * kInnerMargin - 1;
    }

    QLineEdit* m_pEdit;
};

}  // namespace

CSimpleComboBox::CSimpleComboBox(QWidget* pParent)
    : QWidget(pParent), m_pEdit(new QLineEdit(this)), m_pList(new QListWidget(this))
{
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setUniformItemSizes(true);
    m_pList->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_pEdit);
    m_pEdit->installEventFilter(this);
    connect(m_pEdit, &QLineEdit::textEdited, this, &CSimpleComboBox::OnTextEdited);
    connect(m_pList, &QListWidget::currentRowChanged, this, &CSimpleComboBox::OnRowChanged);
    connect(m_pList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* pItem) { emit DoubleClicked(m_pList->row(pItem)); });
}

void CSimpleComboBox::SetEditHScroll(bool bOn)
{
    // Without horizontal scrolling the edit takes no more text than it can show.
    if (bOn) {
        delete m_pEdit->validator();
        m_pEdit->setValidator(nullptr);
    } else if (!m_pEdit->validator()) {
        m_pEdit->setValidator(new CFitWidthValidator(m_pEdit));
    }
}

void CSimpleComboBox::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    const int nEditHeight = m_pEdit->sizeHint().height();
    m_pEdit->setGeometry(0, 0, width(), nEditHeight);
    m_pList->setGeometry(0, nEditHeight + 1, width(), std::max(0, height() - nEditHeight - 1));
}

int CSimpleComboBox::AddString(const QString& text)
{
    int nRow = m_pList->count();
    if (m_bSorted) {
        int lo = 0, hi = m_pList->count();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (LessNoCase(text, m_pList->item(mid)->text()))
                hi = mid;
            else
                lo = mid + 1;
        }
        nRow = lo;
    }
    const QSignalBlocker block(m_pList);
    m_pList->insertItem(nRow, text);
    return nRow;
}

void CSimpleComboBox::SetStrings(QStringList texts)
{
    if (m_bSorted)
        std::stable_sort(texts.begin(), texts.end(), LessNoCase);
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    m_pList->addItems(texts);
    m_pList->setCurrentRow(-1);
}

void CSimpleComboBox::ResetContent()
{
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    m_pEdit->clear();
}

int CSimpleComboBox::Count() const
{
    return m_pList->count();
}

QString CSimpleComboBox::Text(int nRow) const
{
    const QListWidgetItem* pItem = m_pList->item(nRow);
    return pItem ? pItem->text() : QString();
}

int CSimpleComboBox::CurSel() const
{
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    return selected.isEmpty() ? -1 : m_pList->row(selected.first());
}

void CSimpleComboBox::SetCurSel(int nRow)
{
    if (nRow < 0 || nRow >= m_pList->count()) {
        m_pList->setCurrentRow(-1);
        m_pList->clearSelection();
        return;
    }
    m_pList->setCurrentRow(nRow);
    m_pList->scrollToItem(m_pList->item(nRow));
    // The entry stays selected but not current: the focus is in the edit, and a screen reader
    // would hear the list's current entry as focused.
    const QSignalBlocker block(m_pList);
    m_pList->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int CSimpleComboBox::FindString(const QString& text, int nStart) const
{
    const int n = m_pList->count();
    for (int k = 1; k <= n; ++k) {
        const int i = (nStart + k + n) % n;
        if (m_pList->item(i)->text().startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

int CSimpleComboBox::FindStringExact(const QString& text, int nStart) const
{
    const int n = m_pList->count();
    for (int k = 1; k <= n; ++k) {
        const int i = (nStart + k + n) % n;
        if (QString::compare(m_pList->item(i)->text(), text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString CSimpleComboBox::EditText() const
{
    return m_pEdit->text();
}

void CSimpleComboBox::SetEditText(const QString& text)
{
    m_pEdit->setText(text);
}

void CSimpleComboBox::OnTextEdited(const QString& text)
{
    m_bTyping = true;
    const int nRow = text.isEmpty() ? -1 : FindString(text);
    if (nRow < 0) {
        const QSignalBlocker block(m_pList);
        m_pList->setCurrentRow(-1);
        m_pList->clearSelection();
        m_bTyping = false;
        emit EditChange(text);
        emit SelChange(-1);
        return;
    }
    SetCurSel(nRow);
    m_bTyping = false;
    emit EditChange(text);
}

void CSimpleComboBox::OnRowChanged(int nRow)
{
    // A click makes the row current before it selects it; listeners read CurSel() at once.
    if (nRow >= 0 && !m_pList->item(nRow)->isSelected()) {
        const QSignalBlocker block(m_pList);
        m_pList->item(nRow)->setSelected(true);
    }
    if (nRow >= 0 && !m_bTyping)
        m_pEdit->setText(m_pList->item(nRow)->text());
    emit SelChange(nRow);
}

bool CSimpleComboBox::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pEdit && pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        const int n = m_pList->count();
        int nRow = CurSel();
        switch (pKey->key()) {
        case Qt::Key_Up: nRow = std::max(0, nRow - 1); break;
        case Qt::Key_Down: nRow = std::min(n - 1, nRow + 1); break;
        case Qt::Key_PageUp: nRow = std::max(0, nRow - 10); break;
        case Qt::Key_PageDown: nRow = std::min(n - 1, nRow + 10); break;
        default: return QWidget::eventFilter(pWatched, pEvent);
        }
        if (n > 0) {
            SetCurSel(nRow);
            m_pEdit->selectAll();
        }
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

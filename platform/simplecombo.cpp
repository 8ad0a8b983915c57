/*
 * An edit field and a list kept in step by signals. Typed text goes through OnTextEdited and
 * FindTypedText to SetCurSel, while navigation keys reach SetCurSel from the event filter. A new
 * current row, from there or from a click, arrives in OnRowChanged, which fills the edit unless
 * the user is typing and then emits SelChange. m_texts and m_otherNames run parallel to the list's
 * rows, so whatever changes the rows must change them too and empty the cache of folded texts.
 */
#include "platform/simplecombo.h"

#include <algorithm>
#include <numeric>

#include <QCollator>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include "platform/textmatch.h"

namespace {

bool BeginsWithBlank(const QString& text)
{
    return text.startsWith(u' ');
}

// The list's order: entries that begin with a blank first, then as the locale reads them; texts
// the locale counts as equal (differing in case only) in the order of their code points.
bool ListLess(const QCollator& collator, const QString& a, const QString& b)
{
    if (BeginsWithBlank(a) != BeginsWithBlank(b))
        return BeginsWithBlank(a);
    const int c = collator.compare(a, b);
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
        // With contents 100 pixels wide and no text margins, 100 - 4 - 1 leaves 95 pixels for the
        // text.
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
    // The list takes no focus and the edit stands in for the whole widget, so all keys arrive at
    // the edit, where the event filter picks out those that move the selection.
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
        // setValidator doesn't delete the validator it replaces, so it is deleted here. The other
        // branch keeps one that is already set, so repeated calls don't pile up children of the
        // edit.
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
    // At height 120 with an edit 22 high, the list starts at y 23 and is 97 high; a widget too low
    // for both gives it height 0, not a negative one.
    m_pList->setGeometry(0, nEditHeight + 1, width(), std::max(0, height() - nEditHeight - 1));
}

int CSimpleComboBox::AddString(const QString& text)
{
    int nRow = m_pList->count();
    if (m_bSorted) {
        const QCollator collator = ListCollator();
        int lo = 0, hi = m_pList->count();
        // Binary search for the first entry that sorts after the new one, so a duplicate lands
        // behind its equals. It relies on the rows being in ListLess order already. Adding "c" to
        // "a", "c", "e": mid 1 is not greater, so lo becomes 2; mid 2 is "e", so hi becomes 2, and
        // the row is 2.
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (ListLess(collator, text, m_pList->item(mid)->text()))
                hi = mid;
            else
                lo = mid + 1;
        }
        nRow = lo;
    }
    // Keeps OnRowChanged from running if the insertion shifts the current row, which would
    // overwrite the edit and report a selection change.
    const QSignalBlocker block(m_pList);
    m_pList->insertItem(nRow, text);
    // The list already counts the new row; count - 1 is the old size, which makes begin() + nRow a
    // valid place to insert.
    m_otherNames.resize(static_cast<std::size_t>(m_pList->count() - 1));
    m_otherNames.insert(m_otherNames.begin() + nRow, QStringList());
    m_texts.insert(nRow, text);
    // The folds are stored by row, and the rows from nRow on have moved.
    m_folded.clear();
    return nRow;
}

void CSimpleComboBox::SetStrings(QStringList texts, QList<QStringList> otherNames)
{
    const auto n = static_cast<std::size_t>(texts.size());
    // Missing name lists become empty and surplus ones are dropped, so each text's index is valid
    // here as well.
    otherNames.resize(texts.size());
    // Indices are sorted instead of the texts, so that each text's other names can follow it: "b",
    // "a" gives the order 1, 0. When the box isn't sorted, the order stays 0, 1, 2 and so on.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (m_bSorted) {
        // The collation work is done once per text, and each comparison of the sort then only
        // compares finished keys.
        const CListSortKeys keys(texts);
        std::vector<char> blank;
        blank.reserve(n);
        for (const QString& text : texts)
            blank.push_back(BeginsWithBlank(text) ? 1 : 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
            if (blank[ia] != blank[ib])
                return blank[ia] > blank[ib];
            const int c = keys.Compare(ia, ib);
            if (c != 0)
                return c < 0;
            // Equal to the collator (differing in case only): by code points, then as given.
            const int d = texts[a].compare(texts[b]);
            return d != 0 ? d < 0 : a < b;
        });
    }
    QStringList sorted;
    sorted.reserve(texts.size());
    m_otherNames.assign(n, QStringList());
    for (std::size_t row = 0; row < n; ++row) {
        sorted.push_back(texts[order[row]]);
        m_otherNames[row] = std::move(otherNames[order[row]]);
    }
    m_folded.clear();
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    m_pList->addItems(sorted);
    m_texts = std::move(sorted);
    m_pList->setCurrentRow(-1);
}

void CSimpleComboBox::ResetContent()
{
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    // clear() doesn't emit textEdited, so this doesn't start a search through OnTextEdited.
    m_pEdit->clear();
    m_otherNames.clear();
    m_texts.clear();
    m_folded.clear();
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
    // Reads the selection, not the current row, because SetCurSel leaves its entry selected
    // without being current.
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
    // This makes OnRowChanged run, which fills the edit and emits SelChange. As the current index
    // is dropped again below, choosing the same row a second time reports it again. That drop is
    // blocked, or listeners would get SelChange(-1) right after the real row.
    m_pList->setCurrentRow(nRow);
    m_pList->scrollToItem(m_pList->item(nRow));
    // The entry stays selected but not current: the focus is in the edit, and a screen reader
    // would hear the list's current entry as focused.
    const QSignalBlocker block(m_pList);
    m_pList->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int CSimpleComboBox::FindString(const QString& text, int nStart) const
{
    const auto n = static_cast<int>(m_texts.size());
    for (int k = 1; k <= n; ++k) {
        // Starts one past nStart and tries nStart itself last. With 5 entries, -1 gives rows 0 to
        // 4, and 3 gives 4, 0, 1, 2, 3. Adding n keeps the dividend from being negative for the
        // default -1.
        const int i = (nStart + k + n) % n;
        if (m_texts[i].startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

int CSimpleComboBox::FindTypedText(const QString& text) const
{
    // Every entry begins with an empty text, so without this an emptied edit would select the
    // first row. The folded text is tested again below because one made only of combining marks
    // folds to nothing.
    if (text.isEmpty())
        return -1;
    const int nExact = FindString(text);
    if (nExact >= 0)
        return nExact;
    const QString folded = FoldForMatch(text);
    if (folded.isEmpty())
        return -1;
    const auto n = static_cast<std::size_t>(m_texts.size());
    // After a change of the rows this makes n empty strings; FoldedStartsWith fills in just those
    // it can't decide without folding, and later keystrokes reuse them.
    m_folded.resize(n);
    for (std::size_t row = 0; row < n; ++row)
        if (FoldedStartsWith(m_texts[static_cast<qsizetype>(row)], folded, &m_folded[row]))
            return static_cast<int>(row);
    for (std::size_t row = 0; row < std::min(n, m_otherNames.size()); ++row)
        for (const QString& name : m_otherNames[row])
            if (FoldedStartsWith(name, folded))
                return static_cast<int>(row);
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
    // Stops OnRowChanged from replacing the typed text: typing "be" may select "Berlin", but the
    // edit must still say "be".
    m_bTyping = true;
    const int nRow = FindTypedText(text);
    if (nRow < 0) {
        // With the list's signals blocked, SelChange(-1) is emitted by hand below, after
        // EditChange. When an entry is found, SetCurSel causes SelChange, which then comes before
        // EditChange.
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
        // With nothing selected this is -1, from which Up and Down both go to row 0 and Page Down
        // to row 9, or to the last row of a shorter list.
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
        // The key is swallowed even when the list is empty, so the edit never acts on it.
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

#pragma once

#include <vector>

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;

// A combo box of the "simple" kind: an edit field over a list that is always visible. The list
// keeps its entries sorted without regard to case (when sorted, the default). Typing into the
// edit highlights the first entry that begins with the typed text, or none; choosing an entry
// puts its text into the edit.
class CSimpleComboBox : public QWidget {
    Q_OBJECT
public:
    explicit CSimpleComboBox(QWidget* pParent = nullptr);

    void SetSorted(bool bSorted) { m_bSorted = bSorted; }
    // Off: the edit refuses typed text that would not fit in its width (on by default).
    void SetEditHScroll(bool bOn);

    // Adds an entry at its sorted place (or at the end when not sorted); returns its row.
    int AddString(const QString& text);
    // Replaces all entries at once (sorted when the box is), far faster than one by one.
    // otherNames, when given, holds for each text the other names it is found by when typed.
    void SetStrings(QStringList texts, QList<QStringList> otherNames = {});
    void ResetContent();

    int Count() const;
    QString Text(int nRow) const;
    // The highlighted entry, -1 when none.
    int CurSel() const;
    // Highlights an entry (-1: none) and puts its text into the edit.
    void SetCurSel(int nRow);
    // The first entry (from nStart + 1, wrapping) that begins with text, ignoring case; -1 if none.
    int FindString(const QString& text, int nStart = -1) const;
    // What typing finds: the first entry that begins with text, ignoring case; else the first
    // that begins with it once both are folded (FoldForMatch); else the first entry one of whose
    // other names begins with it, folded. -1 if none.
    int FindTypedText(const QString& text) const;
    // The first entry equal to text, ignoring case; -1 if none.
    int FindStringExact(const QString& text, int nStart = -1) const;

    QString EditText() const;
    void SetEditText(const QString& text);

    QLineEdit* Edit() const { return m_pEdit; }
    QListWidget* List() const { return m_pList; }

signals:
    // The highlighted entry changed, by a click, the arrow keys, typing or SetCurSel.
    void SelChange(int nRow);
    // The user changed the edit's text.
    void EditChange(const QString& text);
    // An entry was double-clicked.
    void DoubleClicked(int nRow);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnTextEdited(const QString& text);
    void OnRowChanged(int nRow);

    QLineEdit* m_pEdit;
    QListWidget* m_pList;
    bool m_bSorted = true;
    bool m_bTyping = false;
    // The entries' texts in list order, as the list holds them (searched far faster here), and
    // per row the other names it is found by; most rows have none.
    QStringList m_texts;
    std::vector<QStringList> m_otherNames;
    // Per row, the fold of an entry that a typed text could not pass over by its plain
    // beginning; empty until then.
    mutable std::vector<QString> m_folded;
};

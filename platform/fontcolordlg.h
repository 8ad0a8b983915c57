#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QStringList>

class QComboBox;
class QFontDialog;
class QLineEdit;
class QListView;

// The texts of the font dialog, in the caller's words, and the named colours of its list.
struct FontColorTexts {
    QString strCaption;
    QString strColorLabel;
    QString strOtherColor;      // the entry that opens the colour dialog
    QString strCustomColor;     // %1, %2, %3 red, green, blue
    QString strColorListName;   // what a screen reader calls the colour list
    QStringList fontListNames;  // the same for the font page's lists, in their order
    std::vector<std::pair<QString, QRgb>> colors;
};

// The font dialog of the clock windows: the system's font choices (face, style, size and the
// effects) plus a text colour, as one dialog.
class CFontColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFontColorDialog(const FontColorTexts& texts, QWidget* pParent = nullptr);

    void SetCurrentFont(const QFont& font);
    QFont SelectedFont() const;
    // A colour that is not one of the sixteen named ones gets an entry of its own.
    void SetColor(const QColor& color);
    QColor SelectedColor() const;

    QFontDialog* FontPart() const { return m_pFontPart; }
    QComboBox* ColorList() const { return m_pColors; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnColorActivated(int nIndex);
    int AddCustomColor(const QColor& color);
    void KeepStyleAcrossFamilies(QListView* pFamilies, QListView* pStyles, QLineEdit* pFamilyEdit);

    FontColorTexts m_texts;
    QFontDialog* m_pFontPart;
    QComboBox* m_pColors;
    int m_nLastIndex = 0;  // the colour chosen before "Other..."
    // The style the user chose (or was preset), and the family the style list now holds.
    QString m_chosenStyle;
    int m_nChosenWeight = 0;
    bool m_bChosenItalic = false;
    QString m_styleFamily;
    bool m_bRestoringStyle = false;
    bool m_bFamilyTyped = false;  // a key in the family list or edit is being handled
    QListView* m_pFamilyList = nullptr;
    QLineEdit* m_pFamilyEdit = nullptr;
};

struct FontColorChoice {
    QFont font;
    QColor color;
};

// Shows the font dialog preset to a font and a colour; nothing on Cancel.
std::optional<FontColorChoice> ChooseFontWithColor(QWidget* pOwner, const QFont& font, const QColor& color,
                                                   const FontColorTexts& texts);
// Shows the system's colour dialog preset to a colour; nothing on Cancel.
std::optional<QColor> ChooseColor(QWidget* pOwner, const QColor& color);

// While the services (platform/services.h) hold one, no dialog is shown; the responder sees the
// preset and answers.
using FontDialogResponder = std::function<std::optional<FontColorChoice>(const FontColorChoice& preset)>;
using ColorDialogResponder = std::function<std::optional<QColor>(const QColor& preset)>;

#include "platform/fontcolordlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/accessibility.h"
#include "platform/fonts.h"
#include "platform/services.h"

namespace {

constexpr int kOtherRole = Qt::UserRole + 1;

QIcon Swatch(const QColor& color)
{
    QPixmap pixmap(24, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The system's font page as a part of another dialog: what would end the page (Escape, Enter in
// one of its lists) ends the dialog around it instead of hiding the page alone.
class CFontPart : public QFontDialog {
public:
    explicit CFontPart(QDialog* pOuter) : QFontDialog(pOuter), m_pOuter(pOuter) {}

    void done(int nResult) override { m_pOuter->done(nResult); }

private:
    QDialog* m_pOuter;
};

}  // namespace

CFontColorDialog::CFontColorDialog(const FontColorTexts& texts, QWidget* pParent)
    : QDialog(pParent), m_texts(texts), m_pFontPart(new CFontPart(this)), m_pColors(new QComboBox(this))
{
    setWindowTitle(m_texts.strCaption);
    ApplyDialogColors(this);
    // The font dialog's own page, without its buttons, as a part of this one.
    m_pFontPart->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_pFontPart->setWindowFlags(Qt::Widget);
    m_pFontPart->setSizeGripEnabled(false);
    // The page's lists stand under the edits their labels name: they get names of their own.
    const QList<QListView*> lists = m_pFontPart->findChildren<QListView*>();
    for (qsizetype i = 0; i < lists.size() && i < m_texts.fontListNames.size(); ++i)
        lists[i]->setAccessibleName(m_texts.fontListNames[i]);
    // Their labels point at the lists; the edits above them, where the user types, are named by
    // the same labels.
    const QList<QLineEdit*> edits = m_pFontPart->findChildren<QLineEdit*>();
    for (QLabel* pLabel : m_pFontPart->findChildren<QLabel*>()) {
        const qsizetype nList = lists.indexOf(qobject_cast<QListView*>(pLabel->buddy()));
        if (nList >= 0 && nList < edits.size() && edits[nList]->accessibleName().isEmpty())
            edits[nList]->setAccessibleName(QString(pLabel->text()).remove(u'&'));
    }
    if (lists.size() >= 2)
        KeepStyleAcrossFamilies(lists[0], lists[1], edits.isEmpty() ? nullptr : edits[0]);

    for (const auto& [name, rgb] : m_texts.colors)
        m_pColors->addItem(Swatch(QColor(rgb)), name, QColor(rgb));
    m_pColors->addItem(m_texts.strOtherColor);
    m_pColors->setItemData(m_pColors->count() - 1, true, kOtherRole);
    connect(m_pColors, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
        if (nIndex >= 0 && !m_pColors->itemData(nIndex, kOtherRole).toBool())
            m_nLastIndex = nIndex;
    });
    connect(m_pColors, &QComboBox::activated, this, &CFontColorDialog::OnColorActivated);

    auto* pColorLabel = new QLabel(m_texts.strColorLabel, this);
    pColorLabel->setBuddy(m_pColors);
    SetListName(m_pColors, m_texts.strColorListName);
    auto* pColorRow = new QHBoxLayout;
    pColorRow->addWidget(pColorLabel);
    pColorRow->addWidget(m_pColors);
    pColorRow->addStretch(1);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pFontPart);
    pLayout->addLayout(pColorRow);
    pLayout->addWidget(pButtons);
    m_pFontPart->show();
    SetColor(Qt::black);
}

void CFontColorDialog::KeepStyleAcrossFamilies(QListView* pFamilies, QListView* pStyles, QLineEdit* pFamilyEdit)
{
    // Typing a family passes over the families that begin like it, each with styles of its own,
    // and the page takes up the style each of them fell back to: the style chosen before typing
    // is kept apart and put back on every family that has it. A family set otherwise (a click,
    // the program) brings its own style, which becomes the one kept.
    pFamilies->installEventFilter(this);
    if (pFamilyEdit)
        pFamilyEdit->installEventFilter(this);
    m_pFamilyList = pFamilies;
    m_pFamilyEdit = pFamilyEdit;
    const auto remember = [this](const QString& family, const QModelIndex& style) {
        m_chosenStyle = style.data().toString();
        m_nChosenWeight = QFontDatabase::weight(family, m_chosenStyle);
        m_bChosenItalic = QFontDatabase::italic(family, m_chosenStyle);
    };
    connect(pStyles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, pFamilies, remember](const QModelIndex& current) {
                const QString family = pFamilies->currentIndex().data().toString();
                if (!m_bRestoringStyle && current.isValid() && family == m_styleFamily)
                    remember(family, current);
            });
    connect(pFamilies->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, pStyles, remember](const QModelIndex& current) {
                m_styleFamily = current.data().toString();
                if (!m_bFamilyTyped || m_chosenStyle.isEmpty()) {
                    if (pStyles->currentIndex().isValid())
                        remember(m_styleFamily, pStyles->currentIndex());
                    return;
                }
                QModelIndex match;
                const QAbstractItemModel* pModel = pStyles->model();
                for (int nRow = 0; nRow < pModel->rowCount() && !match.isValid(); ++nRow)
                    if (pModel->index(nRow, 0).data().toString() == m_chosenStyle)
                        match = pModel->index(nRow, 0);
                for (int nRow = 0; nRow < pModel->rowCount() && !match.isValid(); ++nRow) {
                    const QString style = pModel->index(nRow, 0).data().toString();
                    if (QFontDatabase::weight(m_styleFamily, style) == m_nChosenWeight &&
                        QFontDatabase::italic(m_styleFamily, style) == m_bChosenItalic)
                        match = pModel->index(nRow, 0);
                }
                if (match.isValid() && match != pStyles->currentIndex()) {
                    m_bRestoringStyle = true;
                    pStyles->setCurrentIndex(match);
                    m_bRestoringStyle = false;
                }
            });
    m_styleFamily = pFamilies->currentIndex().data().toString();
}

bool CFontColorDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A key in the family list or its edit is typing; the family it moves to follows at once.
    if (pEvent->type() == QEvent::KeyPress && pWatched && (pWatched == m_pFamilyList || pWatched == m_pFamilyEdit)) {
        m_bFamilyTyped = true;
        QTimer::singleShot(0, this, [this] { m_bFamilyTyped = false; });
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void CFontColorDialog::SetCurrentFont(const QFont& font)
{
    // The list holds the faces the system has: a face it lacks ("Times New Roman") is shown as
    // the face that stands in for it.
    QFont shown(font);
    shown.setFamily(QFontInfo(font).family());
    m_pFontPart->setCurrentFont(shown);
}

QFont CFontColorDialog::SelectedFont() const
{
    return m_pFontPart->currentFont();
}

int CFontColorDialog::AddCustomColor(const QColor& color)
{
    // One custom entry, just before "Other...".
    const int nOther = m_pColors->count() - 1;
    const QString name = m_texts.strCustomColor.arg(color.red()).arg(color.green()).arg(color.blue());
    if (nOther > static_cast<int>(m_texts.colors.size())) {
        m_pColors->setItemText(nOther - 1, name);
        m_pColors->setItemIcon(nOther - 1, Swatch(color));
        m_pColors->setItemData(nOther - 1, color);
        return nOther - 1;
    }
    m_pColors->insertItem(nOther, Swatch(color), name, color);
    return nOther;
}

void CFontColorDialog::SetColor(const QColor& color)
{
    for (int i = 0; i < static_cast<int>(m_texts.colors.size()); ++i) {
        if (QColor(m_texts.colors[static_cast<std::size_t>(i)].second).rgb() == color.rgb()) {
            m_pColors->setCurrentIndex(i);
            return;
        }
    }
    m_pColors->setCurrentIndex(AddCustomColor(color));
}

QColor CFontColorDialog::SelectedColor() const
{
    return m_pColors->currentData().value<QColor>();
}

void CFontColorDialog::OnColorActivated(int nIndex)
{
    if (!m_pColors->itemData(nIndex, kOtherRole).toBool())
        return;
    // "Other...": the system's colour dialog picks any colour; Cancel keeps the one before.
    const int nPrevious = m_nLastIndex;
    const std::optional<QColor> chosen = ChooseColor(this, m_pColors->itemData(nPrevious).value<QColor>());
    if (chosen)
        SetColor(*chosen);
    else
        m_pColors->setCurrentIndex(nPrevious);
}

std::optional<FontColorChoice> ChooseFontWithColor(QWidget* pOwner, const QFont& font, const QColor& color,
                                                   const FontColorTexts& texts)
{
    if (const auto responder = Services().fontDialog)
        return responder(FontColorChoice{font, color});
    CFontColorDialog dlg(texts, pOwner);
    dlg.SetCurrentFont(font);
    dlg.SetColor(color);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return FontColorChoice{dlg.SelectedFont(), dlg.SelectedColor()};
}

std::optional<QColor> ChooseColor(QWidget* pOwner, const QColor& color)
{
    if (const auto responder = Services().colorDialog)
        return responder(color);
    QColorDialog dlg(color, pOwner);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.selectedColor();
}

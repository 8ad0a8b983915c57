/*
 * Turns a DialogTemplate into live Qt widgets and finds them again by id. BuildDialog sets the
 * font first, because DialogUnits derives every position and size from it, then walks the controls
 * once in template order. Three things carry over from one control to the next: the open radio
 * group, the label waiting for its field, and the last field. Widening the radio buttons and
 * naming the lists come after the loop, when all the neighbours exist. Ids live on as object
 * names, which is how FindControlWidget and the Help button reach a control.
 */
#include "platform/dialogtemplate.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "platform/accessibility.h"
#include "platform/fonts.h"
#include "platform/simplecombo.h"

namespace {

// The one link between a template id and its widget, used both for building and for finding: id 2
// becomes "ctl2".
QString ControlName(int nId)
{
    return QStringLiteral("ctl%1").arg(nId);
}

QString PlainLabel(QString text)
{
    // "&Facts" -> "Facts", "&&" -> "&"
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // Skips the marker and takes the character after it unseen, so the second '&' of a pair
        // survives. An '&' at the very end has nothing to mark and is kept.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out.trimmed();
}

// A drop-down list's template height includes its dropped list: the closed box gets the height
// its font needs, and the dropped list shows as many entries as fit in the rest.
void FitDropDownList(QComboBox* pList)
{
    // Read before the resize below, which overwrites it. With a template height of 200, a closed
    // height of 26 and entries of 19 pixels, (200 - 26) / 19 gives 9 visible entries; a short
    // template still gets 3.
    const int cyTemplate = pList->height();
    const int cyClosed = std::min(cyTemplate, pList->sizeHint().height());
    const int cyItem = std::max(1, QFontMetrics(pList->font()).height() + 2);
    pList->setMaxVisibleItems(std::max(3, (cyTemplate - cyClosed) / cyItem));
    pList->resize(pList->width(), cyClosed);
}

// The style's round indicator is wider than the one the templates were drawn for: a radio
// button grows to show its whole text, as far as the free space to its right allows (up to the
// next control on its line, or the edge of the group box or dialog around it).
void WidenRadioButtons(QDialog* pDialog, const DialogUnits& du)
{
    const QList<QRadioButton*> radios = pDialog->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    const QList<QWidget*> others = pDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QRadioButton* pRadio : radios) {
        const QRect rc = pRadio->geometry();
        const int cxWanted = pRadio->sizeHint().width();
        if (cxWanted <= rc.width())
            continue;
        // Starts from the dialog's edge less a margin of two units; each control on the same line
        // can only pull the limit further left.
        int nRight = pDialog->width() - du.X(2);
        for (const QWidget* w : others) {
            const QRect o = w->geometry();
            if (w == pRadio || o.bottom() < rc.top() || o.top() > rc.bottom())
                continue;
            // A control starting further right limits the button by its left edge, a group box
            // starting at or left of it by its right edge. Resizing moves no left edge, so the
            // order in which the buttons are handled doesn't matter.
            if (o.left() > rc.left())
                nRight = std::min(nRight, o.left() - du.X(2));
            else if (qobject_cast<const QGroupBox*>(w) && o.right() > rc.left())
                nRight = std::min(nRight, o.right() - du.X(2));
        }
        // Never narrower than the template made it. A button at 20, 60 wide and wanting 90, with a
        // neighbour at 100 and a margin of 3, gets min(90, 97 - 20) = 77.
        pRadio->resize(std::max(rc.width(), std::min(cxWanted, nRight - rc.left())), rc.height());
    }
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters divided by 26 give twice the average width, and adding 1 before halving
    // rounds it: 350 pixels give 13, then 7.
    nBaseX = (fm.horizontalAdvance(alphabet) / 26 + 1) / 2;
    nBaseY = fm.height();
    // Keeps a font without usable metrics from collapsing every control to nothing.
    if (nBaseX <= 0)
        nBaseX = 6;
    if (nBaseY <= 0)
        nBaseY = 13;
}

int DialogUnits::X(int dlu) const
{
    // Adding half the divisor rounds to the nearest pixel: with a base of 6, 7 units are 10.5
    // pixels and give (42 + 2) / 4 = 11.
    return (dlu * nBaseX + 2) / 4;
}

int DialogUnits::Y(int dlu) const
{
    return (dlu * nBaseY + 4) / 8;
}

QRect DialogUnits::Rect(int x, int y, int cx, int cy) const
{
    // The size is the distance between the converted edges, not a converted size, so controls that
    // touch in the template touch on the screen. With a base of 6, a control at 1 that is 1 wide
    // runs from pixel 2 to 3, where X(1) as its width would give 2 and overlap the next one.
    return QRect(X(x), Y(y), X(x + cx) - X(x), Y(y + cy) - Y(y));
}

// Looks at direct children only, so widgets inside a composite control are not found. Controls
// with id -1 get no object name and can't be found this way.
QWidget* FindControlWidget(const QWidget* pDialog, int nId)
{
    return pDialog->findChild<QWidget*>(ControlName(nId), Qt::FindDirectChildrenOnly);
}

void BuildDialog(QDialog* pDialog, const DialogTemplate& tmpl)
{
    const QFont font = DialogFont();
    pDialog->setFont(font);
    pDialog->setWindowTitle(QString::fromUtf8(tmpl.pCaption));
    ApplyDialogColors(pDialog);
    const DialogUnits du(font);
    pDialog->setFixedSize(du.X(tmpl.cx), du.Y(tmpl.cy));

    // State carried through the loop, which makes the order of the template's controls part of its
    // meaning.
    QButtonGroup* pRadioGroup = nullptr;
    QLabel* pPendingLabel = nullptr;
    QWidget* pLastField = nullptr;
    bool bDefaultSet = false;

    for (const ControlTemplate& c : tmpl.controls) {
        const QString text = QString::fromUtf8(c.pText);
        QWidget* w = nullptr;
        switch (c.kind) {
        case CtlKind::Static: {
            auto* label = new QLabel(text, pDialog);
            label->setWordWrap(true);
            // Keeps a text that looks like markup from being rendered as rich text.
            label->setTextFormat(Qt::PlainText);
            Qt::Alignment align = Qt::AlignTop;
            align |= (c.style & CtlStyle::Center) ? Qt::AlignHCenter
                : (c.style & CtlStyle::Right)     ? Qt::AlignRight
                                                  : Qt::AlignLeft;
            label->setAlignment(align);
            if (c.style & CtlStyle::NoPrefix)
                label->setTextInteractionFlags(Qt::NoTextInteraction);
            w = label;
            break;
        }
        case CtlKind::Edit:
            if (c.style & CtlStyle::Multiline) {
                auto* edit = new QPlainTextEdit(pDialog);
                edit->setPlainText(text);
                // Tab moves on to the next control, as in the other fields, instead of typing a
                // tab character.
                edit->setTabChangesFocus(true);
                edit->setReadOnly(c.style & CtlStyle::ReadOnly);
                edit->setVerticalScrollBarPolicy((c.style & CtlStyle::VScroll) ? Qt::ScrollBarAsNeeded
                                                                               : Qt::ScrollBarAlwaysOff);
                edit->setLineWrapMode((c.style & CtlStyle::AutoHScroll) ? QPlainTextEdit::NoWrap
                                                                        : QPlainTextEdit::WidgetWidth);
                w = edit;
            } else {
                auto* edit = new QLineEdit(text, pDialog);
                edit->setReadOnly(c.style & CtlStyle::ReadOnly);
                if (c.style & CtlStyle::Password)
                    edit->setEchoMode(QLineEdit::Password);
                // The pattern also matches an empty text, so the field can be cleared; it sets no
                // limit on the length or the value.
                if (c.style & CtlStyle::Number)
                    edit->setValidator(
                        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
                w = edit;
            }
            break;
        case CtlKind::Button:
        case CtlKind::DefButton: {
            auto* button = new QPushButton(text, pDialog);
            // Enter presses the focused button, or the default one when the focus is elsewhere.
            button->setAutoDefault(true);
            // Only the first DefButton with the id Ok becomes the default; another DefButton is
            // built as an ordinary button.
            if (c.kind == CtlKind::DefButton && !bDefaultSet && c.nId == CtlId::Ok) {
                button->setDefault(true);
                bDefaultSet = true;
            }
            w = button;
            break;
        }
        case CtlKind::CheckBox: w = new QCheckBox(text, pDialog); break;
        case CtlKind::Radio: {
            // Left auto-exclusive so it reports itself as a radio button; the button group,
            // which takes precedence over that flag, decides the exclusivity.
            auto* radio = new QRadioButton(text, pDialog);
            // A first radio button without the Group flag still opens a group, so none is left
            // without one.
            if ((c.style & CtlStyle::Group) || !pRadioGroup) {
                pRadioGroup = new QButtonGroup(pDialog);
                pRadioGroup->setExclusive(true);
            }
            pRadioGroup->addButton(radio, c.nId);
            w = radio;
            break;
        }
        case CtlKind::GroupBox: {
            auto* box = new QGroupBox(text, pDialog);
            box->setFocusPolicy(Qt::NoFocus);
            w = box;
            break;
        }
        case CtlKind::ComboSimple: w = new CSimpleComboBox(pDialog); break;
        case CtlKind::ComboDropDown:
        case CtlKind::ComboDropList: {
            auto* combo = new QComboBox(pDialog);
            combo->setEditable(c.kind == CtlKind::ComboDropDown);
            // Enter in an editable list must not add the typed text to its entries.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMaxVisibleItems(12);
            w = combo;
            break;
        }
        case CtlKind::ListBox: {
            auto* list = new QListWidget(pDialog);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            w = list;
            break;
        }
        case CtlKind::Icon: {
            auto* label = new QLabel(pDialog);
            // Takes the icon the dialog has at this moment; one set after building doesn't show
            // here.
            label->setPixmap(pDialog->windowIcon().pixmap(32, 32));
            w = label;
            break;
        }
        case CtlKind::Frame: w = new QWidget(pDialog); break;
        }
        // A Group flag on any other control closes the radio group too, so the next radio button
        // starts a new one even without the flag.
        if (c.kind != CtlKind::Radio && (c.style & CtlStyle::Group))
            pRadioGroup = nullptr;

        // The dialog's own font and grey, whatever the style sheet of the desktop says.
        w->setFont(font);
        w->setGeometry(du.Rect(c.x, c.y, c.cx, c.cy));
        if (c.nId != -1)
            w->setObjectName(ControlName(c.nId));
        // Set before the label is looked at below, so that a name from the template wins over the
        // label's text.
        if (c.pName)
            w->setAccessibleName(QString::fromUtf8(c.pName));
        if (c.style & CtlStyle::Disabled)
            w->setEnabled(false);
        // An explicit hide lasts when the dialog is shown; the control appears only once it is
        // shown itself.
        if (c.style & CtlStyle::Hidden)
            w->hide();

        // A label names the field after it; buttons, check boxes and radio buttons name themselves.
        const bool bField = c.kind == CtlKind::Edit || c.kind == CtlKind::ComboSimple ||
            c.kind == CtlKind::ComboDropDown || c.kind == CtlKind::ComboDropList || c.kind == CtlKind::ListBox;
        // The buddy lets the label's mnemonic move the focus to the field. Each label serves one
        // field: "&City" names the next field "City" and is then used up.
        if (pPendingLabel && bField) {
            pPendingLabel->setBuddy(w);
            if (w->accessibleName().isEmpty())
                w->setAccessibleName(PlainLabel(pPendingLabel->text()));
            pPendingLabel = nullptr;
        }
        if (bField)
            pLastField = w;
        // A trailing text joins the field before it and leaves a waiting label waiting. Any other
        // text replaces the waiting label, or clears it when empty. A group box leaves it alone,
        // while a button or other control in between drops it.
        if (c.kind == CtlKind::Static && (c.style & CtlStyle::Trailing)) {
            if (pLastField)
                static_cast<QLabel*>(w)->setBuddy(pLastField);
        } else if (c.kind == CtlKind::Static && !text.isEmpty())
            pPendingLabel = static_cast<QLabel*>(w);
        else if (c.kind != CtlKind::GroupBox)
            pPendingLabel = nullptr;

        // Needs the final font and the template's height, so it comes after both are set.
        if (c.kind == CtlKind::ComboDropDown || c.kind == CtlKind::ComboDropList)
            FitDropDownList(static_cast<QComboBox*>(w));
    }
    // Has to wait for the end of the loop: the control that limits a radio button on its right may
    // come later in the template.
    WidenRadioButtons(pDialog, du);
    for (QComboBox* pList : pDialog->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly))
        if (!pList->accessibleName().isEmpty())
            SetListName(pList, pList->accessibleName());
}

void RequestDialogHelp(QDialog* pDialog)
{
    // The event can live on the stack because sendEvent delivers it before returning.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(pDialog, &f1);
}

void ConnectHelpButton(QDialog* pDialog)
{
    // Does nothing when the template has no such control or it isn't a button. With the dialog as
    // context, the connection ends with it.
    if (auto* pButton = Control<QAbstractButton>(pDialog, CtlId::Help))
        QObject::connect(pButton, &QAbstractButton::clicked, pDialog, [pDialog] { RequestDialogHelp(pDialog); });
}

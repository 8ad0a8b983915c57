#include "platform/dialogtemplate.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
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

#include "platform/fonts.h"
#include "platform/simplecombo.h"

namespace {

QString ControlName(int nId)
{
    return QStringLiteral("ctl%1").arg(nId);
}

QString PlainLabel(QString text)
{
    // "&Facts" -> "Facts", "&&" -> "&"
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out.trimmed();
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    nBaseX = (fm.horizontalAdvance(alphabet) / 26 + 1) / 2;
    nBaseY = fm.height();
    if (nBaseX <= 0)
        nBaseX = 6;
    if (nBaseY <= 0)
        nBaseY = 13;
}

int DialogUnits::X(int dlu) const
{
    return (dlu * nBaseX + 2) / 4;
}

int DialogUnits::Y(int dlu) const
{
    return (dlu * nBaseY + 4) / 8;
}

QRect DialogUnits::Rect(int x, int y, int cx, int cy) const
{
    return QRect(X(x), Y(y), X(x + cx) - X(x), Y(y + cy) - Y(y));
}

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

    QButtonGroup* pRadioGroup = nullptr;
    QLabel* pPendingLabel = nullptr;
    bool bDefaultSet = false;

    for (const ControlTemplate& c : tmpl.controls) {
        const QString text = QString::fromUtf8(c.pText);
        QWidget* w = nullptr;
        switch (c.kind) {
        case CtlKind::Static: {
            auto* label = new QLabel(text, pDialog);
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            Qt::Alignment align = Qt::AlignTop;
            align |= (c.style & CtlStyle::Center) ? Qt::AlignHCenter
                     : (c.style & CtlStyle::Right) ? Qt::AlignRight : Qt::AlignLeft;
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
                if (c.style & CtlStyle::Number)
                    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
                w = edit;
            }
            break;
        case CtlKind::Button:
        case CtlKind::DefButton: {
            auto* button = new QPushButton(text, pDialog);
            // Enter presses the focused button, or the default one when the focus is elsewhere.
            button->setAutoDefault(true);
            if (c.kind == CtlKind::DefButton && !bDefaultSet && c.nId == CtlId::Ok) {
                button->setDefault(true);
                bDefaultSet = true;
            }
            w = button;
            break;
        }
        case CtlKind::CheckBox:
            w = new QCheckBox(text, pDialog);
            break;
        case CtlKind::Radio: {
            auto* radio = new QRadioButton(text, pDialog);
            radio->setAutoExclusive(false);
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
        case CtlKind::ComboSimple:
            w = new CSimpleComboBox(pDialog);
            break;
        case CtlKind::ComboDropDown:
        case CtlKind::ComboDropList: {
            auto* combo = new QComboBox(pDialog);
            combo->setEditable(c.kind == CtlKind::ComboDropDown);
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
            label->setPixmap(pDialog->windowIcon().pixmap(32, 32));
            w = label;
            break;
        }
        case CtlKind::Frame:
            w = new QWidget(pDialog);
            break;
        }
        if (c.kind != CtlKind::Radio && (c.style & CtlStyle::Group))
            pRadioGroup = nullptr;

        // The dialog's own font and grey, whatever the style sheet of the desktop says.
        w->setFont(font);
        w->setGeometry(du.Rect(c.x, c.y, c.cx, c.cy));
        if (c.nId != -1)
            w->setObjectName(ControlName(c.nId));
        if (c.style & CtlStyle::Disabled)
            w->setEnabled(false);
        if (c.style & CtlStyle::Hidden)
            w->hide();

        if (pPendingLabel && c.kind != CtlKind::Static && c.kind != CtlKind::GroupBox) {
            pPendingLabel->setBuddy(w);
            if (w->accessibleName().isEmpty())
                w->setAccessibleName(PlainLabel(pPendingLabel->text()));
            pPendingLabel = nullptr;
        }
        if (c.kind == CtlKind::Static && !text.isEmpty())
            pPendingLabel = static_cast<QLabel*>(w);
    }
}

void RequestDialogHelp(QDialog* pDialog)
{
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(pDialog, &f1);
}

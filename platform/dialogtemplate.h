#pragma once

#include <initializer_list>
#include <vector>

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

class QDialog;

// A dialog's controls as data: id, kind, text, place and size in dialog units, style. The
// geometry and texts of a dialog live in its template (resources/); its behaviour in its class.

enum class CtlKind {
    Static,         // QLabel
    Edit,           // QLineEdit, or QPlainTextEdit with Multiline
    Button,         // QPushButton
    DefButton,      // QPushButton of the default style
    CheckBox,       // automatic check box
    Radio,          // automatic radio button; radios between two Group flags are exclusive
    GroupBox,       // a frame with an optional title
    ComboSimple,    // CSimpleComboBox: an edit over an always-visible list
    ComboDropDown,  // editable QComboBox
    ComboDropList,  // QComboBox that only selects
    ListBox,        // QListWidget
    Icon,           // QLabel showing the program icon
    Frame,          // an empty QWidget a dialog paints into
};

namespace CtlStyle {
enum : unsigned {
    None = 0,
    Group = 1u << 0,  // starts a group (radio exclusivity, arrow-key group)
    TabStop = 1u << 1,
    Disabled = 1u << 2,
    Hidden = 1u << 3,
    Sort = 1u << 4,  // lists: the dialog keeps the entries sorted without regard to case
    VScroll = 1u << 5,
    HScroll = 1u << 6,
    AutoHScroll = 1u << 7,
    ReadOnly = 1u << 8,
    Multiline = 1u << 9,
    WantReturn = 1u << 10,
    Number = 1u << 11,  // edit: digits only
    Center = 1u << 12,  // static: centred text
    Right = 1u << 13,   // static: right-aligned text
    Border = 1u << 14,
    Password = 1u << 15,
    NoPrefix = 1u << 16,  // static: '&' is shown, not a mnemonic
    Trailing = 1u << 17,  // static: a unit after the field it follows ("hrs"), not a label of the next
};
}

struct ControlTemplate {
    int nId = -1;  // -1 for static texts that are never addressed
    CtlKind kind = CtlKind::Static;
    const char* pText = "";
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    unsigned style = CtlStyle::None;
    // What a screen reader calls the control where its label or text alone would not tell it from
    // another ("City 1 time"); null: its text, or the label before it.
    const char* pName = nullptr;
};

struct DialogTemplate {
    int nId = 0;
    const char* pCaption = "";
    int cx = 0, cy = 0;  // client area, dialog units
    std::vector<ControlTemplate> controls;
};

// Pixels per dialog unit come from the dialog font: horizontally a quarter of its average
// character width, vertically an eighth of its height.
struct DialogUnits {
    int nBaseX = 6;
    int nBaseY = 13;
    explicit DialogUnits(const QFont& font);
    int X(int dlu) const;
    int Y(int dlu) const;
    QRect Rect(int x, int y, int cx, int cy) const;
};

// Gives the dialog its caption, font, grey colours and fixed client size, and creates every
// control of the template at its place, in template order (which is also the tab order).
// Static texts are made the buddies of the control that follows them (a Trailing one, of the
// field before it), which also gets their text as its accessible name unless the template names
// the control itself.
void BuildDialog(QDialog* pDialog, const DialogTemplate& tmpl);

// The control of a built dialog with the given id, or null.
QWidget* FindControlWidget(const QWidget* pDialog, int nId);

template <class T>
T* Control(const QWidget* pDialog, int nId)
{
    return qobject_cast<T*>(FindControlWidget(pDialog, nId));
}

// A dialog's Help button: the application's F1 handling opens the guide at the dialog's section.
void RequestDialogHelp(QDialog* pDialog);
// Makes the dialog's control CtlId::Help its Help button.
void ConnectHelpButton(QDialog* pDialog);

// Standard command ids of the templates.
namespace CtlId {
enum : int { Ok = 1, Cancel = 2, Help = 57669 };
}

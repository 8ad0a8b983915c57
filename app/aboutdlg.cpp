/*
 * Builds the About box from its dialog template and fills in the version and credits. BuildDialog
 * has to run before the Control lookups, which need the widgets it makes.
 */
#include "app/aboutdlg.h"

#include <QLabel>
#include <QPushButton>

#include "platform/dialogtemplate.h"
#include "resources/appresources.h"

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowIcon(ProgramIcon());
    BuildDialog(this, AboutDialogTemplate());
    Control<QLabel>(this, QvCtl::AboutVersion)->setText(QString::fromUtf8(kAboutVersion));
    Control<QLabel>(this, QvCtl::AboutCredits)->setText(QString::fromUtf8(kAboutCredits));
    connect(Control<QPushButton>(this, CtlId::Ok), &QPushButton::clicked, this, &QDialog::accept);
}

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTest>
#include <QWidget>

#include "alarmdialogs/alarmsdlg.h"
#include "app/aboutdlg.h"
#include "app/chooseclocksdlg.h"
#include "app/renameclockdlg.h"
#include "citydialogs/citylistdlg.h"
#include "citydialogs/selectcitydlg.h"
#include "citydialogs/timediffdlg.h"
#include "citydialogs/updaterulesdlg.h"
#include "conversiondialogs/conversionsdlg.h"
#include "platform/fontcolordlg.h"
#include "platform/fonts.h"
#include "tests/support/cityfixture.h"
#include "tests/support/testclocks.h"

using namespace fixture;

namespace {

void Dump(QAccessibleInterface* p, int depth)
{
    if (!p)
        return;
    QObject* o = p->object();
    QWidget* w = qobject_cast<QWidget*>(o);
    qInfo().noquote() << QString(depth * 2, u' ') << p->role() << p->text(QAccessible::Name)
                      << (o ? o->objectName() : QString()) << (o ? o->metaObject()->className() : "")
                      << (w ? int(w->focusPolicy()) : -1) << (p->state().disabled ? "DIS" : "")
                      << (p->state().readOnly ? "RO" : "") << (p->state().focusable ? "F" : "")
                      << (p->state().focused ? "FOCUSED" : "") << (p->state().selected ? "SEL" : "")
                      << (p->relations(QAccessible::Label).isEmpty()
                              ? QString()
                              : "LABEL=" + p->relations(QAccessible::Label).first().first->text(QAccessible::Name));
    for (int i = 0; i < p->childCount(); ++i)
        Dump(p->child(i), depth + 1);
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void dump()
    {
        WorkDir dir;
        BoxRecorder boxes;
        QFile::copy(QStringLiteral(QV_DATA "/measures.dat"), QStringLiteral("measures.dat"));
        SetNow(1995, 3, 14, 10, 15, 30);
        WriteCities({City("Paris", "France", 1, 0, true), City("Tokyo", "Japan", 9, 0, true)});
        ClockList clocks;
        AddTestClock(clocks, "Paris", "France", -1, 0, true);
        AddTestClock(clocks, "Tokyo", "Japan", -9, 0, false);
        QList<QDialog*> dialogs{new CSelectCityDlg(clocks, nullptr),   new CTimeDiffDlg(clocks, nullptr),
                                new CCityListDlg(clocks, nullptr),     new CAlarmsDlg(clocks, nullptr),
                                new CConversionsDlg(nullptr),          new CRenameClockDlg(nullptr),
                                new CChooseClocksDlg(clocks, nullptr), new CAboutDlg(nullptr),
                                new CFontColorDialog(nullptr)};
        for (QDialog* d : dialogs) {
            d->show();
            QCoreApplication::processEvents();
            qInfo() << "=====" << d->metaObject()->className();
            Dump(QAccessible::queryAccessibleInterface(d), 0);
            delete d;
        }
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"

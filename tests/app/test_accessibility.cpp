// What a keyboard user and a screen reader get from every window: names, roles, states, the tab
// order, the events that tell changes, and the guide's section behind F1.

#include <memory>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "alarmdialogs/alarmsdlg.h"
#include "app/aboutdlg.h"
#include "app/chooseclocksdlg.h"
#include "app/clockview.h"
#include "app/noticebar.h"
#include "app/renameclockdlg.h"
#include "citydialogs/citylistdlg.h"
#include "citydialogs/selectcitydlg.h"
#include "citydialogs/timediffdlg.h"
#include "citydialogs/updaterulesdlg.h"
#include "conversiondialogs/conversionsdlg.h"
#include "platform/accessibility.h"
#include "platform/fontcolordlg.h"
#include "platform/fonts.h"
#include "platform/simplecombo.h"
#include "resources/appresources.h"
#include "resources/commandids.h"
#include "resources/dlg_alarms.h"
#include "resources/dlg_citylist.h"
#include "resources/dlg_conversions.h"
#include "resources/dlg_renameclock.h"
#include "resources/dlg_selectcity.h"
#include "resources/dlg_timediff.h"
#include "resources/platformtexts.h"
#include "settings/settings.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/appfixture.h"
#include "tests/support/testappservices.h"
#include "tests/support/testclocks.h"
#include "tests/support/testservices.h"
#include "timemodel/fieldtext.h"

using namespace appfixture;

namespace {

// Every accessibility event sent while a recorder lives.
struct EventRecord {
    // Tells which of the fields below carry something: changed is filled for StateChanged alone.
    QAccessible::Event type;
    // Kept for comparing addresses only. The object may be gone by the time a test looks at the
    // record, so it must not be followed.
    QObject* pObject;
    int nChild;
    // The states that changed, not their new values: readOnly set here means the field became
    // read-only or stopped being so.
    QAccessible::State changed;
};

// Where the observer puts its records, null while no recorder lives. There is one such pointer for
// the whole program, so two recorders must not overlap: the later one takes the events, and
// whichever ends first stops them for both.
std::vector<EventRecord>* g_pEvents = nullptr;

// Listens from construction to destruction. Make it after the windows whose opening events don't
// matter, or call Clear just before the step under test.
class EventRecorder {
public:
    EventRecorder()
    {
        // Set before the observer is installed, so that the first event already has somewhere to
        // go.
        g_pEvents = &m_events;
        // Qt passes events on only while a screen reader listens; the program's own pass here.
        fixture::SetService(&CServices::accessibilityObserver, [](QAccessibleEvent* pEvent) {
            // Copies what the tests need, because the event itself is only valid during the call.
            EventRecord record{pEvent->type(), pEvent->object(), pEvent->child(), {}};
            if (pEvent->type() == QAccessible::StateChanged)
                record.changed = static_cast<QAccessibleStateChangeEvent*>(pEvent)->changedStates();
            // Guards against an event that arrives when no recorder is listening.
            if (g_pEvents)
                g_pEvents->push_back(record);
        });
    }
    ~EventRecorder()
    {
        // Takes the observer out first, then the pointer it writes through; the vector itself goes
        // after this body.
        fixture::SetService(&CServices::accessibilityObserver, {});
        g_pEvents = nullptr;
    }
    // Counts events sent for the object itself. An event sent for a widget inside it has another
    // object and is not counted.
    int Count(QAccessible::Event type, const QObject* pObject) const
    {
        int n = 0;
        // The comparison is made before the ?: is applied, so each matching record adds one.
        for (const EventRecord& e : m_events)
            n += e.type == type && e.pObject == pObject ? 1 : 0;
        return n;
    }
    // Drops what was recorded so far, so that the counts that follow belong to the next step
    // alone.
    void Clear() { m_events.clear(); }
    const std::vector<EventRecord>& Events() const { return m_events; }

private:
    std::vector<EventRecord> m_events;
};

// What a screen reader says a control is called.
QString SpokenName(QWidget* pWidget)
{
    // A widget without an accessible object gives an empty name, which the tests then report as a
    // missing name instead of crashing.
    QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pWidget);
    return pIface ? pIface->text(QAccessible::Name) : QString();
}

// How many objects a screen reader asks for when it looks a window over for texts that label
// nothing: it walks the window's tree, but not into a control that is one whole to it.
int LookOverSteps(QAccessibleInterface* pIface)
{
    // Roles that are counted but not entered. A combo box with 5000 entries costs one step here,
    // which is what keeps the picker's count low.
    static const QList<QAccessible::Role> wholes{QAccessible::ComboBox, QAccessible::Table,     QAccessible::Tree,
                                                 QAccessible::MenuBar,  QAccessible::PopupMenu, QAccessible::Splitter};
    int nSteps = 0;
    for (int i = 0; i < pIface->childCount(); ++i) {
        QAccessibleInterface* pChild = pIface->child(i);
        // Counted before the child is looked at: asking for it is already the cost, even when
        // nothing comes back.
        ++nSteps;
        if (pChild && !wholes.contains(pChild->role()))
            nSteps += LookOverSteps(pChild);
    }
    return nSteps;
}

// The controls a user works with: everything that can take the focus, less the inner parts of
// Qt's own compound widgets (a list's dropped part, a scroll bar).
QList<QWidget*> FocusableControls(QWidget* pDialog)
{
    QList<QWidget*> controls;
    for (QWidget* w : pDialog->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show with the dialog, so the dialog itself
        // need not be on screen. A control that hands its focus to another is left out, since the
        // one that receives it is judged instead.
        if (w->focusPolicy() == Qt::NoFocus || w->isWindow() || !w->isVisibleTo(pDialog) || w->focusProxy())
            continue;
        bool bInner = false;
        // Climbs to the dialog and marks the control if a drop-down list lies on the way, as for
        // the view and scroll bars of its dropped part. The list itself is kept, because the climb
        // starts at its parent.
        for (QWidget* p = w->parentWidget(); p && p != pDialog; p = p->parentWidget())
            bInner |= qobject_cast<QComboBox*>(p) != nullptr;
        if (!bInner)
            controls << w;
    }
    return controls;
}

// Returns the section names of the guide in the order they stand in it. If the guide can't be read
// the list is empty, and the check for "index" in the calling test fails.
QStringList GuideAnchors()
{
    QFile file(QStringLiteral(":/quorvel/help.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    QStringList anchors;
    // The white space in front keeps out attributes that merely end in id, such as data-id. The
    // part in brackets is the value without its quotes.
    static const QRegularExpression id(QStringLiteral("\\sid=\"([^\"]+)\""));
    for (auto it = id.globalMatch(html); it.hasNext();)
        anchors << it.next().captured(1);
    return anchors;
}

// The surroundings the dialogs are opened in: a folder with files, settings, clocks and a recorder
// of message boxes. It owns the dialogs added to it and must outlive the pointers that Add
// returns.
struct Dialogs {
    std::unique_ptr<WorkDir> pDir;
    std::unique_ptr<BoxRecorder> pBoxes;
    // Made in the constructor and not in place, because its path comes from the folder, which has
    // to exist first.
    std::unique_ptr<SettingsStore> pSettings;
    ClockList clocks;
    // Owning pointers, in the order added. everyWindowHasASectionOfTheGuide relies on that order.
    QList<QDialog*> list;

    Dialogs()
    {
        // Has to come first: Folder() reads through this pointer, and the lines below call it.
        pDir = std::make_unique<WorkDir>();
        pSettings = std::make_unique<SettingsStore>(Folder().SettingsFile());
        pBoxes = std::make_unique<BoxRecorder>();
        // The conversions dialog works from this file, and the test of its results needs real
        // measures.
        QFile::copy(QStringLiteral(QV_DATA "/measures.dat"), QString::fromStdString(Folder().MeasuresFile()));
        // A fixed time, so that what the dialogs show doesn't depend on the day the tests run.
        SetNow(1995, 3, 14, 10, 15, 30);
        // Paris comes first and keeps summer time, Tokyo follows and doesn't. The browsing test
        // counts on both the order and the difference.
        WriteCities({WithSummerTime(City("Paris", "France", 1, 0, true)), City("Tokyo", "Japan", 9, 0, true)},
                    Folder().CityFile());
        // Clocks count their offset westwards: the city record says 1 hour east for Paris, the
        // clock says -1.
        AddTestClock(clocks, "Paris", "France", -1, 0, true);
        AddTestClock(clocks, "Tokyo", "Japan", -9, 0, false);
    }
    ~Dialogs()
    {
        // The dialogs go first, while the clocks, settings and folder they were given still exist.
        // Members are destroyed only after this body.
        qDeleteAll(list);
        // Takes away the fixed time, which would otherwise hold for later tests too.
        SetService(&CAppServices::now, {});
    }
    const WorkFolder& Folder() const { return pDir->Folder(); }
    template <class T>
    T* Add(T* pDialog)
    {
        // Puts the dialog in the owning list before showing it, and returns it with its own type
        // so that the caller needs no cast.
        list << pDialog;
        pDialog->show();
        return pDialog;
    }
};

// Paris before and after, differing in its summer time alone: enough for the rules dialog to have
// a change to show.
std::vector<RuleChange> OneRuleChange()
{
    RuleChange change;
    change.oldRecord = City("Paris", "France", 1, 0, true);
    change.newRecord = WithSummerTime(change.oldRecord);
    change.strZone = "Europe/Paris";
    return {change};
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all the tests, since the names, roles and events they check come from what
    // is installed here.
    void initTestCase() { InstallAccessibility(); }
    // Runs before each test and each of its data rows. It clears the message box service, so no
    // answer set up by an earlier one stays in force; Dialogs puts its own recorder in afterwards.
    void init() { fixture::SetService(&CServices::messageBox, {}); }

    // Each row: a dialog, a control by its id, the name a screen reader says.
    void controlsAreNamed_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        // The row's title joins dialog and id, as in "CAlarmsDlg 12", because names such as City
        // occur in several dialogs.
        auto row = [](const char* pDialog, int nId, const char* pName) {
            QTest::addRow("%s %d", pDialog, nId) << QString::fromLatin1(pDialog) << nId << QString::fromUtf8(pName);
        };
        row("CSelectCityDlg", IdSelectCity::CityList, "City");
        row("CSelectCityDlg", IdSelectCity::CountryList, "Country");
        row("CSelectCityDlg", IdSelectCity::StartClock, "Start Clock on Exit");
        row("CSelectCityDlg", IdSelectCity::Facts, "Facts about this city");
        // The fields of the two cities differ only by the number in their names, so that number
        // must be spoken.
        row("CTimeDiffDlg", IdTimeDiff::City1, "City 1");
        row("CTimeDiffDlg", IdTimeDiff::Time1, "City 1 time");
        row("CTimeDiffDlg", IdTimeDiff::Date1, "City 1 date");
        row("CTimeDiffDlg", IdTimeDiff::Browse1, "Browse Cities for City 1...");
        row("CTimeDiffDlg", IdTimeDiff::City2, "City 2");
        row("CTimeDiffDlg", IdTimeDiff::Time2, "City 2 time");
        row("CTimeDiffDlg", IdTimeDiff::Date2, "City 2 date");
        row("CTimeDiffDlg", IdTimeDiff::Browse2, "Browse Cities for City 2...");
        row("CTimeDiffDlg", IdTimeDiff::Difference, "Difference");
        row("CCityListDlg", IdCityList::City, "City");
        row("CCityListDlg", IdCityList::Country, "Country");
        // One label serves two fields here. Each name adds its own part after the label, or both
        // would be called the same.
        row("CCityListDlg", IdCityList::ZoneHours, "Time is, hours");
        row("CCityListDlg", IdCityList::ZoneMinutes, "Time is, minutes");
        row("CCityListDlg", IdCityList::EarlierLater, "Earlier or later than Universal Time (GMT)");
        row("CCityListDlg", IdCityList::DstKind, "Daylight Saving Time");
        row("CCityListDlg", IdCityList::BeginHour, "Begins at, hour");
        row("CCityListDlg", IdCityList::BeginAmPm, "Begins at, am or pm");
        row("CCityListDlg", IdCityList::BeginWeekOrDay, "Begins on, week or day");
        row("CCityListDlg", IdCityList::BeginWeekday, "Begins on, weekday");
        row("CCityListDlg", IdCityList::BeginMonth, "Begins in, month");
        row("CCityListDlg", IdCityList::DstHours, "Hours different from standard time");
        row("CCityListDlg", IdCityList::Facts, "Facts");
        // This name keeps its colon while the field below is plain "Event"; the comparison is
        // exact, so punctuation counts.
        row("CAlarmsDlg", IdAlarms::EventList, "Event List:");
        row("CAlarmsDlg", IdAlarms::Event, "Event");
        row("CAlarmsDlg", IdAlarms::Month, "Date -- month");
        // Two dashes join the group and the part, as in the other date and time fields of this
        // dialog.
        row("CAlarmsDlg", IdAlarms::Day, "Date -- day");
        row("CAlarmsDlg", IdAlarms::Hour, "Time -- hour");
        row("CAlarmsDlg", IdAlarms::Minute, "Time -- minutes");
        row("CAlarmsDlg", IdAlarms::AmPm, "Time -- am or pm");
        row("CAlarmsDlg", IdAlarms::City, "City");
        row("CAlarmsDlg", IdAlarms::Country, "Country");
        row("CAlarmsDlg", IdAlarms::Frequency, "Frequency");
        row("CAlarmsDlg", IdAlarms::Advance, "Alarm goes off, minutes earlier");
        row("CAlarmsDlg", IdAlarms::Message, "Message");
        row("CAlarmsDlg", IdAlarms::Status, "Status");
        row("CAlarmsDlg", IdAlarms::Sound, "Sound");
        row("CAlarmsDlg", IdAlarms::Play, "Play");
        row("CConversionsDlg", IdConversions::Measure, "Measure");
        // English and Metric appear under both From and To, so the group's name goes in front to
        // tell the four apart.
        row("CConversionsDlg", IdConversions::FromEnglish, "From: English");
        row("CConversionsDlg", IdConversions::FromMetric, "From: Metric");
        row("CConversionsDlg", IdConversions::Amount, "Amount");
        row("CConversionsDlg", IdConversions::FromUnit, "From unit");
        row("CConversionsDlg", IdConversions::ToEnglish, "To: English");
        row("CConversionsDlg", IdConversions::ToMetric, "To: Metric");
        row("CConversionsDlg", IdConversions::ToUnit, "To unit");
        // Results 1 and 3 stand for the row of results; the test of unique names covers whichever
        // lie between.
        row("CConversionsDlg", IdConversions::Result1, "Result 1");
        row("CConversionsDlg", IdConversions::Result3, "Result 3");
        row("CRenameClockDlg", IdRenameClock::AltName, "Input alternative name :");
        row("CChooseClocksDlg", QvCtl::ChooseClocksList, "Active Clocks:");
    }
    void controlsAreNamed()
    {
        QFETCH(QString, dialog);
        QFETCH(int, id);
        QFETCH(QString, name);
        // Fresh for each row, so that nothing done to one dialog shows in the next.
        Dialogs d;
        QDialog* pDialog = nullptr;
        if (dialog == QLatin1String("CSelectCityDlg"))
            pDialog = d.Add(new CSelectCityDlg(d.clocks, d.Folder(), nullptr));
        else if (dialog == QLatin1String("CTimeDiffDlg"))
            pDialog = d.Add(new CTimeDiffDlg(d.clocks, d.Folder(), nullptr));
        else if (dialog == QLatin1String("CCityListDlg"))
            pDialog = d.Add(new CCityListDlg(d.clocks, d.Folder(), nullptr));
        else if (dialog == QLatin1String("CAlarmsDlg"))
            pDialog = d.Add(new CAlarmsDlg(d.clocks, d.Folder(), *d.pSettings, nullptr));
        else if (dialog == QLatin1String("CConversionsDlg"))
            pDialog = d.Add(new CConversionsDlg(d.Folder(), nullptr));
        else if (dialog == QLatin1String("CRenameClockDlg"))
            pDialog = d.Add(new CRenameClockDlg(nullptr));
        else if (dialog == QLatin1String("CChooseClocksDlg"))
            pDialog = d.Add(new CChooseClocksDlg(d.clocks, nullptr));
        // Still null when a row names a dialog the chain above doesn't know, so a misspelt row
        // fails here.
        QVERIFY(pDialog);
        QWidget* pControl = FindControlWidget(pDialog, id);
        QVERIFY(pControl);
        QCOMPARE(SpokenName(pControl), name);
        // Reachable with Tab (a simple combo box through its edit).
        QWidget* pFocus = pControl->focusProxy() ? pControl->focusProxy() : pControl;
        // The policy is a set of bits. StrongFocus contains TabFocus and passes, while ClickFocus
        // alone fails.
        QVERIFY(pFocus->focusPolicy() & Qt::TabFocus);
    }

    // Every control that takes the focus, in every dialog, has a name, and no two in a dialog
    // share one.
    void everyControlHasAUniqueName()
    {
        Dialogs d;
        d.Add(new CSelectCityDlg(d.clocks, d.Folder(), nullptr));
        d.Add(new CTimeDiffDlg(d.clocks, d.Folder(), nullptr));
        d.Add(new CCityListDlg(d.clocks, d.Folder(), nullptr));
        d.Add(new CAlarmsDlg(d.clocks, d.Folder(), *d.pSettings, nullptr));
        d.Add(new CConversionsDlg(d.Folder(), nullptr));
        d.Add(new CRenameClockDlg(nullptr));
        d.Add(new CChooseClocksDlg(d.clocks, nullptr));
        d.Add(new CAboutDlg(nullptr));
        d.Add(new CFontColorDialog(FontColorDialogTexts(), nullptr));
        // Needs at least one change to have something to list, and a date to go with it.
        d.Add(new CUpdateRulesDlg(OneRuleChange(), CLocalTime::FromFields(1995, 3, 14, 0, 0, 0), nullptr));
        for (QDialog* pDialog : d.list) {
            // Started anew for each dialog: the same name in two dialogs is fine, twice in one is
            // not.
            QStringList names;
            for (QWidget* pControl : FocusableControls(pDialog)) {
                // Qt's own font page has an unnamed sample line.
                if (pControl->objectName() == QLatin1String("qt_fontDialog_sampleEdit"))
                    continue;
                const QString name = SpokenName(pControl);
                // The message gives the dialog's class, the control's class and its object name,
                // as an unnamed control can't be told any other way.
                QVERIFY2(!name.isEmpty(),
                         qPrintable(QStringLiteral("%1: %2 %3")
                                        .arg(QString::fromLatin1(pDialog->metaObject()->className()),
                                             QString::fromLatin1(pControl->metaObject()->className()),
                                             pControl->objectName())));
                // Names are compared as spoken, so two fields that look different on screen still
                // fail if they sound alike.
                QVERIFY2(!names.contains(name),
                         qPrintable(QStringLiteral("%1: two controls called %2").arg(pDialog->windowTitle(), name)));
                names << name;
                // A drop-down list is named by its label, not by its choice, and tells its choice.
                if (auto* pList = qobject_cast<QComboBox*>(pControl)) {
                    // If the name were the current choice, a user would hear "pm" without learning
                    // what the list is for, and the name would change with each choice.
                    QVERIFY2(name != pList->currentText(), qPrintable(name));
                    QCOMPARE(QAccessible::queryAccessibleInterface(pList)->text(QAccessible::Value),
                             pList->currentText());
                }
            }
            // Without this a dialog in which no control was found would pass with nothing checked.
            QVERIFY(!names.isEmpty());
        }
    }

    // A screen reader reading a field by words or sentences asks for the piece at the field's
    // end: every line edit, spin box and text edit of every dialog answers it (the Select a City
    // dialog's City field with a city typed in, the facts, the font dialog's edits, the colour
    // dialog's numbers), an empty piece at the end, and the last word or sentence before it.
    void everyTextFieldAnswersAtItsEnd()
    {
        Dialogs d;
        auto* pPicker = d.Add(new CSelectCityDlg(d.clocks, d.Folder(), nullptr));
        // Not one of the two cities on file: the field only has to hold two words, which the last
        // check of this test uses.
        Control<CSimpleComboBox>(pPicker, IdSelectCity::CityList)->Edit()->setText(QStringLiteral("New York"));
        d.Add(new CTimeDiffDlg(d.clocks, d.Folder(), nullptr));
        auto* pCityList = d.Add(new CCityListDlg(d.clocks, d.Folder(), nullptr));
        // Two lines and a space after the last full stop, so that the end of the text is neither
        // the end of a word nor directly after a sentence.
        Control<QPlainTextEdit>(pCityList, IdCityList::Facts)->setPlainText(QStringLiteral("Tel. 33.\nParis. "));
        d.Add(new CAlarmsDlg(d.clocks, d.Folder(), *d.pSettings, nullptr));
        d.Add(new CConversionsDlg(d.Folder(), nullptr));
        d.Add(new CRenameClockDlg(nullptr));
        d.Add(new CFontColorDialog(FontColorDialogTexts(), nullptr));
        auto* pColours = new QColorDialog(Qt::darkCyan);
        // Qt's own dialog is needed, as a native one has no widgets for findChildren to return.
        pColours->setOption(QColorDialog::DontUseNativeDialog);
        d.Add(pColours);
        int nFields = 0;
        for (QDialog* pDialog : d.list) {
            for (QWidget* pField : pDialog->findChildren<QWidget*>()) {
                // A spin box passes this filter, and so does the line edit inside it, so both are
                // asked.
                if (!qobject_cast<QLineEdit*>(pField) && !qobject_cast<QAbstractSpinBox*>(pField) &&
                    !qobject_cast<QPlainTextEdit*>(pField))
                    continue;
                QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pField);
                QAccessibleTextInterface* pText = pIface ? pIface->textInterface() : nullptr;
                // A field without a text interface fails here; the lines below call it without
                // asking again.
                QVERIFY(pText);
                const QString text = pText->text(0, pText->characterCount());
                // The offset just past the last character. In "New York" this is 8, where the
                // caret stands after typing.
                const int nEnd = static_cast<int>(text.size());
                const QString what =
                    QStringLiteral("%1 %2 '%3'")
                        .arg(QString::fromLatin1(pDialog->metaObject()->className()), pField->objectName(), text);
                for (auto boundary :
                     {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary}) {
                    int nStart = 0;
                    int nStop = 0;
                    // At the end there is no character, word or sentence left, so the piece is
                    // empty and both its bounds are the end itself. A bound of -1 would mean that
                    // the offset is not in the text.
                    QCOMPARE(pText->textAtOffset(nEnd, boundary, &nStart, &nStop), QString());
                    QVERIFY2(nStart == nEnd && nStop == nEnd, qPrintable(what));
                    const QString before = pText->textBeforeOffset(nEnd, boundary, &nStart, &nStop);
                    // In an empty field nothing lies before the end, which is told by -1.
                    // Otherwise the piece has to reach the end exactly and be the tail of the
                    // text.
                    QVERIFY2(text.isEmpty() ? nStart == -1 : nStop == nEnd && text.endsWith(before), qPrintable(what));
                    pText->textAfterOffset(nEnd, boundary, &nStart, &nStop);
                    // Nothing follows the end, so both bounds must be -1 and not repeat the end.
                    QVERIFY2(nStart == -1 && nStop == -1, qPrintable(what));
                }
                // The line at the end is the last one (a line edit has one).
                for (auto boundary :
                     {QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary}) {
                    int nStart = 0;
                    int nStop = 0;
                    // Unlike a word, the line at the end does exist: it is the last one, running
                    // up to the end.
                    const QString last = pText->textAtOffset(nEnd, boundary, &nStart, &nStop);
                    QVERIFY2(nStop == nEnd && text.endsWith(last), qPrintable(what));
                    // Without a boundary the whole text is the piece, and a line edit has a single
                    // line. For the facts, \"Paris. \" is enough when asked by line, so only the
                    // check above applies there.
                    if (boundary == QAccessible::NoBoundary || qobject_cast<QLineEdit*>(pField))
                        QCOMPARE(last, text);
                    // One further is outside the text and must be refused with an empty piece and
                    // -1, not answered with the last line again.
                    QCOMPARE(pText->textAtOffset(nEnd + 1, boundary, &nStart, &nStop), QString());
                    QVERIFY2(nStart == -1 && nStop == -1, qPrintable(what));
                }
                ++nFields;
            }
        }
        // Shows that the loops met real fields, so the checks above were not simply skipped.
        QVERIFY(nFields > 10);
        int nStart = 0;
        int nStop = 0;
        // An empty piece also counts as the tail of a text, so the checks in the loop would let it
        // pass. Here the word itself is compared: before offset 8 in "New York" stands "York".
        QCOMPARE(
            QAccessible::queryAccessibleInterface(Control<CSimpleComboBox>(pPicker, IdSelectCity::CityList)->Edit())
                ->textInterface()
                ->textBeforeOffset(8, QAccessible::WordBoundary, &nStart, &nStop),
            QStringLiteral("York"));
    }

    void fontDialogNamesItsListsAndEndsWholeOnEscapeAndEnter_data()
    {
        QTest::addColumn<int>("key");
        // An index into the lists of the font page, in the order the test names them: 0 the font,
        // 1 the style, 2 the size.
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("result");
        QTest::addRow("Escape in the face list") << int(Qt::Key_Escape) << 0 << int(QDialog::Rejected);
        QTest::addRow("Escape in the size list") << int(Qt::Key_Escape) << 2 << int(QDialog::Rejected);
        QTest::addRow("Enter in the face list") << int(Qt::Key_Return) << 0 << int(QDialog::Accepted);
        // Key_Enter is the key on the number pad and Key_Return the one in the main block; both
        // have to close the dialog.
        QTest::addRow("Enter in the style list") << int(Qt::Key_Enter) << 1 << int(QDialog::Accepted);
    }
    void fontDialogNamesItsListsAndEndsWholeOnEscapeAndEnter()
    {
        QFETCH(int, key);
        QFETCH(int, list);
        QFETCH(int, result);
        CFontColorDialog dlg(FontColorDialogTexts());
        dlg.SetCurrentFont(QFont(QStringLiteral("Liberation Serif"), 12));
        dlg.SetColor(QColor(0, 127, 0));
        // Rejected is 0, which is also what a new dialog returns as its result. Starting at -1
        // shows that the key really ended the dialog.
        dlg.setResult(-1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QList<QListView*> lists = dlg.FontPart()->findChildren<QListView*>();
        // Checked before the lists are read by index, here and by the row's own index below.
        QCOMPARE(lists.size(), 3);
        QCOMPARE(SpokenName(lists[0]), QStringLiteral("Font list"));
        QCOMPARE(SpokenName(lists[1]), QStringLiteral("Font style list"));
        QCOMPARE(SpokenName(lists[2]), QStringLiteral("Size list"));
        // Named "Color", its choice its value.
        QCOMPARE(SpokenName(dlg.ColorList()), QStringLiteral("Color"));
        QCOMPARE(QAccessible::queryAccessibleInterface(dlg.ColorList())->text(QAccessible::Value),
                 dlg.ColorList()->currentText());
        lists[list]->setFocus();
        // Sent to the list and not to the dialog, because a key first reaches the control with the
        // focus.
        QTest::keyClick(lists[list], Qt::Key(key));
        QCOMPARE(dlg.result(), result);
        // The whole dialog must be gone. The check after this one makes sure that the font page
        // within it was not what was hidden.
        QVERIFY(!dlg.isVisible());
        // The font page was not hidden on its own: shown again, the dialog is whole.
        QVERIFY(dlg.FontPart()->isVisibleTo(&dlg));
    }

    // The family field is named by its label, and typing a family, which passes over the
    // families that begin like it, keeps the chosen style.
    void fontDialogNamesTheFamilyFieldAndKeepsTheStyle_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("typed");
        // The families typed in these rows have to be installed, or the selection can't reach
        // them.
        QTest::addRow("bold, typed in the family list") << true << false << QStringLiteral("DejaVu Sans");
        QTest::addRow("bold italic") << true << true << QStringLiteral("Nimbus Sans");
        QTest::addRow("regular") << false << false << QStringLiteral("DejaVu Serif");
    }
    void fontDialogNamesTheFamilyFieldAndKeepsTheStyle()
    {
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, typed);
        CFontColorDialog dlg(FontColorDialogTexts());
        QFont font(QStringLiteral("Liberation Serif"), 12);
        font.setBold(bold);
        font.setItalic(italic);
        dlg.SetCurrentFont(font);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QList<QLineEdit*> edits = dlg.FontPart()->findChildren<QLineEdit*>();
        QVERIFY(!edits.isEmpty());
        // The first line edit of the page is the one for the family, named by the label above its
        // list.
        QCOMPARE(SpokenName(edits[0]), QStringLiteral("Font"));
        // Checked before typing as well, so that a failure further down is due to the typing.
        QCOMPARE(dlg.SelectedFont().bold(), bold);
        QListView* pFamilies = dlg.FontPart()->findChildren<QListView*>().first();
        pFamilies->setFocus();
        // Typing in a list moves its selection with each letter, so "DejaVu Sans" may pass over
        // several families before it is complete. A style lost at one of these would not come back
        // by itself.
        QTest::keyClicks(pFamilies, typed);
        // Only the beginning is compared, as a longer family name that starts the same way is
        // selected just as well.
        QVERIFY(dlg.SelectedFont().family().startsWith(typed));
        QCOMPARE(dlg.SelectedFont().bold(), bold);
        QCOMPARE(dlg.SelectedFont().italic(), italic);
    }

    void pickerEditKeepsTheFocusWhileTyping()
    {
        Dialogs d;
        auto* pDlg = d.Add(new CSelectCityDlg(d.clocks, d.Folder(), nullptr));
        // The focus can only be set in the active window, and the checks on the focused state need
        // it there.
        QApplication::setActiveWindow(pDlg);
        auto* pBox = Control<CSimpleComboBox>(pDlg, IdSelectCity::CityList);
        pBox->Edit()->setFocus();
        QTest::keyClicks(pBox->Edit(), QStringLiteral("To"));
        // Sent to the edit, which passes the step on to the list: the selection reaches Tokyo
        // while the caret stays.
        QTest::keyClick(pBox->Edit(), Qt::Key_Down);
        QCOMPARE(pBox->Text(pBox->CurSel()), QStringLiteral("Tokyo"));
        // The edit must be the one focused object. If an entry of the list claimed the focus too,
        // a screen reader could leave the field in the middle of a word.
        QVERIFY(QAccessible::queryAccessibleInterface(pBox->Edit())->state().focused);
        QAccessibleInterface* pList = QAccessible::queryAccessibleInterface(pBox->List());
        for (int i = 0; i < pList->childCount(); ++i)
            QVERIFY2(!pList->child(i)->state().focused, qPrintable(pList->child(i)->text(QAccessible::Name)));
        // The entry typed to is still the selected one.
        bool bSelected = false;
        // Looks for an entry that is selected and is Tokyo at once; either alone would not prove
        // the point.
        for (int i = 0; i < pList->childCount(); ++i)
            bSelected |= pList->child(i)->state().selected && pList->child(i)->text(QAccessible::Name) == "Tokyo";
        QVERIFY(bSelected);
    }

    // The picker's list holds thousands of cities: a screen reader learns how many and reads
    // the one at an index without the list making an object for every entry on the way.
    void pickerListAnswersByIndexWithoutWalkingItsEntries()
    {
        CSimpleComboBox box;
        QStringList texts;
        // The numbers are padded to four digits, so that the entry at index 10 is "City 0010" and
        // sorting would not move it.
        for (int i = 0; i < 5000; ++i)
            texts << QStringLiteral("City %1").arg(i, 4, 10, QLatin1Char('0'));
        box.SetStrings(texts);
        box.resize(200, 300);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Far down the list, so that an entry made for each one on the way would show in the ids
        // below.
        box.SetCurSel(4321);
        QAccessibleInterface* pList = QAccessible::queryAccessibleInterface(box.List());
        QVERIFY(pList);
        // The count has to come from the list's data; the objects for the entries don't exist yet.
        QCOMPARE(pList->childCount(), 5000);
        QAccessibleInterface* pFirst = pList->child(10);
        QVERIFY(pFirst);
        QCOMPARE(pFirst->text(QAccessible::Name), QStringLiteral("City 0010"));
        // Ids are handed out in sequence as objects are registered, so the next id tells how many
        // were made in between.
        const QAccessible::Id nFirst = QAccessible::uniqueId(pFirst);
        QAccessibleInterface* pFar = pList->child(4321);
        QVERIFY(pFar);
        QCOMPARE(pFar->text(QAccessible::Name), QStringLiteral("City 4321"));
        QVERIFY(pFar->state().selected);
        // The way back from an entry to its index must agree with the index it was asked for by.
        QCOMPARE(pList->indexOfChild(pFar), 4321);
        // Only the two entries asked for were given objects of their own.
        QCOMPARE(QAccessible::uniqueId(pFar), nFirst + 1);
        QAccessibleTableInterface* pTable = pList->tableInterface();
        QVERIFY(pTable);
        // The same list seen as a table: its rows are the entries, and the selected row is the
        // index set above.
        QCOMPARE(pTable->rowCount(), 5000);
        QCOMPARE(pTable->selectedRows(), QList<int>{4321});
    }

    // The Select a City dialog holds thousands of cities in its list; looking the dialog over
    // passes by the list (a part of its combo box) instead of asking for every city.
    void pickerIsLookedOverWithoutWalkingItsCities()
    {
        Dialogs d;
        // Kept in a vector of their own, so that the pointers passed to City stay valid until the
        // file is written.
        std::vector<std::string> names;
        for (int i = 0; i < 5000; ++i)
            names.push_back("City " + std::to_string(i));
        std::vector<CityRecord> cities;
        for (const std::string& name : names)
            cities.push_back(City(name.c_str(), "Land", 1, 0, true));
        // Replaces the two cities of the fixture, and has to happen before the dialog is made to
        // show in its list.
        WriteCities(cities, d.Folder().CityFile());
        auto* pDlg = d.Add(new CSelectCityDlg(d.clocks, d.Folder(), nullptr));
        QVERIFY(QTest::qWaitForWindowExposed(pDlg));
        auto* pCities = Control<CSimpleComboBox>(pDlg, IdSelectCity::CityList);
        // Makes sure the list is really full; with a short list the low count below would prove
        // nothing.
        QCOMPARE(pCities->Count(), 5000);
        QAccessibleInterface* pBox = QAccessible::queryAccessibleInterface(pCities);
        QCOMPARE(pBox->role(), QAccessible::ComboBox);
        QCOMPARE(pBox->text(QAccessible::Name), QStringLiteral("City"));
        // The value is the city in the edit, while the name stays the label.
        QCOMPARE(pBox->text(QAccessible::Value), pCities->EditText());
        QVERIFY(!pCities->EditText().isEmpty());
        const int nSteps = LookOverSteps(QAccessible::queryAccessibleInterface(pDlg));
        // Far below the 5000 entries. The bound leaves room for more controls in the dialog, but
        // not for walking the list.
        QVERIFY2(nSteps < 200, qPrintable(QString::number(nSteps)));
    }

    // Each row: a list of the Alarms dialog, the label that names it, and what it shows for an
    // alarm on Sept. 9 at 8:30 pm, monthly, disabled.
    void alarmListsAreNamedByTheirLabels_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("choice");
        // Sept. comes from nMonth 8 in the test below, which counts from 0.
        QTest::newRow("month") << int(IdAlarms::Month) << "Date -- month"
                               << "Sept.";
        QTest::newRow("am or pm") << int(IdAlarms::AmPm) << "Time -- am or pm"
                                  << "pm";
        QTest::newRow("frequency") << int(IdAlarms::Frequency) << "Frequency"
                                   << "Monthly";
        QTest::newRow("status") << int(IdAlarms::Status) << "Status"
                                << "Disabled";
    }
    void alarmListsAreNamedByTheirLabels()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, choice);
        Dialogs d;
        alarmtest::AlarmFields def;
        def.event = "Rent";
        // The month counts from 0 but the day from 1, so 8 and 9 are 9 September.
        def.nMonth = 8;
        def.nDay = 9;
        def.nHour = 8;
        def.bPm = 1;
        def.nMinute = 30;
        def.nFrequency = AlarmMonthly;
        def.nStatus = 1;
        // Has to be on file before the dialog opens, which then shows this single alarm.
        alarmtest::WriteRecords(d.Folder().AlarmFile(), std::vector<AlarmRecord>{alarmtest::MakeAlarm(def)});
        auto* pDlg = d.Add(new CAlarmsDlg(d.clocks, d.Folder(), *d.pSettings, nullptr));
        auto* pList = Control<QComboBox>(pDlg, id);
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pList);
        QCOMPARE(pIface->role(), QAccessible::ComboBox);
        QCOMPARE(pIface->text(QAccessible::Name), name);
        // What is chosen goes into the value, so a change of choice doesn't change what the list
        // is called.
        QCOMPARE(pIface->text(QAccessible::Value), choice);
        QAccessibleTextInterface* pText = pIface->textInterface();
        QVERIFY(pText);
        // The same choice is also offered as text, for readers that ask a list for its text and
        // not its value.
        QCOMPARE(pText->text(0, pText->characterCount()), choice);
        // The dropped part is its one child, and its parent.
        QCOMPARE(pIface->childCount(), 1);
        QAccessibleInterface* pDropped = pIface->child(0);
        QVERIFY(pDropped);
        // The child must be the list's own view, and name the list as its parent and have index 0
        // in it. A reader that goes down and up again then ends where it began.
        QCOMPARE(pDropped->object(), pList->view());
        QCOMPARE(pDropped->parent(), pIface);
        QCOMPARE(pIface->indexOfChild(pDropped), 0);
        // While an alarm is only shown, its lists are read-only and can't be opened.
        QAccessibleActionInterface* pActions = pIface->actionInterface();
        QVERIFY(pActions);
        QVERIFY(pIface->state().readOnly);
        // An action offered here would promise something a read-only list refuses.
        QVERIFY(pActions->actionNames().isEmpty());

        auto* pActivate = Control<QCheckBox>(pDlg, IdAlarms::ActivateModify);
        // Clicks near the left edge, on the box itself: a check box takes clicks on its box and
        // text, and the middle of a wide one may lie beside them.
        QTest::mouseClick(pActivate, Qt::LeftButton, {}, QPoint(6, pActivate->height() / 2));
        // Ticking the box comes first, then Modify; after both the alarm can be edited.
        QTest::mouseClick(Control<QPushButton>(pDlg, IdAlarms::Modify), Qt::LeftButton);
        QVERIFY(!IsListReadOnly(pList));
        // The interface fetched before the change is used again, so it has to read the state
        // afresh and not remember it.
        QVERIFY(!pIface->state().readOnly);
        QCOMPARE(
            pActions->actionNames(),
            (QStringList{QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}));
        // Another choice: the name stays, the value follows.
        pList->setCurrentIndex(0);
        QCOMPARE(pIface->text(QAccessible::Name), name);
        QCOMPARE(pIface->text(QAccessible::Value), pList->itemText(0));
        // An end of -1 asks for the text up to its end.
        QCOMPARE(pText->text(0, -1), pList->itemText(0));
    }

    void browsingKeepsListsReachableAndTellsTheRecord()
    {
        Dialogs d;
        // Made after Dialogs and so destroyed before it: closing the windows is not recorded.
        EventRecorder events;
        auto* pDlg = d.Add(new CCityListDlg(d.clocks, d.Folder(), nullptr));
        // Paris keeps summer time: its kind and side lists are read-only but in the tab order; the
        // rule's own lists are greyed with the rest of the rule, and still tell what they show.
        auto* pKind = Control<QComboBox>(pDlg, IdCityList::DstKind);
        auto* pBeginMonth = Control<QComboBox>(pDlg, IdCityList::BeginMonth);
        for (QComboBox* pList : {pKind, Control<QComboBox>(pDlg, IdCityList::EarlierLater)}) {
            QVERIFY(pList->isEnabled());
            QVERIFY(IsListReadOnly(pList));
        }
        // The rule's month is disabled, not just read-only, so Tab passes it by. Its text and
        // value are checked all the same, as a reader can still come to it another way.
        QVERIFY(!pBeginMonth->isEnabled());
        QVERIFY(!pBeginMonth->currentText().isEmpty());
        QCOMPARE(QAccessible::queryAccessibleInterface(pBeginMonth)->text(QAccessible::Value),
                 pBeginMonth->currentText());
        const int nKind = pKind->currentIndex();
        pKind->setFocus();
        // Down would normally take the next entry. The list has the focus but is read-only, so the
        // choice must stay.
        QTest::keyClick(pKind, Qt::Key_Down);
        QCOMPARE(pKind->currentIndex(), nKind);

        // Next City tells the city now shown, on the dialog and on the button.
        auto* pNext = Control<QPushButton>(pDlg, IdCityList::NextCity);
        pNext->setFocus();
        // Leaves only the events of the click below; opening the dialog told a description too.
        events.Clear();
        QTest::mouseClick(pNext, Qt::LeftButton);
        QCOMPARE(pDlg->accessibleDescription(), QStringLiteral("Showing Tokyo, Japan"));
        // The button has the focus when it is pressed, so the city is told there as well as on the
        // dialog.
        QCOMPARE(pNext->accessibleDescription(), QStringLiteral("Showing Tokyo, Japan"));
        // At least one, since the description may be set more than once while the record changes.
        QVERIFY(events.Count(QAccessible::DescriptionChanged, pDlg) >= 1);
        QVERIFY(events.Count(QAccessible::DescriptionChanged, pNext) >= 1);

        // Activate Modify: the fields turn editable, and say so.
        events.Clear();
        QTest::mouseClick(Control<QCheckBox>(pDlg, IdCityList::ActivateModify), Qt::LeftButton);
        for (QWidget* pField :
             {FindControlWidget(pDlg, IdCityList::Facts), FindControlWidget(pDlg, IdCityList::DstKind)}) {
            // Looks for a change of the read-only state told for this very field; an event for the
            // dialog alone would not do.
            bool bTold = false;
            for (const EventRecord& e : events.Events())
                bTold |= e.type == QAccessible::StateChanged && e.pObject == pField && e.changed.readOnly;
            QVERIFY2(bTold, qPrintable(pField->objectName()));
        }
        // The event only says that the state changed. This shows which way it went.
        QVERIFY(!IsListReadOnly(pKind));
    }

    void refusalNamesTheFieldInItsCaption()
    {
        Dialogs d;
        auto* pDlg = d.Add(new CCityListDlg(d.clocks, d.Folder(), nullptr));
        QTest::mouseClick(Control<QCheckBox>(pDlg, IdCityList::ActivateModify), Qt::LeftButton);
        // Save has something to check only after both clicks: the box first, then Modify.
        QTest::mouseClick(Control<QPushButton>(pDlg, IdCityList::Modify), Qt::LeftButton);
        // Not a number, so Save has to refuse it and say which field is meant.
        Control<QLineEdit>(pDlg, IdCityList::ZoneHours)->setText(QStringLiteral("x"));
        QTest::mouseClick(Control<QPushButton>(pDlg, IdCityList::Save), Qt::LeftButton);
        QVERIFY(d.pBoxes->Count() >= 1);
        QCOMPARE(d.pBoxes->Last().strText, QStringLiteral("Please enter an integer."));
        // After the program's name the caption has the field's spoken name, the same "Time is,
        // hours" that controlsAreNamed expects.
        QCOMPARE(d.pBoxes->Last().strCaption, QStringLiteral("Quorvel - Time is, hours"));
    }

    void conversionResultsAreTabStopsAndTellTheirChange()
    {
        Dialogs d;
        EventRecorder events;
        auto* pDlg = d.Add(new CConversionsDlg(d.Folder(), nullptr));
        auto* pAmount = Control<QLineEdit>(pDlg, IdConversions::Amount);
        auto* pResult2 = Control<QLineEdit>(pDlg, IdConversions::Result2);
        // Read-only and yet reached by Tab: a result can't be typed in but has to be readable.
        QVERIFY(pResult2->isReadOnly());
        QVERIFY(pResult2->focusPolicy() & Qt::TabFocus);
        events.Clear();
        pAmount->setFocus();
        // Typed as keys and not set, so that the results follow as they do for a user.
        QTest::keyClicks(pAmount, QStringLiteral("2"));
        QVERIFY(!pResult2->text().isEmpty());
        QVERIFY(events.Count(QAccessible::ValueChanged, pResult2) >= 1);
        // The focus stays in the amount, so the result is repeated in its description and heard
        // without leaving the field.
        QVERIFY(pAmount->accessibleDescription().contains(pResult2->text()));
        QVERIFY(events.Count(QAccessible::DescriptionChanged, pAmount) >= 1);
    }

    void noticeBarIsReachedAndAnnounced()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        // The folder's files must be there before Start, which opens a window for each stored
        // clock.
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QApplication::setActiveWindow(pFrame);
        CNoticeBar* pBar = pFrame->NoticeBar();
        // The bar itself is a plain group with a name. Each notice in it has a row of its own,
        // which carries the message.
        QCOMPARE(QAccessible::queryAccessibleInterface(pBar)->role(), QAccessible::Grouping);
        QCOMPARE(QAccessible::queryAccessibleInterface(pBar)->text(QAccessible::Name), QStringLiteral("Notices"));

        // Made before the notice is set, to catch the alert it raises.
        EventRecorder events;
        // The first text is the key by which the buttons are found again below; the action does
        // nothing.
        pBar->SetNotice(QStringLiteral("test"), QStringLiteral("Something to know."), QStringLiteral("Act"), [] {});
        QPushButton* pAction = pBar->ActionButton(QStringLiteral("test"));
        QToolButton* pClose = pBar->CloseButton(QStringLiteral("test"));
        QVERIFY(pAction->focusPolicy() & Qt::TabFocus);
        QVERIFY(pClose->focusPolicy() & Qt::TabFocus);
        QCOMPARE(SpokenName(pClose), QStringLiteral("Close this notice"));
        // The row that holds the button is the notice's own object, so its role, name and alert
        // are checked on it.
        QWidget* pRow = pAction->parentWidget();
        QAccessibleInterface* pNotice = QAccessible::queryAccessibleInterface(pRow);
        QCOMPARE(pNotice->role(), QAccessible::Notification);
        QCOMPARE(pNotice->text(QAccessible::Name), QStringLiteral("Something to know."));
        // Exactly one: a second alert would have the notice read out twice.
        QCOMPARE(events.Count(QAccessible::Alert, pRow), 1);

        // F6 goes to the notice's button and back to the clock; F1 there opens the bar's section.
        CQvView* pView = pFrame->ActiveClockFrame()->View();
        pView->setFocus();
        QTest::keyClick(pView, Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), pAction);
        // The answer follows the focus: the same call gives "notice-bar" here and "clock-window"
        // once the clock has the focus again.
        QCOMPARE(CQvApp::HelpSectionFor(pFrame, pFrame), QStringLiteral("notice-bar"));
        QTest::keyClick(pAction, Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), pView);
        // Closing the notice that has the focus gives it back to the clock.
        pClose->setFocus();
        // The button goes away with its notice, so the focus has to be handed on or the keyboard
        // would be left with nowhere to type.
        QTest::keyClick(pClose, Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), pView);
        QCOMPARE(CQvApp::HelpSectionFor(pFrame, pFrame), QStringLiteral("clock-window"));
    }

    // Ctrl+Tab, with Ctrl let go, goes back to the clock used before; again, back again.
    void ctrlTabFlipsBetweenTheTwoClocksUsedLast()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(),
                    {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru")});
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        pFrame->show();
        QApplication::setActiveWindow(pFrame);
        // Waits until the window is really active, because the views get the focus only then and
        // the keys go to whatever has it.
        QVERIFY(QTest::qWaitForWindowActive(pFrame));
        QMdiArea* pArea = MdiArea(pFrame);
        // In order of creation, which is the order on file: Paris 0, Tokyo 1, Lima 2.
        const QList<QMdiSubWindow*> windows = pArea->subWindowList(QMdiArea::CreationOrder);
        pArea->setActiveSubWindow(windows[0]);
        // Leaves Paris and Lima as the two used last, with Lima in front. Tokyo must not turn up
        // below, though it stands between them.
        pArea->setActiveSubWindow(windows[2]);
        for (const char* pExpected : {"Paris, France", "Lima, Peru"}) {
            // Read again in each round, as the focus has moved to the other clock's view.
            QWidget* pFocus = QApplication::focusWidget();
            QVERIFY(qobject_cast<CQvView*>(pFocus));
            // Ctrl is pressed and released as a key of its own. The modifier passed with Tab
            // doesn't send a release, and it is the release that ends the choice.
            QTest::keyPress(pFocus, Qt::Key_Control);
            QTest::keyClick(pFocus, Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyRelease(pFocus, Qt::Key_Control);
            QCOMPARE(pArea->activeSubWindow()->windowTitle(), QString::fromUtf8(pExpected));
        }
    }

    void ctrlF6GoesRoundEveryClockAndEscapeLeavesTheMenuBar()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(),
                    {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru")});
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QApplication::setActiveWindow(pFrame);
        QMdiArea* pArea = MdiArea(pFrame);
        const QList<QMdiSubWindow*> windows = pArea->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(windows.size(), 3);
        pArea->setActiveSubWindow(windows[0]);
        QStringList visited;
        // Four steps for three clocks, so the last one shows that the round begins again.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(pFrame, Qt::Key_F6, Qt::ControlModifier);
            visited << pArea->activeSubWindow()->windowTitle();
        }
        QCOMPARE(visited, QStringList({"Tokyo, Japan", "Lima, Peru", "Paris, France", "Tokyo, Japan"}));
        // With Shift the round runs backwards, from Tokyo to Paris.
        QTest::keyClick(pFrame, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pArea->activeSubWindow()->windowTitle(), QStringLiteral("Paris, France"));
        CQvView* pView = pFrame->ActiveClockFrame()->View();
        QCOMPARE(QApplication::focusWidget(), pView);

        // Alt+H, then Escape: the menu closes and the focus is back on the clock, not on the bar.
        QTest::keyClick(pView, Qt::Key_H, Qt::AltModifier);
        // The menu opens through the event loop, so the check is repeated until it is there; the
        // key below needs a popup to go to.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!pFrame->menuBar()->hasFocus());
        // The focus may return a little after the popup closes, hence another repeated check.
        QTRY_COMPARE(QApplication::focusWidget(), pView);
        // A plain Tab on the clock must not go on to another clock, so Paris stays active.
        QTest::keyClick(pView, Qt::Key_Tab);
        QCOMPARE(pArea->activeSubWindow()->windowTitle(), QStringLiteral("Paris, France"));
    }

    void clockIsNamedByItsCityAndTimeAndMenusTellTheirState()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QMdiArea* pArea = MdiArea(pFrame);
        auto nameOf = [](QMdiSubWindow* pWindow) {
            CQvView* pView = static_cast<CClockFrame*>(pWindow)->View();
            // Draws the view first, so that its name is read after it has worked out what to show.
            pView->grab();
            return SpokenName(pView);
        };
        const QList<QMdiSubWindow*> windows = pArea->subWindowList(QMdiArea::CreationOrder);
        // The base clock says so first.
        QCOMPARE(nameOf(windows[0]), QStringLiteral("Base clock, Paris, France: 10:00 AM, Friday, 07/14/1995"));
        // Tokyo is worked out from the base clock: 10:00 in Paris, two hours ahead of Universal
        // Time in July, is 17:00 at nine hours ahead.
        QCOMPARE(nameOf(windows[1]), QStringLiteral("Tokyo, Japan: 05:00 PM, Friday, 07/14/1995"));

        // A new name is told, and the clock is called by it.
        {
            // In a block of its own, so that it is gone before the next recorder is made: both use
            // the same observer.
            EventRecorder renamed;
            auto* pTokyo = static_cast<CClockFrame*>(windows[1]);
            app.Clocks().RenameClock(pTokyo->Clock(), "Home", true);
            QCOMPARE(pTokyo->windowTitle(), QStringLiteral("Home"));
            // Told once, and for the window whose title changed.
            QCOMPARE(renamed.Count(QAccessible::NameChanged, pTokyo), 1);
            QCOMPARE(nameOf(windows[1]), QStringLiteral("Home: 05:00 PM, Friday, 07/14/1995"));
        }

        // Closing the last clock greys the clock commands, and each menu entry says so.
        EventRecorder events;
        // The higher index goes first, so that 0 still means the other clock afterwards.
        pFrame->CloseClockWindow(1);
        pFrame->CloseClockWindow(0);
        QAction* pRename = pFrame->Action(QvCmd::RenameClock);
        QVERIFY(!pRename->isEnabled());
        // The event has to be sent for the action itself, not for the menu it stands in, and to
        // say that disabled is what changed.
        bool bTold = false;
        for (const EventRecord& e : events.Events())
            bTold |= e.type == QAccessible::StateChanged && e.changed.disabled && e.pObject == pRename;
        QVERIFY(bTold);
    }

    void smallDisplayNameLeavesTheSecondsToTheDescription()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true)});
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // Switches as the menu command does, so the view is the one the program itself would show.
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        CQvView* pView = pFrame->ClockFrames().first()->View();
        pView->grab();
        // The small display has less room: the city without its country, and the weekday
        // shortened.
        QCOMPARE(SpokenName(pView), QStringLiteral("Base clock, Paris: 10:00 AM, Fri. 07/14/1995"));
        QVERIFY(pView->accessibleDescription().contains(QStringLiteral("10:00:30 AM")));
        SetNow(1995, 7, 14, 10, 0, 31);
        pView->grab();
        // Unchanged after a second. A name that held the seconds would change each second, and a
        // reader that follows names would never stop talking.
        QCOMPARE(SpokenName(pView), QStringLiteral("Base clock, Paris: 10:00 AM, Fri. 07/14/1995"));
        QVERIFY(pView->accessibleDescription().contains(QStringLiteral("10:00:31 AM")));
    }

    void helpWindowIsNamedAndTellsTheLinkReached()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true)});
        QVERIFY(app.Start());
        // Opened by the name of a section; "index" is the start of the guide.
        app.pApp->OpenHelp(QStringLiteral("index"));
        CHelpWindow* pHelp = app.pApp->HelpWindow();
        QVERIFY(pHelp);
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pHelp);
        QCOMPARE(pIface->role(), QAccessible::Window);
        QCOMPARE(pIface->text(QAccessible::Name), QStringLiteral("Quorvel Help"));
        QCOMPARE(SpokenName(pHelp->Browser()), QStringLiteral("Guide"));
        QCOMPARE(SpokenName(pHelp->findChild<QListWidget*>()), QStringLiteral("Topics"));
        EventRecorder events;
        QApplication::setActiveWindow(pHelp);
        // The links are reached within the text, so the browser must have the focus before Tab is
        // pressed.
        pHelp->Browser()->setFocus();
        QTest::keyClick(pHelp->Browser(), Qt::Key_Tab);
        // Both the words of the link and where it leads are told, and here the two are the same.
        QCOMPARE(pHelp->LinkDescription(), QStringLiteral("Link: Using this help, to Using this help"));
        QVERIFY(events.Count(QAccessible::DescriptionChanged, pHelp->Browser()) >= 1);
        // F1 in the help window leads to the section about the help itself, whatever the frame
        // behind it shows.
        QCOMPARE(CQvApp::HelpSectionFor(pHelp, app.Frame()), QStringLiteral("using-help"));
    }

    // Every section F1 can open is in the guide, and every window and box has one of its own.
    void everyWindowHasASectionOfTheGuide()
    {
        const QStringList anchors = GuideAnchors();
        // Shows that the guide was read at all.
        QVERIFY(anchors.contains(QStringLiteral("index")));
        for (const QString& section : CQvApp::HelpSections())
            QVERIFY2(anchors.contains(section), qPrintable(section));

        Dialogs d;
        d.Add(new CSelectCityDlg(d.clocks, d.Folder(), nullptr));
        d.Add(new CTimeDiffDlg(d.clocks, d.Folder(), nullptr));
        d.Add(new CCityListDlg(d.clocks, d.Folder(), nullptr));
        d.Add(new CAlarmsDlg(d.clocks, d.Folder(), *d.pSettings, nullptr));
        d.Add(new CConversionsDlg(d.Folder(), nullptr));
        d.Add(new CRenameClockDlg(nullptr));
        d.Add(new CChooseClocksDlg(d.clocks, nullptr));
        d.Add(new CAboutDlg(nullptr));
        d.Add(new CFontColorDialog(FontColorDialogTexts(), nullptr));
        d.Add(new CUpdateRulesDlg(OneRuleChange(), CLocalTime::FromFields(1995, 3, 14, 0, 0, 0), nullptr));
        d.Add(new QColorDialog(nullptr));
        d.Add(new QMessageBox(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Text")));
        // Three message boxes of one class follow each other here, with different icons and
        // titles, and each has to lead to another section.
        d.Add(new QMessageBox(QMessageBox::Information, QStringLiteral("Facts about Paris, France"), QString()));
        d.Add(new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Alarm - 10:00:00 AM"), QString()));
        QStringList sections;
        for (QDialog* pDialog : d.list) {
            const QString section = CQvApp::HelpSectionFor(pDialog, nullptr);
            // "index" is the start of the guide, so getting it would mean that the window has no
            // section of its own.
            QVERIFY2(section != QLatin1String("index"), pDialog->metaObject()->className());
            QVERIFY2(anchors.contains(section), qPrintable(section));
            sections << section;
        }
        // The first ten are the program's own dialogs. The colour dialog and the three message
        // boxes come after them, so a dialog added further up moves this index.
        QCOMPARE(sections.mid(10), QStringList({"clock-color", "messages", "city-facts", "alarm-box"}));
        // No two windows share a section.
        QCOMPARE(QSet<QString>(sections.begin(), sections.end()).size(), sections.size());
    }
};

// Supplies main with an application object, which the widgets need. The include after it brings in
// the code for Q_OBJECT, as the class is declared here and not in a header.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"

/*
 * Drives the Conversions dialog with keys and clicks, as a user would, and compares its lists,
 * result lines and message boxes with expected texts. Before each test and each data row, init()
 * makes a folder whose measures.dat is a fresh copy of the example file, and replaces the message
 * box service by one that records requests in m_boxes. A test changes that file if it has to, then
 * builds the dialog on the folder and reaches its widgets through Controls. The dialog lists the
 * measures while it is being constructed, so the file has to be in its final state before that.
 */
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>

#include "conversiondialogs/conversionsdlg.h"
#include "platform/dialogtemplate.h"
#include "platform/messagebox.h"
#include "resources/dlg_conversions.h"
#include "resources/messages.h"
#include "tests/support/readfaults.h"
#include "tests/support/testfolder.h"
#include "tests/support/testservices.h"

namespace {

// init() copies this into the test's own folder, so tests can overwrite or remove their
// measures.dat without touching the original.
const QString kExampleFile = QStringLiteral(QV_TESTDATA "/measures/example.dat");

// The controls of a dialog under test, by id.
struct Controls {
    // Looks the widgets up once. The pointers are borrowed from the dialog, so a Controls object
    // must not be used after its dialog is gone; the tests declare it right after the dialog for
    // that reason.
    explicit Controls(const CConversionsDlg& dlg)
        : pMeasure(Control<QComboBox>(&dlg, IdConversions::Measure)),
          pFromEnglish(Control<QRadioButton>(&dlg, IdConversions::FromEnglish)),
          pFromMetric(Control<QRadioButton>(&dlg, IdConversions::FromMetric)),
          pAmount(Control<QLineEdit>(&dlg, IdConversions::Amount)),
          pFromUnit(Control<QComboBox>(&dlg, IdConversions::FromUnit)),
          pToEnglish(Control<QRadioButton>(&dlg, IdConversions::ToEnglish)),
          pToMetric(Control<QRadioButton>(&dlg, IdConversions::ToMetric)),
          pToUnit(Control<QComboBox>(&dlg, IdConversions::ToUnit)),
          pResult1(Control<QLineEdit>(&dlg, IdConversions::Result1)),
          pResult2(Control<QLineEdit>(&dlg, IdConversions::Result2)),
          pResult3(Control<QLineEdit>(&dlg, IdConversions::Result3)), pClose(Control<QPushButton>(&dlg, CtlId::Ok))
    {
    }
    // Top to bottom: the typed amount converted, one From unit in To units, and one To unit in
    // From units. Line one is empty when it would add nothing, such as for an amount of 1.
    QStringList Results() const { return {pResult1->text(), pResult2->text(), pResult3->text()}; }

    QComboBox* pMeasure;
    QRadioButton* pFromEnglish;
    QRadioButton* pFromMetric;
    QLineEdit* pAmount;
    QComboBox* pFromUnit;
    QRadioButton* pToEnglish;
    QRadioButton* pToMetric;
    QComboBox* pToUnit;
    QLineEdit* pResult1;
    QLineEdit* pResult2;
    QLineEdit* pResult3;
    QPushButton* pClose;
};

// Keeps the order in which the list shows its entries, so a comparison with a QStringList checks
// the sorting as well as the content.
QStringList Items(const QComboBox* pList)
{
    QStringList items;
    for (int i = 0; i < pList->count(); ++i)
        items << pList->itemText(i);
    return items;
}

// Selects an entry with the keyboard, as a user does in a closed drop-down list.
void SelectWithKeys(QComboBox* pList, const QString& text)
{
    // findText() gives -1 for a text that isn't in the list. The failing check then returns from
    // this helper only; the calling test carries on.
    const int nRow = pList->findText(text);
    QVERIFY2(nRow >= 0, qPrintable(text));
    // Home makes the start independent of the current row, then one Down leads to each next row:
    // "yard" in inch, foot, yard is row 2, so Home and two Downs. The rows passed on the way are
    // selected for a moment too, and the dialog reacts to each of them.
    QTest::keyClick(pList, Qt::Key_Home);
    for (int i = 0; i < nRow; ++i)
        QTest::keyClick(pList, Qt::Key_Down);
    QCOMPARE(pList->currentText(), text);
}

// Replaces the amount's text by typing, as a user who selected it all.
void TypeAmount(QLineEdit* pAmount, const QString& text)
{
    // The keys arrive one by one, and the dialog sees each state in between: "12" is first "1",
    // then "12". A text whose beginning is no number, such as "-5", would therefore raise a
    // message box on its way.
    pAmount->setFocus();
    pAmount->selectAll();
    // keyClicks() with an empty text sends nothing, so the selected text has to be deleted with a
    // key of its own.
    if (text.isEmpty())
        QTest::keyClick(pAmount, Qt::Key_Backspace);
    else
        QTest::keyClicks(pAmount, text);
    QCOMPARE(pAmount->text(), text);
}

void ClickRadio(QRadioButton* pRadio)
{
    // Clicks near the left edge, where the button's circle is. Without a position QTest clicks the
    // widget's centre, which may lie beyond the end of a short label, where a radio button doesn't
    // respond.
    QTest::mouseClick(pRadio, Qt::LeftButton, {}, QPoint(6, pRadio->height() / 2));
}

}  // namespace

// QtTest runs the private slots as tests, except init() and cleanup(), which it calls around each
// test and each data row, and the functions ending in _data, which supply the rows for the test of
// the same name.
class TestConversionsDlg : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opening();
    void fiveFootToMeter();
    void inchToYardInOneSystem();
    void clickingASystemTwice();
    void emptyOrZeroAmountEmptiesLineOne_data();
    void emptyOrZeroAmountEmptiesLineOne();
    void amountOfOneAgainEmptiesLineOne();
    void amountThatIsNoNumber_data();
    void amountThatIsNoNumber();
    void closeAndEscape();
    void measureListSortedUnitListsInFileOrder();
    void unusableFactorIsShownNotUsed();
    void missingFile();
    void fileThatCantBeOpenedSaysWhy_data();
    void fileThatCantBeOpenedSaysWhy();
    void readFailureIsToldNotTakenForTheEnd_data();
    void readFailureIsToldNotTakenForTheEnd();
    void decimalCommaLocale();
    void namesOfTheShippedTablesShowWhole();
    void screenshot();

private:
    // Replaces the example copied by init(). Has to be called before the dialog is built.
    void WriteMeasures(const QByteArray& content);
    // The test's measures.dat, in its own working folder.
    QString MeasuresPath() const { return QString::fromStdString(m_pDir->Folder().MeasuresFile()); }

    // Made in init() and released in cleanup(), so no test sees a file left by another one.
    std::unique_ptr<fixture::TempFolder> m_pDir;
    // The message boxes asked for since init() or the last clear(), oldest first. Tests clear it
    // just before the action they check, so that earlier boxes don't count.
    QList<MessageBoxRequest> m_boxes;
};

void TestConversionsDlg::init()
{
    m_pDir = std::make_unique<fixture::TempFolder>();
    QVERIFY(QFile::copy(kExampleFile, MeasuresPath()));
    m_boxes.clear();
    // Answering Ok at once keeps a modal box from halting the test. The function captures this, so
    // cleanup() has to take it out of the service again.
    fixture::SetService(&CServices::messageBox, [this](const MessageBoxRequest& request) {
        m_boxes << request;
        return MsgResult::Ok;
    });
}

void TestConversionsDlg::cleanup()
{
    fixture::SetService(&CServices::messageBox, {});
    m_pDir.reset();
}

void TestConversionsDlg::WriteMeasures(const QByteArray& content)
{
    // The file is closed when this object goes out of scope, which writes out anything still
    // buffered before a dialog opens the same path.
    QFile file(MeasuresPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void TestConversionsDlg::opening()
{
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Conversions"));
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(Items(c.pMeasure), QStringList{"Length"});
    QCOMPARE(c.pMeasure->currentText(), QStringLiteral("Length"));
    QVERIFY(c.pFromEnglish->isChecked());
    QVERIFY(!c.pFromMetric->isChecked());
    QVERIFY(!c.pToEnglish->isChecked());
    QVERIFY(c.pToMetric->isChecked());
    QCOMPARE(Items(c.pFromUnit), (QStringList{"inch", "foot", "yard"}));
    QCOMPARE(c.pFromUnit->currentText(), QStringLiteral("inch"));
    QCOMPARE(Items(c.pToUnit), (QStringList{"centimeter", "meter"}));
    QCOMPARE(c.pToUnit->currentText(), QStringLiteral("centimeter"));
    QCOMPARE(c.pAmount->text(), QStringLiteral("1."));
    // The amount "1." counts as 1, and line one would then repeat line two, so it stays empty.
    // Line three is the file's centimeter factor, 0.393700787402, shown with ten significant
    // digits.
    QCOMPARE(c.Results(), (QStringList{"", "1 inch = 2.54 centimeter", "1 centimeter = 0.3937007874 inch"}));
    // The result lines are read-only and on the Tab path.
    QVERIFY(c.pResult1->isReadOnly());
    QVERIFY(c.pResult2->focusPolicy() & Qt::TabFocus);
}

void TestConversionsDlg::fiveFootToMeter()
{
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    TypeAmount(c.pAmount, "5");
    SelectWithKeys(c.pFromUnit, "foot");
    SelectWithKeys(c.pToUnit, "meter");
    // One foot is 2.54 / 0.0833333333333 * 0.01 = 0.3048 meter, and five are 1.524. The factors in
    // the file are cut short, but the difference lies beyond the ten digits shown.
    QCOMPARE(c.Results(), (QStringList{"5 foot = 1.524 meter", "1 foot = 0.3048 meter", "1 meter = 3.280839895 foot"}));
    QVERIFY(m_boxes.isEmpty());
}

void TestConversionsDlg::inchToYardInOneSystem()
{
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    ClickRadio(c.pToEnglish);
    QVERIFY(c.pToEnglish->isChecked());
    QCOMPARE(Items(c.pToUnit), (QStringList{"inch", "foot", "yard"}));
    QCOMPARE(c.pToUnit->currentText(), QStringLiteral("inch"));
    // The refilled To list starts at its first unit, inch, so both sides now name the same unit
    // and the factor is 1.
    QCOMPARE(c.Results(), (QStringList{"", "1 inch = 1 inch", "1 inch = 1 inch"}));
    SelectWithKeys(c.pToUnit, "yard");
    // Inch to yard multiplies the foot and yard factors, 0.0833333333333 * 0.333333333333, and the
    // other direction divides by both, which gives 36. The small value appears with a three-digit
    // exponent, and the text has to match that form on any platform.
    QCOMPARE(c.Results(), (QStringList{"", "1 inch = 2.777777778e-002 yard", "1 yard = 36 inch"}));
    // The From side kept its list and selection.
    QCOMPARE(c.pFromUnit->currentText(), QStringLiteral("inch"));
}

void TestConversionsDlg::clickingASystemTwice()
{
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    TypeAmount(c.pAmount, "2");
    SelectWithKeys(c.pFromUnit, "yard");
    const QStringList before = c.Results();
    // A yard is 2.54 / 0.0833333333333 / 0.333333333333 = 91.44 centimeter, twice that is 182.88.
    // Centimeter is the first metric unit, so no metric factor comes in.
    QCOMPARE(before[0], QStringLiteral("2 yard = 182.88 centimeter"));

    // From English while From is English: nothing happens, the selection stays.
    c.pResult1->setText("marker");
    // Recomputing the results would overwrite line one. The marker put there survives only if the
    // click on the system already chosen sets off no update.
    ClickRadio(c.pFromEnglish);
    QVERIFY(c.pFromEnglish->isChecked());
    QCOMPARE(c.pFromUnit->currentText(), QStringLiteral("yard"));
    QCOMPARE(c.pResult1->text(), QStringLiteral("marker"));

    // From Metric: the list is refilled, its first unit selected, the results recomputed; both
    // sides metric, so the cross factor is not used.
    ClickRadio(c.pFromMetric);
    QVERIFY(c.pFromMetric->isChecked());
    QVERIFY(!c.pFromEnglish->isChecked());
    QCOMPARE(Items(c.pFromUnit), (QStringList{"centimeter", "meter"}));
    QCOMPARE(c.pFromUnit->currentText(), QStringLiteral("centimeter"));
    // The amount 2 outlives the change of system. The marker is gone too, which shows that the
    // results really were written anew.
    QCOMPARE(
        c.Results(),
        (QStringList{"2 centimeter = 2 centimeter", "1 centimeter = 1 centimeter", "1 centimeter = 1 centimeter"}));
    // Twice: nothing more.
    c.pResult1->setText("marker");
    ClickRadio(c.pFromMetric);
    QCOMPARE(c.pResult1->text(), QStringLiteral("marker"));
    QVERIFY(m_boxes.isEmpty());
}

void TestConversionsDlg::emptyOrZeroAmountEmptiesLineOne_data()
{
    QTest::addColumn<QString>("amount");
    // The null text makes TypeAmount() delete the amount with Backspace instead of typing.
    QTest::newRow("empty edit") << QString();
    QTest::newRow("zero") << QStringLiteral("0");
    QTest::newRow("zero with a fraction") << QStringLiteral("0.00");
}

void TestConversionsDlg::emptyOrZeroAmountEmptiesLineOne()
{
    QFETCH(QString, amount);
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    // Fills line one first. At the opening it is empty anyway, because the amount is 1, so without
    // this step the check below would prove nothing.
    TypeAmount(c.pAmount, "5");
    QCOMPARE(c.Results(),
             (QStringList{"5 inch = 12.7 centimeter", "1 inch = 2.54 centimeter", "1 centimeter = 0.3937007874 inch"}));
    TypeAmount(c.pAmount, amount);
    // Lines two and three don't depend on the amount and stay. An empty edit raises no box while
    // it is being edited; it is refused when the dialog is closed, as closeAndEscape() checks.
    QCOMPARE(c.Results(), (QStringList{"", "1 inch = 2.54 centimeter", "1 centimeter = 0.3937007874 inch"}));
    QVERIFY(m_boxes.isEmpty());
}

void TestConversionsDlg::amountOfOneAgainEmptiesLineOne()
{
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    SelectWithKeys(c.pFromUnit, "foot");
    SelectWithKeys(c.pToUnit, "meter");
    // A lone "-" is refused and left selected, so the digits typed next replace it.
    TypeAmount(c.pAmount, "-");
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(c.pAmount->selectedText(), QStringLiteral("-"));
    // Typed directly and not through TypeAmount(), which would select the text itself and so hide
    // whether the dialog had left the "-" selected.
    QTest::keyClicks(c.pAmount, "2.5");
    QCOMPARE(c.pAmount->text(), QStringLiteral("2.5"));
    QCOMPARE(c.pResult1->text(), QStringLiteral("2.5 foot = 0.762 meter"));
    // The sign typed in front of the digits makes a negative amount.
    QTest::keyClick(c.pAmount, Qt::Key_Home);
    // The text goes from "2.5" to "-2.5" in a single change and is a number before and after, so
    // no second box appears. Typing "-2.5" from the start would pass through the refused "-".
    QTest::keyClick(c.pAmount, Qt::Key_Minus);
    QCOMPARE(c.pAmount->text(), QStringLiteral("-2.5"));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(c.pResult1->text(), QStringLiteral("-2.5 foot = -0.762 meter"));
    TypeAmount(c.pAmount, "1");
    QCOMPARE(c.Results(), (QStringList{"", "1 foot = 0.3048 meter", "1 meter = 3.280839895 foot"}));
    // The amount is compared as a number and not as text: "1", "1." and "1.0", all passed through
    // here, leave line one empty.
    TypeAmount(c.pAmount, "1.0");
    QCOMPARE(c.pResult1->text(), QString());
}

void TestConversionsDlg::amountThatIsNoNumber_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("lone minus sign") << QStringLiteral("-");
    QTest::newRow("letter") << QStringLiteral("x");
    QTest::newRow("lone point") << QStringLiteral(".");
    // Refused although a plain "0" is accepted and merely empties line one.
    QTest::newRow("minus zero") << QStringLiteral("-0");
    // A comma is refused whatever the locale; decimalCommaLocale() covers the accepted point under
    // a German one.
    QTest::newRow("decimal comma") << QStringLiteral("2,5");
}

// Each change to a text that is no number shows the refusal; the results go on with the
// previous amount.
void TestConversionsDlg::amountThatIsNoNumber()
{
    QFETCH(QString, amount);
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    // Sets the previous amount that the results have to go on using after the refusal. It differs
    // from the opening's 1, so falling back to the default would be noticed.
    TypeAmount(c.pAmount, "3");
    QCOMPARE(c.pResult1->text(), QStringLiteral("3 inch = 7.62 centimeter"));
    SelectWithKeys(c.pToUnit, "meter");
    m_boxes.clear();

    // The text replaces the selection in one change, as a paste does.
    c.pAmount->setFocus();
    c.pAmount->selectAll();
    // Typing would spoil two of the rows: "2,5" would first be the valid amount 2 and change the
    // results, and "-0" would be refused twice, once as "-" and once whole.
    c.pAmount->insert(amount);
    QCOMPARE(c.pAmount->text(), amount);
    QCOMPARE(m_boxes.size(), 1);
    const MessageBoxRequest& box = m_boxes.front();
    QCOMPARE(box.strText, QStringLiteral("Please enter a number."));
    QCOMPARE(box.strCaption, kAppTitle);
    QCOMPARE(box.icon, MsgIcon::None);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.pOwner, &dlg);
    // The amount edit has the focus with its whole text selected.
    QCOMPARE(c.pAmount->selectedText(), amount);
    // Shown for the unit chosen last and the amount 3: 3 * 2.54 * 0.01 = 0.0762 meter. One meter
    // is 0.393700787402 / 0.01 inch.
    QCOMPARE(c.Results(),
             (QStringList{"3 inch = 7.62e-002 meter", "1 inch = 2.54e-002 meter", "1 meter = 39.37007874 inch"}));
}

void TestConversionsDlg::closeAndEscape()
{
    {
        // Close with an amount that is no number, or none at all: refused, the dialog stays.
        CConversionsDlg dlg(m_pDir->Folder(), nullptr);
        const Controls c(dlg);
        // A dialog that was never shown is not visible either, so the later checks that it has
        // closed mean something only after this.
        dlg.show();
        for (const QString& text : {QStringLiteral("abc"), QString()}) {
            c.pAmount->setText(text);
            // Setting "abc" already raised a box of its own. Clearing here leaves just the one
            // that Close causes.
            m_boxes.clear();
            QTest::mouseClick(c.pClose, Qt::LeftButton);
            QCOMPARE(m_boxes.size(), 1);
            QCOMPARE(m_boxes.front().strText, QStringLiteral("Please enter a number."));
            QVERIFY(dlg.isVisible());
        }
        // A number: Close ends the dialog.
        TypeAmount(c.pAmount, "12");
        m_boxes.clear();
        QTest::mouseClick(c.pClose, Qt::LeftButton);
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    {
        // Escape closes without reading the amount.
        CConversionsDlg dlg(m_pDir->Folder(), nullptr);
        const Controls c(dlg);
        dlg.show();
        // The same empty amount that Close refuses above doesn't keep Escape from closing the
        // dialog, and the result is Rejected instead of Accepted.
        c.pAmount->setText(QString());
        m_boxes.clear();
        // The key goes to the edit, which has no use for Escape and passes it on to the dialog.
        QTest::keyClick(c.pAmount, Qt::Key_Escape);
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
}

void TestConversionsDlg::measureListSortedUnitListsInFileOrder()
{
    // The measures stand in the order speed, Length, area, the reverse of the expected one. The
    // first unit's factor leads to the other system's first unit; each further factor counts from
    // the unit in the line before.
    WriteMeasures("speed\nBEGIN_ENGLISH\nmile per hour,1.609344\nknot,0.868976241900648\nEND_ENGLISH\n"
                  "BEGIN_METRIC\nkilometer per hour,0.621371192237334\nmeter per second,0.277777777777778\n"
                  "END_METRIC\n"
                  "Length\nBEGIN_ENGLISH\ninch,2.54\nfoot,0.0833333333333333\nEND_ENGLISH\n"
                  "BEGIN_METRIC\ncentimeter,0.393700787401575\nmeter,0.01\nEND_METRIC\n"
                  "area\nBEGIN_ENGLISH\nsquare yard,0.83612736\nacre,0.000206611570247934\nEND_ENGLISH\n"
                  "BEGIN_METRIC\nsquare meter,1.19599004630108\nhectare,0.0001\nEND_METRIC\n");
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    // The sort ignores case: by character codes the capital L would put "Length" ahead of "area".
    QCOMPARE(Items(c.pMeasure), (QStringList{"area", "Length", "speed"}));
    // The selected measure is the first of the sorted list, not of the file. The units aren't
    // sorted, otherwise "acre" would come before "square yard".
    QCOMPARE(Items(c.pFromUnit), (QStringList{"square yard", "acre"}));
    QCOMPARE(Items(c.pToUnit), (QStringList{"square meter", "hectare"}));
    QCOMPARE(c.pResult2->text(), QStringLiteral("1 square yard = 0.83612736 square meter"));

    SelectWithKeys(c.pMeasure, "speed");
    QCOMPARE(Items(c.pFromUnit), (QStringList{"mile per hour", "knot"}));
    QCOMPARE(Items(c.pToUnit), (QStringList{"kilometer per hour", "meter per second"}));
    QCOMPARE(c.pFromUnit->currentText(), QStringLiteral("mile per hour"));
    QCOMPARE(c.Results(),
             (QStringList{"", "1 mile per hour = 1.609344 kilometer per hour",
                          "1 kilometer per hour = 0.6213711922 mile per hour"}));
    SelectWithKeys(c.pFromUnit, "knot");
    // From knot the cross factor is divided by the knot's own: 1.609344 / 0.868976241900648 =
    // 1.852.
    QCOMPARE(c.pResult2->text(), QStringLiteral("1 knot = 1.852 kilometer per hour"));
}

void TestConversionsDlg::unusableFactorIsShownNotUsed()
{
    // The foot line has a zero factor and the meter line has none at all. Both units are still
    // listed, and the trouble shows once a conversion needs their line.
    WriteMeasures("Length\nBEGIN_ENGLISH\ninch,2.54\nfoot,0\nEND_ENGLISH\n"
                  "BEGIN_METRIC\ncentimeter,0.393700787401575\nmeter\nEND_METRIC\n");
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    // Inch to centimeter needs just the first line of the English section, so the bad lines
    // further on do no harm.
    QCOMPARE(c.pResult2->text(), QStringLiteral("1 inch = 2.54 centimeter"));
    SelectWithKeys(c.pFromUnit, "foot");
    QCOMPARE(c.Results(), (QStringList{"measures.dat: no usable factor in the line \"foot,0\"", "", ""}));
    // Going back to inch takes the foot line out of the calculation; the message that follows can
    // then come from the meter line alone.
    SelectWithKeys(c.pFromUnit, "inch");
    SelectWithKeys(c.pToUnit, "meter");
    QCOMPARE(c.Results(), (QStringList{"measures.dat: no usable factor in the line \"meter\"", "", ""}));
    QVERIFY(m_boxes.isEmpty());
}

void TestConversionsDlg::missingFile()
{
    QVERIFY(QFile::remove(MeasuresPath()));
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    // A single box, although the constructor also fills the unit lists and computes results, each
    // of which would need the file.
    QCOMPARE(m_boxes.size(), 1);
    const MessageBoxRequest& box = m_boxes.front();
    QCOMPARE(box.strText, QStringLiteral("The file, measures.dat, doesn't exist!"));
    QCOMPARE(box.strCaption, QStringLiteral("Warning"));
    QCOMPARE(box.icon, MsgIcon::None);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(c.pMeasure->count(), 0);
    QCOMPARE(c.pFromUnit->count(), 0);
    QCOMPARE(c.pToUnit->count(), 0);
    QCOMPARE(c.pAmount->text(), QStringLiteral("1."));
    QCOMPARE(c.Results(), (QStringList{"", "", ""}));

    // A file that appears later is not read: the radio buttons switch the system, the lists stay
    // empty and no result is shown.
    QVERIFY(QFile::copy(kExampleFile, MeasuresPath()));
    // Drops the box from the opening, so the check below covers the clicks and the typing.
    m_boxes.clear();
    ClickRadio(c.pFromMetric);
    ClickRadio(c.pToEnglish);
    QVERIFY(c.pFromMetric->isChecked());
    QVERIFY(c.pToEnglish->isChecked());
    QCOMPARE(c.pFromUnit->count(), 0);
    QCOMPARE(c.pToUnit->count(), 0);
    TypeAmount(c.pAmount, "5");
    QCOMPARE(c.Results(), (QStringList{"", "", ""}));
    QVERIFY(m_boxes.isEmpty());

    dlg.show();
    // The amount is "5", a number, so Close goes through even though the lists are empty.
    QTest::mouseClick(c.pClose, Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
}

void TestConversionsDlg::fileThatCantBeOpenedSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("folder") << "folder"
                            << "The file, measures.dat, can't be opened: not a regular file but a folder.";
    QTest::newRow("named pipe") << "pipe"
                                << "The file, measures.dat, can't be opened: not a regular file but a named pipe.";
    // The + binds tighter than <<, so the sentence, the system's text and the full stop make up
    // one column value. The reason is asked of the system here, because its wording differs
    // between platforms.
    QTest::newRow("symbolic link loop") << "loop"
                                        << "The file, measures.dat, can't be opened: " +
            QString::fromUtf8(std::strerror(ELOOP)) + ".";
}

// Only a missing file "doesn't exist": a file that is there but can't be read says why.
void TestConversionsDlg::fileThatCantBeOpenedSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    // The name has to be free: mkdir(), mkfifo() and symlink() fail when something of that name
    // exists.
    QVERIFY(QFile::remove(MeasuresPath()));
    if (kind == "folder")
        QVERIFY(QDir().mkdir(MeasuresPath()));
    else if (kind == "pipe")
        QCOMPARE(::mkfifo(MeasuresPath().toLocal8Bit().constData(), 0644), 0);
    else  // a link to itself: its target is read beside it
        QCOMPARE(::symlink("measures.dat", MeasuresPath().toLocal8Bit().constData()), 0);
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.front().strText, text);
    QCOMPARE(m_boxes.front().strCaption, QStringLiteral("Warning"));
    QCOMPARE(c.pMeasure->count(), 0);
}

void TestConversionsDlg::readFailureIsToldNotTakenForTheEnd_data()
{
    // A value of 0 stands for a read that ends early without a system error.
    QTest::addColumn<int>("nErrno");
    QTest::addColumn<QString>("when");  // "opening", or the action after which reads fail
    QTest::addColumn<QString>("at");    // the line at whose start reads fail ("" the first byte)
    QTest::newRow("EIO from the first byte, at the opening") << EIO << "opening"
                                                             << "";
    QTest::newRow("short read in the metric section, at the opening") << 0 << "opening"
                                                                      << "BEGIN_METRIC";
    QTest::newRow("EIO in the last line, at the opening") << EIO << "opening"
                                                          << "END_METRIC";
    QTest::newRow("EIO when the amount changes") << EIO << "amount"
                                                 << "";
    QTest::newRow("short read when the From system changes") << 0 << "system"
                                                             << "inch,2.54";
}

// A read of measures.dat that fails is told with the file and the reason, once: no list or result
// is left standing on a table read in part, and the file is not read again.
void TestConversionsDlg::readFailureIsToldNotTakenForTheEnd()
{
    QFETCH(int, nErrno);
    QFETCH(QString, when);
    QFETCH(QString, at);
    QFile example(kExampleFile);
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QByteArray content = example.readAll();
    // Searching with a line feed on both sides matches whole lines; adding 1 steps over the
    // leading one. For "inch,2.54" the lines before it take 10, 7 and 14 bytes, so the match is at
    // 30 and the line starts at byte 31.
    const qsizetype nAt = at.isEmpty() ? 0 : content.indexOf("\n" + at.toUtf8() + "\n") + 1;
    QVERIFY(nAt >= 0);
    // A read that ends early has no system text, so the message names the byte reached and the
    // size of the file instead.
    const QString reason = nErrno != 0 ? QString::fromUtf8(std::strerror(nErrno))
                                       : QStringLiteral("the read ended at byte %1 of %2").arg(nAt).arg(content.size());

    // Faults last as long as this object. A pointer lets them begin either before the dialog is
    // built or after it has opened well, and end before the test does.
    std::unique_ptr<ReadFaults> pFaults;
    if (when == "opening")
        pFaults = std::make_unique<ReadFaults>(kMeasuresFileName, nAt, nErrno);
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    // Here the opening has to succeed first, so that lists and results stand which the failure
    // must then clear. The next change reads the file again and meets the fault.
    if (!pFaults) {
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(c.pResult2->text(), QStringLiteral("1 inch = 2.54 centimeter"));
        pFaults = std::make_unique<ReadFaults>(kMeasuresFileName, nAt, nErrno);
        if (when == "amount")
            TypeAmount(c.pAmount, "5");
        else
            ClickRadio(c.pFromMetric);
    }
    // One box, although the lists and the results each depend on the file. The amount "5" is one
    // keystroke and so one change.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.front().strText, QStringLiteral("The file, measures.dat, can't be read: %1.").arg(reason));
    QCOMPARE(m_boxes.front().strCaption, QStringLiteral("Warning"));
    QCOMPARE(c.pMeasure->count(), 0);
    QCOMPARE(c.pFromUnit->count(), 0);
    QCOMPARE(c.pToUnit->count(), 0);
    QCOMPARE(c.Results(), (QStringList{"", "", ""}));

    // The file is no longer read: no read is tried, no second box, no result.
    pFaults.reset();
    // Used as a counter: it would fail any read of the file from its first byte, so a count of 0
    // after two keystrokes and a click shows that none was attempted.
    const ReadFaults counting(kMeasuresFileName, 0, EIO);
    TypeAmount(c.pAmount, "12");
    ClickRadio(c.pToEnglish);
    QCOMPARE(counting.Failed(), 0);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(c.Results(), (QStringList{"", "", ""}));
}

// A user whose locale writes a decimal comma still reads and types a point.
void TestConversionsDlg::decimalCommaLocale()
{
    const QLocale oldLocale;
    // Two settings can bring in a comma: Qt's default locale, and the C library's, which functions
    // like strtod() and printf() follow. The test switches both.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // setlocale() returns null and changes nothing when the locale isn't installed. The test then
    // still runs with Qt's half and says so at the end.
    const bool bCLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    TypeAmount(c.pAmount, "2.5");
    SelectWithKeys(c.pFromUnit, "foot");
    SelectWithKeys(c.pToUnit, "meter");
    QCOMPARE(c.Results(),
             (QStringList{"2.5 foot = 0.762 meter", "1 foot = 0.3048 meter", "1 meter = 3.280839895 foot"}));
    QVERIFY(m_boxes.isEmpty());
    // Both settings hold for the whole process, and the remaining tests run in it too.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(oldLocale);
    if (!bCLocale)
        QWARN("de_DE.UTF-8 is not installed: only Qt's locale was German");
}

// With QV_SCREENSHOT set to a file name, saves a picture of the dialog after 5 foot to meter.
void TestConversionsDlg::screenshot()
{
    const QByteArray path = qgetenv("QV_SCREENSHOT");
    if (path.isEmpty())
        QSKIP("QV_SCREENSHOT not set");
    // The shipped file comes in under another name and is then renamed. QFile's copy() and
    // rename() refuse to replace an existing file, hence the removal in between.
    QVERIFY(QFile::copy(QStringLiteral(QV_DATA "/measures.dat"), QString::fromStdString(m_pDir->File("shipped.dat"))));
    QFile::remove(MeasuresPath());
    QVERIFY(QFile::rename(QString::fromStdString(m_pDir->File("shipped.dat")), MeasuresPath()));
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    SelectWithKeys(c.pMeasure, "Length");
    TypeAmount(c.pAmount, "5");
    SelectWithKeys(c.pFromUnit, "foot");
    SelectWithKeys(c.pToUnit, "meter");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QString strPath = QString::fromLocal8Bit(path);
    QVERIFY(dlg.grab().save(strPath));

    // The longest names, with the From unit list dropped: "<name>-dropped.png".
    SelectWithKeys(c.pMeasure, "Fuel economy");
    c.pFromUnit->showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(c.pFromUnit->view()->window()));
    QString strDropped = strPath;
    // Inserted before the last dot: "shot.png" becomes "shot-dropped.png".
    strDropped.insert(strDropped.lastIndexOf(u'.'), QStringLiteral("-dropped"));
    // The dropped list is a window of its own and would be missing from a picture of the dialog
    // alone. Window 0 stands for the whole screen.
    QVERIFY(dlg.screen()->grabWindow(0).save(strDropped));
    c.pFromUnit->hidePopup();
}

// Every measure and unit of the shipped tables shows whole in its closed list, in both systems.
void TestConversionsDlg::namesOfTheShippedTablesShowWhole()
{
    QFile::remove(MeasuresPath());
    QVERIFY(QFile::copy(QStringLiteral(QV_DATA "/measures.dat"), MeasuresPath()));
    CConversionsDlg dlg(m_pDir->Folder(), nullptr);
    const Controls c(dlg);
    // The lists get their final widths when the dialog is laid out for showing, so measuring has
    // to wait until it is exposed.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Returns an empty text if all entries fit, otherwise the first that doesn't, with its width
    // and the room there is, for the failure message.
    auto check = [](QComboBox* pList) {
        QStyleOptionComboBox option;
        option.initFrom(pList);
        option.editable = false;
        // The part of the closed list that is left for text, without the frame and the arrow. A
        // name exactly as wide as this still fits.
        const QRect field =
            pList->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, pList);
        for (int i = 0; i < pList->count(); ++i) {
            const int nWidth = pList->fontMetrics().horizontalAdvance(pList->itemText(i));
            if (nWidth > field.width())
                return pList->itemText(i) + QStringLiteral(" needs %1 px of %2").arg(nWidth).arg(field.width());
        }
        return QString();
    };
    // The example file has a single measure, so this also shows that the shipped tables were
    // loaded and that the loops below have something to check.
    QVERIFY(c.pMeasure->count() > 5);
    const QString measure = check(c.pMeasure);
    QVERIFY2(measure.isEmpty(), qPrintable(measure));
    for (int m = 0; m < c.pMeasure->count(); ++m) {
        SelectWithKeys(c.pMeasure, c.pMeasure->itemText(m));
        // Clicking a system that is already chosen changes nothing, but the list then holds that
        // system's units anyway, so all four pairs of systems are covered for each measure.
        for (QRadioButton* pFrom : {c.pFromEnglish, c.pFromMetric}) {
            ClickRadio(pFrom);
            for (QRadioButton* pTo : {c.pToEnglish, c.pToMetric}) {
                ClickRadio(pTo);
                for (QComboBox* pList : {c.pFromUnit, c.pToUnit}) {
                    const QString unit = check(pList);
                    QVERIFY2(unit.isEmpty(), qPrintable(unit));
                }
            }
        }
    }
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestConversionsDlg)
#include "test_conversionsdlg.moc"

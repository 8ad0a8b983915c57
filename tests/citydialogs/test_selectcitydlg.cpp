/*
 * Drives the city selection dialog as a user would and checks what it shows and hands back. A test
 * writes a small city database into a working folder, builds a CSelectCityDlg on that folder,
 * sends mouse and key events, then compares the lists, the preview, the message boxes and the
 * public result fields. The order matters: the lists and the preview are filled while the dialog
 * is constructed, so the database, the clock, the default locale and the base clock have to be set
 * before that. Wall clock time comes from SetNow and timer ticks from FireTimer, so expected times
 * are exact and nothing waits for a real second.
 */
#include <cerrno>

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "citydialogs/selectcitydlg.h"
#include "platform/fonts.h"
#include "platform/simplecombo.h"
#include "resources/dlg_selectcity.h"
#include "tests/support/cityfixture.h"
#include "tests/support/firetimer.h"
#include "tests/support/readfaults.h"
#include "tests/support/testappservices.h"
#include "tests/support/testclocks.h"
#include "tests/support/testfolder.h"
#include "timemodel/clocklist.h"

using namespace fixture;

namespace {

// Copies the entries in list order, so a comparison with a QStringList checks sorting, duplicates
// and count in one step.
QStringList Entries(const CSimpleComboBox* pCombo)
{
    QStringList texts;
    for (int i = 0; i < pCombo->Count(); ++i)
        texts << pCombo->Text(i);
    return texts;
}

// With nothing highlighted CurSel() is negative and the answer is a null QString, which compares
// equal to the "" that data rows use for no match.
QString Selected(const CSimpleComboBox* pCombo)
{
    return pCombo->CurSel() < 0 ? QString() : pCombo->Text(pCombo->CurSel());
}

// Three countries, France spelled twice, Paris twice, a city in lower case.
std::vector<CityRecord> ThreeCountries()
{
    // Record order matters here. The French Paris precedes the American one, so a lookup by name
    // alone finds France, and the read failure test counts on the first three records being Paris,
    // Tokyo and Nice. Only the first record carries facts.
    return {
        City("Paris", "France", 1, 0, true, "Country code 33\r\nCity code 1"),
        City("Tokyo", "Japan", 9, 0, true),
        City("Nice", "FRANCE", 1, 0, true),
        City("Boston", "USA", 5, 0, false),
        City("Paris", "USA", 6, 0, false),
        City("lyon", "France", 1, 0, true),
    };
}

// Cities written the way their people write them, some with other names in their facts.
std::vector<CityRecord> CitiesWithMarks()
{
    // Several entries compete on purpose: Córdoba and Corfu both begin with "Cor" once marks are
    // dropped, and "Pe" begins both Perth and Peking, another name of Beijing. Adding a city can
    // change which entry is first for a typed prefix.
    return {
        City("São Paulo", "Brazil", 3, 0, false),
        City("Zürich", "Switzerland", 1, 0, true),
        City("Bogotá", "Colombia", 5, 0, false),
        City("Córdoba", "Argentina", 3, 0, false),
        City("Corfu", "Greece", 2, 0, true),
        City("Malmö", "Sweden", 1, 0, true),
        City("Łódź", "Poland", 1, 0, true),
        City("Straßburg", "Germany", 1, 0, true),
        City("Perth", "Australia", 8, 0, true),
        City("Mumbai", "India", 5, 30, true, "Telephone (country/city) : 91/22\r\nAlso known as: Bombay, Bambai"),
        City("Kolkata", "India", 5, 30, true, "Also known as: Calcutta"),
        City("Beijing", "China", 8, 0, true, "Telephone (country/city) : 86\r\nAlso known as: Peking, Peiping"),
        City("Ho Chi Minh City", "Vietnam", 7, 0, true, "Also known as: Saigon, Sài Gòn"),
        City("Kyiv", "Ukraine", 2, 0, true, "Also known as: Kiev"),
        City("Guangzhou", "China", 8, 0, true, "Also known as: Canton"),
    };
}

// Types text into the city edit as a user would and answers with the highlighted entry.
QString TypeCity(CSelectCityDlg& dlg, const QString& typed)
{
    // The dialog opens with the first city's name in the edit, so the text has to be selected for
    // the first key to replace it instead of adding to it.
    QLineEdit* pEdit = dlg.CityList()->Edit();
    pEdit->selectAll();
    // One key event per character, with its text: QTest types Latin-1 alone.
    for (const QChar c : typed) {
        // The key code carries no meaning; the line edit inserts the text of the event. sendEvent
        // delivers at once, so the highlight has followed a character before the next one is sent.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(pEdit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(pEdit, &release);
    }
    return Selected(dlg.CityList());
}

void ClickButton(QDialog& dlg, int nId)
{
    // The click is handled before this returns, so a caller can check result() or the recorded
    // boxes on its next line.
    QTest::mouseClick(Control<QPushButton>(&dlg, nId), Qt::LeftButton);
}

// Records who receives the F1 key.
class F1Spy : public QObject {
public:
    // Kept in order of arrival and with repeats, so a key passed on from one object to another
    // shows up as more than one entry.
    QList<QObject*> receivers;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // The type is tested first because the cast to QKeyEvent is valid only for key events, and
        // an application-wide filter sees events of other kinds too.
        if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_F1)
            receivers.push_back(pWatched);
        // Returning false lets the event go on to its receiver, so watching does not change how
        // the key is handled.
        return false;
    }
};

}  // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one and
// each data row. A slot ending in _data supplies the rows for the slot of the same name without
// that ending.
class TestSelectCityDlg : public QObject {
    Q_OBJECT

private slots:
    // QLocale() copies the current default, which is kept here because the sorting test replaces
    // it for the whole process.
    void initTestCase() { m_locale = QLocale(); }
    void init()
    {
        // A new folder for every run means no database exists until the test writes one. The
        // missing database test relies on that.
        m_pDir = std::make_unique<WorkDir>();
        // This date is a Tuesday. Expected preview texts are worked out from 10:15:30 unless a
        // test calls SetNow again.
        SetNow(1995, 3, 14, 10, 15, 30);
    }
    void cleanup()
    {
        // cleanup() also runs after a failed check, so a sorting row that fails cannot leave its
        // locale to later tests.
        QLocale::setDefault(m_locale);
        SetService(&CAppServices::now, {});
        // The dialogs are locals of the test functions and are gone by now, so the folder goes
        // last.
        m_pDir.reset();
    }

    void listsHoldEveryCountryOnceAndEveryCity()
    {
        WriteCities(ThreeCountries(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        // FRANCE differs from France in case alone and adds no entry of its own; the spelling met
        // first in the file is the one listed.
        QCOMPARE(Entries(dlg.CountryList()), (QStringList{" All countries", "France", "Japan", "USA"}));
        // lyon stands between Boston and Nice, so case plays no part in the order. Plain code
        // order would put it after Tokyo. Both Paris records are kept, since they are different
        // cities.
        QCOMPARE(Entries(dlg.CityList()), (QStringList{"Boston", "lyon", "Nice", "Paris", "Paris", "Tokyo"}));
        QCOMPARE(Selected(dlg.CountryList()), QString(" All countries"));
        QCOMPARE(Selected(dlg.CityList()), QString("Boston"));
        QCOMPARE(dlg.CityList()->EditText(), QString("Boston"));
        // The first city is previewed at once: Boston, 5 h west, with the base at UT.
        QCOMPARE(dlg.PreviewTexts(), (QStringList{"  05:15:30 AM  ", "    Tuesday    ", "  03/14/1995  "}));
        // The check box opens empty and the preview runs on its one-second timer.
        QVERIFY(!Control<QCheckBox>(&dlg, IdSelectCity::StartClock)->isChecked());
        // The dialog's controls may own timers too, so the check looks for one active timer of
        // 1000 ms and does not count them.
        const auto timers = dlg.findChildren<QTimer*>();
        QVERIFY(std::any_of(timers.begin(), timers.end(),
                            [](QTimer* t) { return t->isActive() && t->interval() == 1000; }));
    }

    void choosingACountryNarrowsTheCities()
    {
        // The country list reads All countries, France, Japan, USA, so the clicks below on items
        // 1, 3 and 0 choose France, the USA and everything.
        WriteCities(ThreeCountries(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // An item view takes its mouse events on the viewport, and visualItemRect() answers in
        // viewport coordinates. The dialog is shown first so that the rows are laid out.
        QListWidget* pCountries = dlg.CountryList()->List();
        // "France" is the spelling of the first record; Nice (FRANCE) is not one of its cities.
        QTest::mouseClick(pCountries->viewport(), Qt::LeftButton, {},
                          pCountries->visualItemRect(pCountries->item(1)).center());
        QCOMPARE(Selected(dlg.CountryList()), QString("France"));
        // The filter compares the spelling exactly. Nice, filed under FRANCE, is missing here and
        // appears only under All countries.
        QCOMPARE(Entries(dlg.CityList()), (QStringList{"lyon", "Paris"}));
        QCOMPARE(Selected(dlg.CityList()), QString("lyon"));
        QCOMPARE(dlg.CityList()->EditText(), QString("lyon"));

        QTest::mouseClick(pCountries->viewport(), Qt::LeftButton, {},
                          pCountries->visualItemRect(pCountries->item(3)).center());
        QCOMPARE(Entries(dlg.CityList()), (QStringList{"Boston", "Paris"}));
        // Paris of the USA previews the first Paris of the file: the French one, 1 h east.
        dlg.CityList()->SetCurSel(1);
        // 10:15:30 at UT plus 1 h gives 11:15:30. The American record, 6 h west, would have given
        // 04:15:30.
        QCOMPARE(dlg.PreviewTexts().at(0), QString("  11:15:30 AM  "));

        QTest::mouseClick(pCountries->viewport(), Qt::LeftButton, {},
                          pCountries->visualItemRect(pCountries->item(0)).center());
        // Going back to All countries restores all six entries, Nice included, and highlights the
        // first one again.
        QCOMPARE(dlg.CityList()->Count(), 6);
        QCOMPARE(Selected(dlg.CityList()), QString("Boston"));
    }

    void typingHighlightsTheFirstEntryThatBeginsWithTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("a prefix") << "pa"
                                  << "Paris";
        QTest::newRow("case does not matter") << "TOK"
                                              << "Tokyo";
        QTest::newRow("lower-case entry") << "Ly"
                                          << "lyon";
        QTest::newRow("the whole name") << "Nice"
                                        << "Nice";
        // The P alone highlights Paris; the x then has to take the highlight away again.
        QTest::newRow("no entry begins so") << "Px"
                                            << "";
        // Boston stays highlighted up to its last letter and is dropped at the i that follows,
        // because the entry must begin with the typed text and not the other way round.
        QTest::newRow("longer than any entry") << "Bostonian"
                                               << "";
    }
    void typingHighlightsTheFirstEntryThatBeginsWithTheText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, highlighted);
        WriteCities(ThreeCountries(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QLineEdit* pEdit = dlg.CityList()->Edit();
        pEdit->selectAll();
        QTest::keyClicks(pEdit, typed);
        // The edit holds just what was typed: a match moves the highlight but does not complete
        // the text.
        QCOMPARE(pEdit->text(), typed);
        QCOMPARE(Selected(dlg.CityList()), highlighted);
        // Two entries read Paris, at rows 3 and 4, so equal texts do not prove that the first one
        // was taken. The row numbers do.
        if (!highlighted.isEmpty())
            QCOMPARE(dlg.CityList()->CurSel(), dlg.CityList()->FindString(highlighted));
    }

    void typingFindsCitiesAsPeopleTypeThem_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("without the tilde") << "Sao"
                                           << "São Paulo";
        QTest::newRow("without the umlaut, in capitals") << "ZURICH"
                                                         << "Zürich";
        QTest::newRow("without the acute") << "Bogota"
                                           << "Bogotá";
        // Córdoba also begins with "Cor" once its accent is dropped, but Corfu matches letter for
        // letter and is preferred.
        QTest::newRow("the exact beginning wins over an earlier folded one") << "Cor"
                                                                             << "Corfu";
        // The fourth letter rules out Corfu, so no exact match is left and the folded comparison
        // finds Córdoba.
        QTest::newRow("folded when nothing begins exactly") << "Cord"
                                                            << "Córdoba";
        QTest::newRow("ö as o") << "malmo"
                                << "Malmö";
        // Unicode does not split Ł into L and a mark as it does ó and ź, so dropping combining
        // marks is not enough; ł needs a mapping of its own.
        QTest::newRow("ł and the marks of ó and ź") << "Lodz"
                                                    << "Łódź";
        // One stored letter answers to two typed ones: the six letters of "Strass" match the five
        // of "Straß". Comparing prefixes of equal length would fail here.
        QTest::newRow("ß as ss") << "Strass"
                                 << "Straßburg";
        QTest::newRow("typed with its marks") << "Łódź"
                                              << "Łódź";
        // Bombay occurs only in the facts of Mumbai, after "Also known as:". The row expects the
        // entry's own name to be highlighted, not the name that matched.
        QTest::newRow("a former name") << "Bombay"
                                       << "Mumbai";
        QTest::newRow("the second other name, in lower case") << "bambai"
                                                              << "Mumbai";
        QTest::newRow("Calcutta") << "Calcutta"
                                  << "Kolkata";
        QTest::newRow("Peking") << "Peking"
                                << "Beijing";
        QTest::newRow("Saigon") << "Saigon"
                                << "Ho Chi Minh City";
        QTest::newRow("an other name typed without its marks") << "Sai Gon"
                                                               << "Ho Chi Minh City";
        QTest::newRow("Kiev") << "Kiev"
                              << "Kyiv";
        QTest::newRow("Canton") << "Canton"
                                << "Guangzhou";
        // Beijing is also known as Peking and Peiping and stands earlier in the alphabet, yet
        // Perth wins because names of the cities themselves are tried before other names.
        QTest::newRow("a city's own name before another's other name") << "Pe"
                                                                       << "Perth";
        // The first six letters match an other name of Mumbai and the seventh ends the match, so
        // other names obey the same prefix rule as city names.
        QTest::newRow("nothing begins so") << "Bombayx"
                                           << "";
    }
    void typingFindsCitiesAsPeopleTypeThem()
    {
        QFETCH(QString, typed);
        QFETCH(QString, highlighted);
        WriteCities(CitiesWithMarks(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QCOMPARE(TypeCity(dlg, typed), highlighted);
        // The edit keeps what was typed; OK hands back the entry, as the list spells it.
        QCOMPARE(dlg.CityList()->EditText(), typed);
        // Has to exist before the click, as it takes the message box that OK raises when no city
        // is highlighted.
        BoxRecorder boxes;
        ClickButton(dlg, CtlId::Ok);
        // For the row without a match this expects an empty string: OK must not pass on a text
        // that is no entry.
        QCOMPARE(dlg.m_strCity, highlighted);
        // One box is the reminder of a refused OK; none means the dialog accepted the highlighted
        // city.
        QCOMPARE(boxes.Count(), highlighted.isEmpty() ? 1 : 0);
    }

    void typingFindsTheShippedCities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("Sao Paulo") << "Sao Paulo"
                                   << "São Paulo";
        QTest::newRow("Zurich") << "Zurich"
                                << "Zürich";
        QTest::newRow("Bogota") << "Bogota"
                                << "Bogotá";
        QTest::newRow("Cordoba") << "Cordoba"
                                 << "Córdoba";
        QTest::newRow("Malmo") << "Malmo"
                               << "Malmö";
        QTest::newRow("Lodz") << "Lodz"
                              << "Łódź";
        QTest::newRow("Bombay") << "Bombay"
                                << "Mumbai";
        QTest::newRow("Calcutta") << "Calcutta"
                                  << "Kolkata";
        QTest::newRow("Peking") << "Peking"
                                << "Beijing";
        QTest::newRow("Saigon") << "Saigon"
                                << "Ho Chi Minh City";
        QTest::newRow("Kiev") << "Kiev"
                              << "Kyiv";
        QTest::newRow("Canton") << "Canton"
                                << "Guangzhou";
        // A larger list changes the answer: "Sao" gives São Paulo among the cities of
        // CitiesWithMarks, but here another São comes before it.
        QTest::newRow("the first of many folded: São Bernardo do Campo before São Paulo") << "Sao"
                                                                                          << "São Bernardo do Campo";
        // Huế folds to hue and sorts ahead of Huelva, but Huelva begins with the typed letters as
        // they stand.
        QTest::newRow("the exact beginning wins over the earlier Huế") << "Hue"
                                                                       << "Huelva";
        QTest::newRow("Huế typed with its marks") << "Huế"
                                                  << "Huế";
        // Dropping the ring from Å gives Arhus, which does not begin with Aarhus, so this row
        // needs more than the removal of marks.
        QTest::newRow("Aarhus, spelled with Aa") << "Aarhus"
                                                 << "Århus";
        QTest::newRow("nothing begins so") << "Qqqq"
                                           << "";
    }
    void typingFindsTheShippedCities()
    {
        QFETCH(QString, typed);
        QFETCH(QString, highlighted);
        // QFile::copy does not overwrite, so it needs the empty folder from init(). The result is
        // checked because without the file the lists would be empty and the "nothing begins so"
        // row would pass without testing anything.
        QVERIFY(QFile::copy(QStringLiteral(QV_DATA "/cityinfo.dat"), QString::fromStdString(CityPath())));
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QCOMPARE(TypeCity(dlg, typed), highlighted);
    }

    // Both names of a row must occur in the list of cities built by the test below, or the row
    // fails before any order is compared.
    void listsSortAsTheLocaleReads_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("later");
        QTest::newRow("English: Å beside A") << "en_US"
                                             << "Århus"
                                             << "Berlin";
        QTest::newRow("English: Ö beside O") << "en_US"
                                             << "Örebro"
                                             << "Oslo";
        QTest::newRow("English: Ō beside O") << "en_US"
                                             << "Ōsaka"
                                             << "Oslo";
        QTest::newRow("English: İ beside I") << "en_US"
                                             << "İzmir"
                                             << "Jakarta";
        QTest::newRow("English: Ł before M") << "en_US"
                                             << "Łódź"
                                             << "Madrid";
        QTest::newRow("English: case ignored") << "en_US"
                                               << "aachen"
                                               << "Berlin";
        QTest::newRow("English: Åland among the countries") << "en_US"
                                                            << "Åland"
                                                            << "Albania";
        QTest::newRow("Swedish: Å after Z") << "sv_SE"
                                            << "Zagreb"
                                            << "Århus";
        QTest::newRow("Swedish: Ö after Z") << "sv_SE"
                                            << "Zagreb"
                                            << "Örebro";
        QTest::newRow("Swedish: case ignored") << "sv_SE"
                                               << "aachen"
                                               << "Berlin";
        // The same record that sorts beside A in English goes behind Zambia in Swedish, where Å is
        // a letter of its own after Z.
        QTest::newRow("Swedish: Åland among the countries") << "sv_SE"
                                                            << "Zambia"
                                                            << "Åland";
    }
    void listsSortAsTheLocaleReads()
    {
        QFETCH(QString, locale);
        QFETCH(QString, earlier);
        QFETCH(QString, later);
        // Comes before the dialog, whose constructor sorts the lists. cleanup() puts the saved
        // locale back.
        QLocale::setDefault(QLocale(locale));
        std::vector<CityRecord> cities;
        for (const char* pName :
             {"Zagreb", "Århus", "Berlin", "Oslo", "Örebro", "Ōsaka", "İzmir", "Jakarta", "Łódź", "Madrid", "aachen"})
            cities.push_back(City(pName, "Country", 1, 0, true));
        // These names serve as city and country at once, so a country row is checked in both
        // lists. The cities above share the single country "Country".
        for (const char* pCountry : {"Zambia", "Åland", "Albania"})
            cities.push_back(City(pCountry, pCountry, 1, 0, true));
        WriteCities(cities, CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        const QStringList cityList = Entries(dlg.CityList());
        // indexOf() gives -1 for a name that is absent, and -1 is less than any row, so without
        // this check a missing earlier name would pass as correctly sorted.
        QVERIFY(cityList.contains(earlier) && cityList.contains(later));
        QVERIFY2(cityList.indexOf(earlier) < cityList.indexOf(later), qPrintable(cityList.join(u'|')));
        const QStringList countries = Entries(dlg.CountryList());
        // The entry for all countries stays on top whatever the locale does with the rest.
        QCOMPARE(countries.first(), QString(" All countries"));
        // City rows such as Århus and Berlin have no entry in the country list and are skipped
        // here.
        if (countries.contains(earlier))
            QVERIFY2(countries.indexOf(earlier) < countries.indexOf(later), qPrintable(countries.join(u'|')));
    }

    void arrowKeysMoveTheHighlightAndThePreviewFollows()
    {
        WriteCities(ThreeCountries(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QLineEdit* pEdit = dlg.CityList()->Edit();
        pEdit->setFocus();
        // The first city, Boston, is highlighted when the dialog opens, so one step down reaches
        // lyon.
        QTest::keyClick(pEdit, Qt::Key_Down);
        QCOMPARE(Selected(dlg.CityList()), QString("lyon"));
        QCOMPARE(pEdit->text(), QString("lyon"));
        // lyon is 1 h east: 10:15:30 becomes 11:15:30 without a timer tick, so the preview follows
        // the highlight at once.
        QCOMPARE(dlg.PreviewTexts().at(0), QString("  11:15:30 AM  "));
        QTest::keyClick(pEdit, Qt::Key_Up);
        // The first Up returns to Boston; this second one finds the top of the list and must stay
        // there, neither wrapping round nor clearing the highlight.
        QTest::keyClick(pEdit, Qt::Key_Up);
        QCOMPARE(Selected(dlg.CityList()), QString("Boston"));
        QCOMPARE(dlg.PreviewTexts().at(0), QString("  05:15:30 AM  "));
        // Return in the edit is the default button, OK.
        QTest::keyClick(pEdit, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_strCity, QString("Boston"));
        // The user chose no country. It is taken from the record of the highlighted city.
        QCOMPARE(dlg.m_strCountry, QString("USA"));
    }

    void typingACountrySwitchesTheCityList()
    {
        WriteCities(ThreeCountries(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QLineEdit* pEdit = dlg.CountryList()->Edit();
        pEdit->selectAll();
        // A matching prefix is enough: "ja" highlights Japan, and the city list is narrowed as if
        // Japan had been clicked.
        QTest::keyClicks(pEdit, "ja");
        QCOMPARE(Entries(dlg.CityList()), QStringList{"Tokyo"});
        // A text that no country begins with leaves the city list as it is.
        QTest::keyClicks(pEdit, "x");
        // The text is now "jax", which matches nothing. The highlight goes, but the cities of the
        // last country that matched remain.
        QCOMPARE(dlg.CountryList()->CurSel(), -1);
        QCOMPARE(Entries(dlg.CityList()), QStringList{"Tokyo"});
    }

    void countryEditTakesNoMoreTextThanItShows()
    {
        // A country name that fills more than the width of its edit.
        const QString longCountry = QString(35, u'W');
        // The byte array made by toLatin1() lives until the end of this whole statement, so the
        // pointer from constData() stays valid while the record is built and written.
        WriteCities(
            {City("Boston", "USA", 5, 0, false), City("Far Away", longCountry.toLatin1().constData(), 1, 0, true)},
            CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QLineEdit* pCountry = dlg.CountryList()->Edit();
        QLineEdit* pCity = dlg.CityList()->Edit();
        const QFontMetrics fm(pCountry->font());
        // Makes sure that the test has something to show: if the whole name fitted, no key would
        // ever be refused.
        QVERIFY(fm.horizontalAdvance(longCountry) > pCountry->width());

        // The country edit does not scroll: typing stops where the field is full.
        pCountry->selectAll();
        // Sends all 35 letters; those that no longer fit are dropped, which leaves the beginning
        // of the name in the edit.
        QTest::keyClicks(pCountry, longCountry);
        const QString typed = pCountry->text();
        QVERIFY(!typed.isEmpty());
        QVERIFY(typed.size() < longCountry.size());
        QVERIFY(longCountry.startsWith(typed));
        QVERIFY(fm.horizontalAdvance(typed) < pCountry->width());
        // The lower bound catches a limit that sets in too early. The text must fill more than two
        // thirds of the edit, yet stay narrower than it.
        QVERIFY(fm.horizontalAdvance(typed) > pCountry->width() * 2 / 3);
        // What was typed still highlights the country; deleting makes room again.
        QCOMPARE(Selected(dlg.CountryList()), longCountry);
        // Backspace frees the room of one W. Two are typed and one is taken, so the text ends as
        // it was before.
        QTest::keyClick(pCountry, Qt::Key_Backspace);
        QTest::keyClicks(pCountry, "WW");
        QCOMPARE(pCountry->text(), typed);

        // Choosing the entry shows its whole name, as the list gives it.
        dlg.CountryList()->SetCurSel(0);
        // Typing had already highlighted this entry. Going to entry 0 first makes this a change of
        // selection, which has to write the name into the edit.
        dlg.CountryList()->SetCurSel(dlg.CountryList()->FindStringExact(longCountry));
        // The width limit applies to typed keys only; a chosen entry is written in full even
        // though it is wider than the edit.
        QCOMPARE(pCountry->text(), longCountry);

        // The city edit scrolls and takes all of it.
        pCity->selectAll();
        QTest::keyClicks(pCity, longCountry);
        QCOMPARE(pCity->text(), longCountry);
    }

    void okWithoutASelectedCityReminds()
    {
        WriteCities(ThreeCountries(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        BoxRecorder boxes;
        QLineEdit* pEdit = dlg.CityList()->Edit();
        pEdit->selectAll();
        // ThreeCountries has no Zurich, so the highlight on Boston is gone by the time OK is
        // clicked.
        QTest::keyClicks(pEdit, "Zurich");
        ClickButton(dlg, CtlId::Ok);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QString("You have to select a city from the city list."));
        QCOMPARE(boxes.Last().strCaption, QString("Reminder"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QVERIFY(dlg.isVisible());
        // Zero is also the value of QDialog::Rejected, so this line alone cannot tell an open
        // dialog from a cancelled one. The visibility check before it does.
        QCOMPARE(dlg.result(), 0);
        QVERIFY(dlg.m_strCity.isEmpty());
    }

    // Returned offsets count west as positive: 5 h west is 5, 1 h east is -1. The records hold the
    // size and an east flag instead, so the sign is formed on the way out.
    void okReturnsTheCityItsCountryAndItsOffsetNow_data()
    {
        QTest::addColumn<QString>("city");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("country");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("minutes");
        // The record says 5 h west; summer time on 1 July moves the clock 1 h ahead, which leaves
        // 4.
        QTest::newRow("5 h west in summer time") << "New York" << true << "USA" << 4 << 0;
        // Hours and minutes both carry the sign: 5 h 30 min east comes back as -5 and -30, not as
        // -5 and 30.
        QTest::newRow("5 h 30 min east, no summer time") << "Delhi" << false << "India" << -5 << -30;
        // The chosen row belongs to the Paris of the USA, 6 h west, but the lookup goes by name
        // and stops at the first record, France.
        QTest::newRow("the second Paris gives the first record") << "Paris" << true << "France" << -1 << 0;
    }
    void okReturnsTheCityItsCountryAndItsOffsetNow()
    {
        QFETCH(QString, city);
        QFETCH(bool, tick);
        QFETCH(QString, country);
        QFETCH(int, hours);
        QFETCH(int, minutes);
        // Replaces the March date set by init(), so that the summer time of New York is in force.
        SetNow(1995, 7, 1, 12, 0, 0);
        WriteCities({City("Paris", "France", 1, 0, true), WithSummerTime(City("New York", "USA", 5, 0, false)),
                     City("Delhi", "India", 5, 30, true), City("Paris", "USA", 6, 0, false)},
                    CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // The last entry of that name: for Paris, the second of the two.
        int nRow = -1;
        // There is no break: later matches overwrite earlier ones, and the last row of that name
        // remains.
        for (int i = 0; i < dlg.CityList()->Count(); ++i)
            if (dlg.CityList()->Text(i) == city)
                nRow = i;
        dlg.CityList()->SetCurSel(nRow);
        if (tick)
            QTest::mouseClick(Control<QCheckBox>(&dlg, IdSelectCity::StartClock), Qt::LeftButton);
        ClickButton(dlg, CtlId::Ok);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_strCity, city);
        QCOMPARE(dlg.m_strCountry, country);
        // QCOMPARE wants both sides to be of one type, hence the casts of the result fields to
        // int.
        QCOMPARE(int(dlg.m_nHours), hours);
        QCOMPARE(int(dlg.m_nMinutes), minutes);
        QCOMPARE(dlg.m_bStartClock, tick);
    }

    void aNameThatIsNotUtf8IsShownReplacedAndPickedByItsBytes()
    {
        // An 8-bit database: Zurich and its country in Latin-1.
        WriteCities({City("Z\xfcrich", "Schweiz \xe4", 1, 0, true), City("Bern", "Schweiz", 1, 0, true)}, CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // The byte FC cannot occur in UTF-8, so decoding puts the replacement character U+FFFD in
        // its place and leaves the letters around it alone.
        const QString shown = QStringLiteral("Z\uFFFDrich");
        int nRow = -1;
        for (int i = 0; i < dlg.CityList()->Count(); ++i)
            if (dlg.CityList()->Text(i) == shown)
                nRow = i;
        // Stops the test if the entry is missing; going on with -1 would clear the selection and
        // make the later checks fail for another reason.
        QVERIFY2(nRow >= 0, "the name is listed with a visible replacement");
        dlg.CityList()->SetCurSel(nRow);
        // A preview proves that the record was found, although the text on screen is no longer the
        // name as the file spells it.
        QVERIFY(!dlg.PreviewTexts().isEmpty());
        QTest::mouseClick(Control<QCheckBox>(&dlg, IdSelectCity::StartClock), Qt::LeftButton);
        ClickButton(dlg, CtlId::Ok);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_strCity, shown);
        // m_strCity holds the name for display, the byte fields hold it as stored. Only the bytes
        // can find the record again, since the replacement character does not say which byte it
        // stands for. The escape \xfc ends at the r, which is no hexadecimal digit.
        QCOMPARE(dlg.m_strCityBytes, std::string("Z\xfcrich"));
        QCOMPARE(dlg.m_strCountryBytes, std::string("Schweiz \xe4"));
        QCOMPARE(int(dlg.m_nHours), -1);
    }

    void cancelReturnsNothing()
    {
        WriteCities(ThreeCountries(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // The box is ticked before cancelling; left empty, the last check would hold whatever
        // Cancel did.
        QTest::mouseClick(Control<QCheckBox>(&dlg, IdSelectCity::StartClock), Qt::LeftButton);
        ClickButton(dlg, CtlId::Cancel);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(dlg.m_strCity.isEmpty());
        QVERIFY(!dlg.m_bStartClock);
    }

    void previewShowsTheCityTimeFromTheBaseOffset()
    {
        // Base 5 h west, wall clock 10:15:30 on Tuesday 03/14/1995, a city 1 h east.
        WriteCities({City("Berlin", "Germany", 1, 0, true)}, CityPath());
        ClockList clocks;
        // The argument counts west as positive, so the base is 5 h west and 10:15:30 there is
        // 15:15:30 UT.
        AddBaseClock(clocks, 5);
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        // 15:15:30 UT plus 1 h is 16:15:30, shown as 04:15:30 PM. The date stays the same.
        QCOMPARE(dlg.PreviewTexts(), (QStringList{"  04:15:30 PM  ", "    Tuesday    ", "  03/14/1995  "}));
        auto* pBox = Control<QGroupBox>(&dlg, IdSelectCity::Preview);
        QCOMPARE(pBox->accessibleName(), QString("Local time of Berlin"));
        // The description gives the three painted texts without their padding spaces, joined by
        // commas, for assistive software.
        QCOMPARE(pBox->accessibleDescription(), QString("04:15:30 PM, Tuesday, 03/14/1995"));

        // The next tick follows the wall clock and the base offset as they are then.
        SetNow(1995, 3, 14, 23, 59, 59);
        // The dialog is already open, so a base offset copied in its constructor would be out of
        // date at the next tick.
        SetBaseOffset(clocks, 0);
        QVERIFY(FireTimer(&dlg, 1000));
        // With the base at UT, 23:59:59 plus 1 h is 00:59:59 of the next day: the hour 0 is shown
        // as 12 AM, and weekday and date move on together.
        QCOMPARE(dlg.PreviewTexts(), (QStringList{"  12:59:59 AM  ", "    Wednesday    ", "  03/15/1995  "}));
        QCOMPARE(pBox->accessibleDescription(), QString("12:59:59 AM, Wednesday, 03/15/1995"));
    }

    void previewPaintsItsTextsInTheirBands()
    {
        WriteCities({City("Berlin", "Germany", 1, 0, true)}, CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Renders the group box alone, so the rows and columns below count from its own top left
        // corner, in image pixels.
        const QImage image = Control<QGroupBox>(&dlg, IdSelectCity::Preview)->grab().toImage();
        // Each band holds grey text background and dark red text; between the bands nothing.
        // Text pixels are dark red, or blends of it with the grey (antialiasing): red well above
        // green and blue.
        const auto isText = [](QRgb rgb) { return qRed(rgb) - qGreen(rgb) > 40 && qGreen(rgb) == qBlue(rgb); };
        // Looks at rows from nTop up to but not including nBottom, over the full width, and stops
        // at the first pixel that passes the test.
        const auto bandHas = [&](int nTop, int nBottom, const auto& test) {
            for (int y = nTop; y < nBottom; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (test(image.pixel(x, y)))
                        return true;
            return false;
        };
        // The grey must match exactly. It gives a red minus green of 0 and so never counts as
        // text, while a blend such as (160, 96, 96) gives 64, above the limit of 40.
        const auto isGrey = [](QRgb rgb) { return rgb == qRgb(192, 192, 192); };
        // One band for each preview text, top to bottom: time, weekday, date.
        for (const auto& [nTop, nBottom] : {std::pair{20, 35}, {42, 60}, {65, 85}}) {
            QVERIFY(bandHas(nTop, nBottom, isText));
            QVERIFY(bandHas(nTop, nBottom, isGrey));
        }
        // Only rows clear of the band edges are searched: 36 to 40 here and 61 to 63 below. Rows
        // 35, 41, 60 and 64 are left unchecked.
        QVERIFY(!bandHas(36, 41, isText));
        QVERIFY(!bandHas(61, 64, isText));
    }

    void previewKeepsItsTextsWhenTheCityLeavesTheFile()
    {
        WriteCities({City("Berlin", "Germany", 1, 0, true)}, CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        const QStringList before = dlg.PreviewTexts();
        WriteCities({City("Oslo", "Norway", 1, 0, true)}, CityPath());
        // The clock moves on so that equal texts mean something: a preview that switched to Oslo,
        // also 1 h east, would read 12:00:00 and not 11:15:30.
        SetNow(1995, 3, 14, 11, 0, 0);
        QVERIFY(FireTimer(&dlg, 1000));
        QCOMPARE(dlg.PreviewTexts(), before);
    }

    void okWhenTheCityHasLeftTheFileAsksForAnotherCity()
    {
        WriteCities({City("Berlin", "Germany", 1, 0, true), City("Oslo", "Norway", 1, 0, true)}, CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // The dialog still lists and highlights Berlin at this point, so OK meets a selection that
        // the file no longer backs.
        WriteCities({City("Oslo", "Norway", 1, 0, true)}, CityPath());
        BoxRecorder boxes;
        ClickButton(dlg, CtlId::Ok);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QString("Berlin is no longer in the city list.\nPlease select another city."));
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.m_strCity.isEmpty());
        // The lists show the file as it is now.
        QCOMPARE(Entries(dlg.CityList()), QStringList{"Oslo"});
        // No city is picked in between: reloading the lists has highlighted Oslo, and a second OK
        // accepts it.
        ClickButton(dlg, CtlId::Ok);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_strCity, QString("Oslo"));
    }

    void missingDatabaseGivesEmptyListsAndTheReminder()
    {
        ClockList clocks;
        BoxRecorder boxes;
        // WriteCities is not called, so the folder holds no database when the dialog reads it.
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QCOMPARE(Entries(dlg.CountryList()), QStringList{" All countries"});
        QCOMPARE(dlg.CityList()->Count(), 0);
        QVERIFY(dlg.PreviewTexts().isEmpty());
        // A missing file opens the dialog silently with empty lists, unlike a read that fails
        // midway. The user hears of it only on pressing OK.
        QCOMPARE(boxes.Count(), 0);
        ClickButton(dlg, CtlId::Ok);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QString("You have to select a city from the city list."));
        QVERIFY(dlg.isVisible());
    }

    void aFileCutShortByAFailedReadIsTold_data()
    {
        QTest::addColumn<int>("error");  // 0: a short read
        // The two rows tell apart a read that reports an error and one that just returns fewer
        // bytes than the file should give. Both must lead to a message.
        QTest::newRow("input/output error") << EIO;
        QTest::newRow("short read") << 0;
    }
    void aFileCutShortByAFailedReadIsTold()
    {
        QFETCH(int, error);
        WriteCities(ThreeCountries(), CityPath());
        // Three whole records lie before the failure: Paris, Tokyo and Nice. The object comes
        // before the dialog because the file is read during construction, and it stays in force to
        // the end of the test.
        const ReadFaults faults(kCityFileName, 3 * static_cast<std::int64_t>(sizeof(CityRecord)), error);
        ClockList clocks;
        // Declared ahead of the dialog so that a box raised while the file is being read is
        // recorded as well.
        BoxRecorder boxes;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")), qPrintable(boxes.Last().strText));
        QCOMPARE(boxes.Last().icon, MsgIcon::Stop);
        // The lists hold the cities read before the failure.
        QCOMPARE(dlg.CityList()->Count(), 3);
    }

    void factsShowTheSelectedCityOrRemind()
    {
        WriteCities(ThreeCountries(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        BoxRecorder boxes;
        // Two entries read Paris. The facts shown are those of France, the first record of that
        // name and the only one with facts.
        dlg.CityList()->SetCurSel(dlg.CityList()->FindStringExact("Paris"));
        ClickButton(dlg, IdSelectCity::Facts);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strCaption, QString("Facts about Paris, France"));
        // The record separates its lines with a carriage return and a line feed; the box gets the
        // line feed alone.
        QCOMPARE(boxes.Last().strText, QString("Country code 33\nCity code 1"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Information);
        QVERIFY(boxes.Last().pOwner == nullptr);

        dlg.CityList()->SetCurSel(dlg.CityList()->FindStringExact("Tokyo"));
        ClickButton(dlg, IdSelectCity::Facts);
        QCOMPARE(boxes.Last().strCaption, QString("Facts about Tokyo, Japan"));
        // Tokyo has no facts. The box still names city and country in its caption, but warns
        // instead of informing.
        QCOMPARE(boxes.Last().strText, QString("No information is available!"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);

        // -1 clears the highlight, and Facts then gives the same reminder as OK.
        dlg.CityList()->SetCurSel(-1);
        ClickButton(dlg, IdSelectCity::Facts);
        QCOMPARE(boxes.Last().strText, QString("You have to select a city from the city list."));
        QVERIFY(dlg.isVisible());
    }

    void helpButtonAsksForTheHelpOfThisDialog()
    {
        WriteCities(ThreeCountries(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        dlg.show();
        // Unconnected, the button is the F1 key on the dialog, which the application answers.
        F1Spy spy;
        // A filter on the application sees an event before the object it is meant for, whichever
        // widget the button sends the key to.
        qApp->installEventFilter(&spy);
        ClickButton(dlg, CtlId::Help);
        // Removed before the comparison, so the list holds only what the click set off.
        qApp->removeEventFilter(&spy);
        // Exactly one entry is expected: the key goes to the dialog itself, once, and not to the
        // button or the focused edit.
        QCOMPARE(spy.receivers, QList<QObject*>{&dlg});
        QVERIFY(dlg.isVisible());
    }

    void controlsStandWhereTheTemplatePutsThem()
    {
        WriteCities(ThreeCountries(), CityPath());
        ClockList clocks;
        CSelectCityDlg dlg(clocks, m_pDir->Folder(), nullptr);
        // Turns dialog template units into pixels by the metrics of the dialog font, so the
        // expected geometry follows whatever font the platform supplies.
        const DialogUnits du(DialogFont());
        QCOMPARE(dlg.size(), QSize(du.X(302), du.Y(151)));
        QCOMPARE(dlg.windowTitle(), QString("Select a City"));
        QCOMPARE(Control<QWidget>(&dlg, IdSelectCity::CityList)->geometry(), du.Rect(3, 20, 96, 126));
        QCOMPARE(Control<QWidget>(&dlg, IdSelectCity::CountryList)->geometry(), du.Rect(109, 20, 96, 127));
        QCOMPARE(Control<QWidget>(&dlg, IdSelectCity::Preview)->geometry(), du.Rect(213, 15, 82, 59));
        // The ampersand marks O as the shortcut letter and is part of the text that the button
        // returns.
        QCOMPARE(Control<QPushButton>(&dlg, CtlId::Ok)->text(), QString("&OK"));
        QVERIFY(Control<QPushButton>(&dlg, CtlId::Ok)->isDefault());
        // Short names tell the boxes apart; the labels above them say how to use them.
        QCOMPARE(Control<QWidget>(&dlg, IdSelectCity::CityList)->accessibleName(), QString("City"));
        // The short name sits on the combo box, while the longer instruction sits on the edit
        // inside it, the part that takes the keyboard.
        QCOMPARE(dlg.CityList()->Edit()->accessibleDescription(),
                 QString("Type in the city name or select it from the list below"));
        QCOMPARE(Control<QWidget>(&dlg, IdSelectCity::CountryList)->accessibleName(), QString("Country"));
        QCOMPARE(dlg.CountryList()->Edit()->accessibleDescription(),
                 QString("Type in the country name or select it from the list below"));
    }

private:
    // The test's city database, in its own working folder.
    std::string CityPath() const { return m_pDir->Folder().CityFile(); }

    // Set between init() and cleanup() only; CityPath() dereferences it and must not be called
    // outside that span.
    std::unique_ptr<WorkDir> m_pDir;
    // The default locale from before the first test, put back after every one.
    QLocale m_locale;
};

// Supplies main() with a QApplication, which widgets need. The moc file has to be included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestSelectCityDlg)
#include "test_selectcitydlg.moc"

/*
 * Checks that text is folded to lower case without marks, so that a name can be found by typing
 * plain letters. Each row pairs a text with its fold. The test compares the whole fold first, then
 * asks FoldedStartsWith about every beginning of it, with and without a cache, and last about two
 * beginnings that must not match.
 */
#include <QTest>

#include "platform/textmatch.h"

class TestTextMatch : public QObject {
    Q_OBJECT

private slots:
    void foldsAsPeopleTypeWithoutMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("plain ASCII: lower case") << "New York"
                                                 << "new york";
        QTest::newRow("tilde") << "São Paulo"
                               << "sao paulo";
        QTest::newRow("umlaut") << "Zürich"
                                << "zurich";
        QTest::newRow("stroke and acute") << "Łódź"
                                          << "lodz";
        QTest::newRow("sharp s") << "Straße"
                                 << "strasse";
        // One letter becomes two here, so the fold is longer than the text: six characters give
        // seven.
        QTest::newRow("capital sharp s") << "STRAẞE"
                                         << "strasse";
        QTest::newRow("æ and ø") << "Ærøskøbing"
                                 << "aeroskobing";
        QTest::newRow("œ") << "Œuilly"
                           << "oeuilly";
        QTest::newRow("dotted capital I") << "İzmir"
                                          << "izmir";
        QTest::newRow("dotless i") << "Diyarbakır"
                                   << "diyarbakir";
        QTest::newRow("đ and ơ") << "Đà Nẵng"
                                 << "da nang";
        QTest::newRow("eth and thorn") << "Þórshöfn"
                                       << "thorshofn";
        // The accent is a combining character of its own after the "a"; it is dropped, and seven
        // code units become six.
        QTest::newRow("a mark kept apart") << "Mala\u0301ga"
                                           << "malaga";
        QTest::newRow("typeset apostrophe") << "Saint John’s"
                                            << "saint john's";
        QTest::newRow("ligature") << "ﬁnca"
                                  << "finca";
        // The third letter, U+0407, loses its two dots as well as its case and becomes U+0456.
        QTest::newRow("other scripts: case and marks")
            << QString::fromUtf16(u"\u041a\u0418\u0407\u0412") << QString::fromUtf16(u"\u043a\u0438\u0456\u0432");
        QTest::newRow("empty") << ""
                               << "";
    }
    void foldsAsPeopleTypeWithoutMarks()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(FoldForMatch(text), folded);
        // The quick test by the plain beginning agrees with folding the whole text.
        for (qsizetype n = 0; n <= folded.size(); ++n) {
            // A new cache for each length, so no call can lean on what a shorter beginning left
            // there.
            QString cache;
            QVERIFY(FoldedStartsWith(text, QStringView(folded).left(n), &cache));
            QVERIFY(FoldedStartsWith(text, QStringView(folded).left(n)));
        }
        // One character more than the whole fold must fail, for the empty text too.
        QVERIFY(!FoldedStartsWith(text, folded + u'q'));
        // Same length, wrong last character: the comparison has to reach the end. An empty fold
        // has no last character to replace.
        if (!folded.isEmpty())
            QVERIFY(!FoldedStartsWith(text, QString(folded).replace(folded.size() - 1, 1, u'#')));
    }
};

QTEST_MAIN(TestTextMatch)
#include "test_textmatch.moc"

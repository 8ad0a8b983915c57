// Qt's own options taken out before the program's parser sees the arguments, and the window-system
// plugin chosen for the session when the user chose none.

#include <QTest>

#include "platform/startplatform.h"

// The session's variables are handed to DefaultPlatform as plain strings, so a row describes a
// whole session without touching the environment of the machine that runs the tests.
class TestStartPlatform : public QObject {
    Q_OBJECT

private slots:
    // The first column is a full command line with the program's name in front; the second is what
    // must remain of it, in the same order. An option that takes a value has to disappear together
    // with that value, or the value would be left behind as a stray argument.
    void qtOptionsAreLeftToQt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("programs");

        const QString p = QStringLiteral("quorvel");
        QTest::newRow("none") << QStringList{p, "--folder", "x"} << QStringList{p, "--folder", "x"};
        // Two arguments go, "-platform" and "xcb". The "2" stays, because the option before it is
        // the program's own.
        QTest::newRow("a platform and its value")
            << QStringList{p, "-platform", "xcb", "--quit-after", "2"} << QStringList{p, "--quit-after", "2"};
        QTest::newRow("double dash, as Qt reads it too")
            << QStringList{p, "--platform", "wayland", "--user-folder"} << QStringList{p, "--user-folder"};
        // The spaced form takes two arguments and the joined form one, since its value sits behind
        // the equals sign: three of the five go, and the name and "--help" remain.
        QTest::newRow("a style, spaced and joined")
            << QStringList{p, "-style", "Fusion", "-style=Windows", "--help"} << QStringList{p, "--help"};
        // These options have no value. If "-widgetcount" were taken to have one, the program's
        // "-v" would vanish with it.
        QTest::newRow("flags") << QStringList{p, "-reverse", "-widgetcount", "-v"} << QStringList{p, "-v"};
        QTest::newRow("window geometry, title and icon")
            << QStringList{p, "-qwindowgeometry", "300x200+10+20", "-qwindowtitle", "Clocks", "-qwindowicon", "i.png"}
            << QStringList{p};
        QTest::newRow("the X server's display and name")
            << QStringList{p, "-display", ":1", "-name", "clock"} << QStringList{p};
        // Qt takes its options wherever they stand, as a value of the program's too.
        QTest::newRow("a folder called like an option of Qt's")
            << QStringList{p, "--folder", "-reverse"} << QStringList{p, "--folder"};
        // The first argument is kept whatever it says, even when it is spelled exactly like a Qt
        // option.
        QTest::newRow("the program's name is never an option") << QStringList{"-reverse"} << QStringList{"-reverse"};
        // Names are matched whole: "-platforms" merely begins like "-platform", so both it and the
        // "x" after it are kept.
        QTest::newRow("an unknown option stays for the parser to refuse")
            << QStringList{p, "-platforms", "x"} << QStringList{p, "-platforms", "x"};
    }

    void qtOptionsAreLeftToQt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, programs);
        QCOMPARE(WithoutQtOptions(arguments), programs);
    }

    // An empty string in one of the first four columns stands for a variable that isn't set.
    void platformOfTheSession_data()
    {
        QTest::addColumn<QString>("qtPlatform");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("x11Display");
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<bool>("bOnCommandLine");
        QTest::addColumn<QString>("chosen");  // "" for Qt's own choice

        // With both displays on offer, X11 wins over native Wayland.
        QTest::newRow("Wayland with XWayland: X11") << ""
                                                    << "wayland-0"
                                                    << ":0"
                                                    << "wayland" << false << "xcb";
        QTest::newRow("Wayland without an X display: natively") << ""
                                                                << "wayland-0"
                                                                << ""
                                                                << "wayland" << false << "wayland";
        // The Wayland display alone is enough to recognise the session; the type may be empty.
        QTest::newRow("a compositor started by hand (no session type)") << ""
                                                                        << "wayland-1"
                                                                        << ""
                                                                        << "" << false << "wayland";
        // The reverse case: the session type marks it as Wayland although no Wayland display is
        // named, and the X display ":0" then leads to "xcb".
        QTest::newRow("session type alone") << ""
                                            << ""
                                            << ":0"
                                            << "wayland" << false << "xcb";
        QTest::newRow("an X11 session: Qt's choice") << ""
                                                     << ""
                                                     << ":0"
                                                     << "x11" << false << "";
        // The same session as the first row, except for the variable the user set: the result
        // turns from "xcb" to no choice.
        QTest::newRow("QT_QPA_PLATFORM is the user's") << "wayland"
                                                       << "wayland-0"
                                                       << ":0"
                                                       << "wayland" << false << "";
        // Again the first row's session, with only the command-line flag changed.
        QTest::newRow("so is -platform") << ""
                                         << "wayland-0"
                                         << ":0"
                                         << "wayland" << true << "";
        QTest::newRow("no display at all: Qt's choice and its message") << ""
                                                                        << ""
                                                                        << ""
                                                                        << "" << false << "";
    }

    void platformOfTheSession()
    {
        QFETCH(QString, qtPlatform);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, x11Display);
        QFETCH(QString, sessionType);
        QFETCH(bool, bOnCommandLine);
        QFETCH(QString, chosen);
        // The four strings fill the argument by position and share one type, so swapping two of
        // them would still compile and test the wrong session.
        const std::optional<QString> platform =
            DefaultPlatform({qtPlatform, waylandDisplay, x11Display, sessionType}, bOnCommandLine);
        // An absent value becomes the empty string here, which is how the rows write Qt's own
        // choice.
        QCOMPARE(platform.value_or(QString()), chosen);
    }

    // Both dash forms count, wherever the option stands among the arguments.
    void platformOnTheCommandLine()
    {
        QVERIFY(ChoosesPlatform({"quorvel", "-platform", "xcb"}));
        QVERIFY(ChoosesPlatform({"quorvel", "--folder", "x", "--platform", "wayland"}));
        // Without a value after it the option names no platform, so it doesn't count as a choice.
        QVERIFY(!ChoosesPlatform({"quorvel", "-platform"}));
        QVERIFY(!ChoosesPlatform({"quorvel", "-style", "Fusion"}));
    }
};

// A QCoreApplication is enough for these functions, so no window-system plugin is loaded and no
// display is needed.
QTEST_GUILESS_MAIN(TestStartPlatform)
#include "test_startplatform.moc"

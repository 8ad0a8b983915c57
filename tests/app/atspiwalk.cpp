// A screen reader's view of the running program, read over the accessibility bus: opens a window
// through a menu entry's action and prints, for every drop-down list in it, the name it is known
// by, the label that points to it and the text it shows, one line each ("name | label | text").
// The accessibility bus is the one the session bus names, as for any screen reader. Ends with 1
// when the bus, the program, the entry or the window is not found in time.
// Usage: atspiwalk <menu entry> <window title>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QString>

namespace {

// What one object on the bus is: the program's bus name and the object's path.
struct Ref {
    QString strService;
    QDBusObjectPath path;
};

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr unsigned kRoleComboBox = 11;  // ATSPI_ROLE_COMBO_BOX
constexpr unsigned kLabelledBy = 2;     // ATSPI_RELATION_LABELLED_BY

QDBusConnection Bus()
{
    return QDBusConnection(QStringLiteral("a11y"));
}

std::optional<QDBusMessage> Call(const Ref& ref, const char* pInterface, const char* pMethod,
                                 const QList<QVariant>& args = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(ref.strService, ref.path.path(), QString::fromLatin1(pInterface),
                                                       QString::fromLatin1(pMethod));
    call.setArguments(args);
    const QDBusMessage reply = Bus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

QString Name(const Ref& ref)
{
    const auto reply =
        Call(ref, "org.freedesktop.DBus.Properties", "Get", {QString::fromLatin1(kAccessible), QStringLiteral("Name")});
    if (!reply || reply->arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply->arguments().first()).variant().toString();
}

unsigned Role(const Ref& ref)
{
    const auto reply = Call(ref, kAccessible, "GetRole");
    return reply && !reply->arguments().isEmpty() ? reply->arguments().first().toUInt() : 0;
}

QList<Ref> ReadRefs(const QDBusArgument& arg)
{
    QList<Ref> refs;
    arg.beginArray();
    while (!arg.atEnd()) {
        Ref ref;
        arg.beginStructure();
        arg >> ref.strService >> ref.path;
        arg.endStructure();
        refs << ref;
    }
    arg.endArray();
    return refs;
}

QList<Ref> Children(const Ref& ref)
{
    const auto reply = Call(ref, kAccessible, "GetChildren");
    if (!reply || reply->arguments().isEmpty())
        return {};
    return ReadRefs(qvariant_cast<QDBusArgument>(reply->arguments().first()));
}

QString Label(const Ref& ref)
{
    const auto reply = Call(ref, kAccessible, "GetRelationSet");
    if (!reply || reply->arguments().isEmpty())
        return {};
    const auto arg = qvariant_cast<QDBusArgument>(reply->arguments().first());
    QString strLabel;
    arg.beginArray();
    while (!arg.atEnd()) {
        unsigned nType = 0;
        arg.beginStructure();
        arg >> nType;
        const QList<Ref> targets = ReadRefs(arg);
        arg.endStructure();
        if (nType == kLabelledBy && !targets.isEmpty())
            strLabel = Name(targets.first());
    }
    arg.endArray();
    return strLabel;
}

QString Text(const Ref& ref)
{
    const auto reply = Call(ref, "org.a11y.atspi.Text", "GetText", {0, -1});
    return reply && !reply->arguments().isEmpty() ? reply->arguments().first().toString() : QStringLiteral("(no text)");
}

// The first object under ref (ref itself included) with that name, not looking into lists' and
// drop-down lists' entries.
std::optional<Ref> Find(const Ref& ref, const QString& strName, int nDepth = 0)
{
    if (Name(ref) == strName)
        return ref;
    const unsigned nRole = Role(ref);
    if (nDepth > 12 || nRole == kRoleComboBox || nRole == 31 /* list */ || nRole == 55 /* table */)
        return std::nullopt;
    for (const Ref& child : Children(ref))
        if (auto found = Find(child, strName, nDepth + 1))
            return found;
    return std::nullopt;
}

void PrintLists(const Ref& ref)
{
    const unsigned nRole = Role(ref);
    if (nRole == kRoleComboBox) {
        std::printf("%s | %s | %s\n", qPrintable(Name(ref)), qPrintable(Label(ref)), qPrintable(Text(ref)));
        return;
    }
    if (nRole == 31 || nRole == 55)
        return;
    for (const Ref& child : Children(ref))
        PrintLists(child);
}

// The accessibility bus's address, once its launcher answers on the session bus.
QString A11yBusAddress()
{
    for (int nTry = 0; nTry < 100; ++nTry) {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return reply.arguments().first().toString();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// The program's root object, once it is on the bus.
std::optional<Ref> FindProgram()
{
    for (int nTry = 0; nTry < 100; ++nTry) {
        const QStringList names = Bus().interface()->registeredServiceNames().value();
        for (const QString& strName : names) {
            if (!strName.startsWith(u':'))
                continue;
            const Ref root{strName, QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
            if (Name(root) == QLatin1String("quorvel") && !Children(root).isEmpty())
                return root;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "Usage: atspiwalk <menu entry> <window title>\n");
        return 2;
    }
    const QString strAddress = A11yBusAddress();
    if (strAddress.isEmpty() || !QDBusConnection::connectToBus(strAddress, QStringLiteral("a11y")).isConnected()) {
        std::fprintf(stderr, "no accessibility bus\n");
        return 1;
    }
    const std::optional<Ref> root = FindProgram();
    if (!root) {
        std::fprintf(stderr, "the program is not on the bus\n");
        return 1;
    }
    const std::optional<Ref> entry = Find(*root, QString::fromLocal8Bit(argv[1]));
    if (!entry) {
        std::fprintf(stderr, "no entry %s\n", argv[1]);
        return 1;
    }
    // The window it opens is modal: its answer comes only once the window is closed.
    QDBusMessage press = QDBusMessage::createMethodCall(
        entry->strService, entry->path.path(), QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"));
    press.setArguments({0});
    Bus().asyncCall(press);
    const QString strTitle = QString::fromLocal8Bit(argv[2]);
    for (int nTry = 0; nTry < 100; ++nTry) {
        for (const Ref& window : Children(*root)) {
            if (Name(window) == strTitle) {
                PrintLists(window);
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "no window %s\n", argv[2]);
    return 1;
}

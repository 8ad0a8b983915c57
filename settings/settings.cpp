/*
 * Keeps the program's settings between runs in one TOML file, held in memory both as typed values
 * and as the parsed document. Load takes over values and document only when the known keys pass
 * their checks; otherwise the defaults stay and the file is moved aside or left in place. The
 * setters change the typed values alone, under the limits that Load applies, and Save writes them
 * into the document, so keys the code doesn't know survive. A file that Load had to leave in place
 * blocks Save.
 */
#include "settings/settings.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <utility>

// The program's own errors are results, not exceptions: a parse error comes back in the result.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "timemodel/writeall.h"

// The whole parsed file, unknown keys included. Defining it here keeps toml++ out of what the
// store's class itself has to name.
struct SettingsStore::Document {
    toml::table table;
};

namespace {

// The key names serve both ReadValues and Save. Renaming one would leave the old key in users'
// files as an unknown one, kept but no longer read.
constexpr std::string_view kDisplay = "display";
constexpr std::string_view kMode = "mode";
constexpr std::string_view kRegular = "regular";
constexpr std::string_view kSmall = "small";
constexpr std::string_view kAlwaysOnTop = "always_on_top";
constexpr std::string_view k24HourClock = "24_hour_clock";
constexpr std::string_view kPanel = "panel";
constexpr std::string_view kShowInPanel = "show_in_panel";
constexpr std::string_view kCloseToPanel = "close_to_panel";
constexpr std::string_view kNoticeShown = "notice_shown";
constexpr std::string_view kMainWindow = "main_window";
constexpr std::string_view kX = "x";
constexpr std::string_view kY = "y";
constexpr std::string_view kWidth = "width";
constexpr std::string_view kHeight = "height";
constexpr std::string_view kWorkingHours = "working_hours";
constexpr std::string_view kStart = "start";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kCities = "cities";
constexpr std::string_view kSnoozes = "snoozes";
constexpr std::string_view kAlarm = "alarm";
constexpr std::string_view kRecord = "record";
constexpr std::string_view kDue = "due";
constexpr std::string_view kAlarms = "alarms";
constexpr std::string_view kSnoozeMinutes = "snooze_minutes";
// Shared by ReadValues and SetSnoozeMinutes, so that a value the setter accepts is also accepted
// at the next load. 1440 minutes are 24 hours.
constexpr std::int64_t kMaxSnoozeMinutes = 1440;
constexpr std::string_view kAlarmSounds = "alarm_sounds";
constexpr std::string_view kTheme = "theme";
constexpr std::string_view kFile = "file";
constexpr std::string_view kSession = "session";
constexpr std::string_view kLastExit = "last_exit";

constexpr std::string_view kHeader =
    "# Quorvel's settings, written when Quorvel ends: edit them while it is not running.\n\n";

// The bounds of int, held as 64-bit numbers: a value is compared with them before it is cast down,
// so the cast can't change it.
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
// As limits passed to SettingsReader::Integer, these two mean "no limit" and are left out of its
// message.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Shortens the path for messages: "a/b.toml" gives "b.toml", and a path without a slash comes back
// whole.
std::string BareName(const std::string& strPath)
{
    const std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

// UTF-8 without control characters: a name written as a key or a string reads back byte for byte.
bool IsPlainText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Tab and line breaks are refused too, which is what keeps a text on one line.
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence, the lead byte's bits and the least code point of that length.
        std::size_t nMore = 3;
        // Starts from the four-byte form; the tests below replace the three values for shorter
        // sequences and turn away a byte that can't lead one. For C3 A9 the lead leaves cp = 3,
        // and the byte after it makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = c & 0x07u;
        char32_t min = 0x10000;
        if ((c & 0xE0) == 0xC0) {
            nMore = 1;
            cp = c & 0x1Fu;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            nMore = 2;
            cp = c & 0x0Fu;
            min = 0x800;
        } else if ((c & 0xF8) != 0xF0) {
            return false;
        }
        // The lead byte counts among the bytes left, so a sequence with nMore = 2 needs three of
        // them. With only two left the text is cut off, and the loop below would read past its
        // end.
        if (text.size() - i <= nMore)
            return false;
        for (std::size_t k = 1; k <= nMore; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past Unicode's end are no text.
        if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += nMore + 1;
    }
    // An empty text gets here as well and passes; where a name must not be empty, the caller tests
    // that itself.
    return true;
}

bool ValidHours(WorkingHours hours)
{
    // The chain also bounds the two ends it doesn't spell out: the start is at most 23 and the end
    // at least 1. Hours that run past midnight, such as 22 to 6, are refused.
    return hours.nStartHour >= 0 && hours.nStartHour < hours.nEndHour && hours.nEndHour <= 24;
}

// Reads the known keys out of a parsed file. The first key that holds what the store can't use
// stops it, with why naming the line and the key.
class SettingsReader {
public:
    const std::string& Why() const { return m_strWhy; }
    // The message doubles as the error flag, so a failure must never be recorded with an empty
    // text.
    bool Failed() const { return !m_strWhy.empty(); }

    // A table the file may hold at key; null when it is absent or not a table (why says so).
    const toml::table* Table(const toml::table* pParent, std::string_view key, const std::string& strPath)
    {
        const toml::node* pNode = pParent ? pParent->get(key) : nullptr;
        // Once something has failed, every table reads as absent, so ReadValues can go on calling
        // without a test after each step.
        if (!pNode || Failed())
            return nullptr;
        if (const toml::table* pTable = pNode->as_table())
            return pTable;
        Fail(*pNode, strPath, "must be a table");
        return nullptr;
    }

    void Bool(const toml::table* pTable, std::string_view key, const std::string& strTable, bool& bValue)
    {
        // A missing key leaves bValue untouched, and so the default it came in with stands.
        const toml::node* pNode = Node(pTable, key);
        if (!pNode)
            return;
        if (const auto* pBool = pNode->as_boolean())
            bValue = pBool->get();
        else
            Fail(*pNode, strTable + "." + std::string(key), "must be true or false");
    }

    // Nothing when absent or not an integer in [nMin, nMax] (why says so).
    std::optional<std::int64_t> Integer(const toml::table* pTable, std::string_view key, const std::string& strTable,
                                        std::int64_t nMin, std::int64_t nMax)
    {
        const toml::node* pNode = Node(pTable, key);
        if (!pNode)
            return std::nullopt;
        const auto* pInteger = pNode->as_integer();
        if (pInteger && pInteger->get() >= nMin && pInteger->get() <= nMax)
            return pInteger->get();
        // The message names only limits that are real ones: 1 to 1440 gives "from 1 to 1440", a
        // minimum of 0 without a maximum gives "of at least 0", and no limits give the bare
        // sentence.
        std::string range = "must be a whole number";
        if (nMin != kInt64Min && nMax != kInt64Max)
            range += " from " + std::to_string(nMin) + " to " + std::to_string(nMax);
        else if (nMin != kInt64Min)
            range += " of at least " + std::to_string(nMin);
        Fail(*pNode, strTable + "." + std::string(key), range);
        return std::nullopt;
    }

    std::optional<std::string> Text(const toml::table* pTable, std::string_view key, const std::string& strTable)
    {
        const toml::node* pNode = Node(pTable, key);
        if (!pNode)
            return std::nullopt;
        if (const auto* pString = pNode->as_string(); pString && IsPlainText(pString->get()))
            return pString->get();
        Fail(*pNode, strTable + "." + std::string(key), "must be a text on one line");
        return std::nullopt;
    }

    // A key the store can't do without.
    void Require(const toml::table& table, std::string_view key, const std::string& strTable)
    {
        // A missing key has no node and so no line of its own; the failure is reported at the
        // table that lacks it.
        if (!Failed() && !table.get(key))
            Fail(table, strTable, "needs " + std::string(key));
    }

    // Hours from pTable, each one missing taken from fallback.
    WorkingHours Hours(const toml::table* pTable, const std::string& strTable, WorkingHours fallback)
    {
        // The two hours are checked one by one and then as a pair, because a valid hour can clash
        // with one taken from the fallback. With a fallback of 9 to 17, a table that holds only
        // start = 18 gives 18 to 17 and fails.
        WorkingHours hours = fallback;
        if (const auto nStart = Integer(pTable, kStart, strTable, 0, 23))
            hours.nStartHour = static_cast<int>(*nStart);
        if (const auto nEnd = Integer(pTable, kEnd, strTable, 1, 24))
            hours.nEndHour = static_cast<int>(*nEnd);
        if (pTable && !Failed() && !ValidHours(hours))
            Fail(*pTable, strTable, "must end after it starts");
        return hours;
    }

    void Fail(const toml::node& node, const std::string& strKey, const std::string& strWhat)
    {
        // Keeps the first failure, the one nearest the cause; later ones would overwrite it with
        // what may only follow from it.
        if (Failed())
            return;
        m_strWhy = strKey + " " + strWhat;
        // Lines count from 1, so 0 marks a node that has no place in a parsed file, and the
        // message then goes without one.
        if (node.source().begin.line > 0)
            m_strWhy = "line " + std::to_string(node.source().begin.line) + ": " + m_strWhy;
    }

private:
    const toml::node* Node(const toml::table* pTable, std::string_view key) const
    {
        // Every typed getter comes through here, which makes all of them do nothing after a
        // failure or without a table.
        return pTable && !Failed() ? pTable->get(key) : nullptr;
    }

    std::string m_strWhy;
};

// A quoted key where a path names it in a message: cities."New York". A control character is
// shown as its escape, so the message stays on one line.
std::string PathKey(const std::string& strKey)
{
    std::string quoted = "\"";
    for (char c : strKey) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The table at key, made when the file had none.
toml::table& MadeTable(toml::table& parent, std::string_view key)
{
    // A value of another type at the key counts as no table and is replaced below. The returned
    // reference points into parent, so changes made through it land in the document.
    if (toml::table* pTable = parent.get_as<toml::table>(key))
        return *pTable;
    return *(*parent.insert_or_assign(key, toml::table{}).first).second.as_table();
}

void SetHours(toml::table& table, WorkingHours hours)
{
    table.insert_or_assign(kStart, std::int64_t{hours.nStartHour});
    table.insert_or_assign(kEnd, std::int64_t{hours.nEndHour});
}

// Removes the keys from the table at key, and the table when nothing else is left in it.
void EraseKeys(toml::table& parent, std::string_view key, std::initializer_list<std::string_view> keys)
{
    // Taking back a window's place shows the effect: a main_window that held just x, y, width and
    // height disappears, while one with a further key stays with that key alone.
    toml::table* pTable = parent.get_as<toml::table>(key);
    if (!pTable)
        return;
    for (std::string_view name : keys)
        pTable->erase(name);
    if (pTable->empty())
        parent.erase(key);
}

std::string SettingsText(const toml::table& document)
{
    std::ostringstream out;
    // A new stream takes the global locale, which could put grouping marks into numbers; the
    // classic locale has none.
    out.imbue(std::locale::classic());
    // Integers a user wrote in hexadecimal, octal or binary stay so.
    constexpr toml::format_flags kFlags = toml::format_flags::allow_unicode_strings |
        toml::format_flags::allow_hexadecimal_integers | toml::format_flags::allow_octal_integers |
        toml::format_flags::allow_binary_integers;
    // toml++ drops comments when it parses, so the header is written anew at each save and doesn't
    // pile up. Comments a user added are not written back.
    out << kHeader << toml::toml_formatter(document, kFlags) << '\n';
    return out.str();
}

// Renames strFrom to strTo unless a file of that name exists (false with errno EEXIST then).
bool RenameNoReplace(const std::string& strFrom, const std::string& strTo)
{
    if (InjectedIoFault("rename") != 0)
        return false;
    if (::renameat2(AT_FDCWD, strFrom.c_str(), AT_FDCWD, strTo.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL comes from a file system without support for the flag and ENOSYS from a kernel
    // without the call; only these two lead to the fallback. Other errors, EEXIST among them, go
    // to the caller, who reads errno right after a false.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that can't refuse by itself: the name is looked at first.
    struct stat st {};
    // lstat doesn't follow links, so a symbolic link that points nowhere counts as a taken name
    // too.
    if (::lstat(strTo.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(strFrom.c_str(), strTo.c_str()) == 0;
}

std::string Reason(const FileResult& result)
{
    // Failures made without a system call have an empty operation, and then the reason stands
    // alone rather than after "failed:".
    return result.Operation().empty() ? result.Reason() : result.Operation() + " failed: " + result.Reason();
}

}  // namespace

SettingsStore::SettingsStore(std::string strPath)
    : m_strPath(std::move(strPath)), m_pDocument(std::make_unique<Document>())
{
}

// Defined here, where Document is complete: the unique_ptr needs the full type to delete it.
SettingsStore::~SettingsStore() = default;

bool SettingsStore::Changed() const
{
    // Compares values instead of tracking calls, so a setting changed and then set back counts as
    // unchanged. After a failed Save the two still differ.
    return m_values != m_saved;
}

SettingsLoadResult SettingsStore::Load(CLocalTime now)
{
    // Everything from an earlier load goes first, the block on Save included, so each early return
    // below leaves the defaults in place.
    m_values = {};
    m_saved = {};
    m_pDocument->table = {};
    m_strLeftAlone.clear();
    SettingsLoadResult result;
    const std::string strName = BareName(m_strPath);

    std::string data;
    std::string why;
    if (FileResult read = ReadBoundedFile(m_strPath, kMaxSettingsBytes, data); !read) {
        // No file yet, as at a first start: the defaults hold, nothing is reported as failed, and
        // Save is free to create the file.
        if (read.ErrorNumber() == ENOENT)
            return result;
        if (read.ErrorNumber() != 0) {
            // Whatever is there may be the user's settings: it stays, and nothing replaces it.
            result.status = SettingsLoadResult::Status::Failed;
            result.strMessage = strName + " could not be read (" + Reason(read) +
                "): the default settings are in use and the file is left as it is.";
            // A text here makes Save refuse until another Load clears it.
            m_strLeftAlone = "it could not be read at the start (" + Reason(read) + ")";
            result.file = std::move(read);
            return result;
        }
        // A read refused without a system error number is treated like a file that doesn't parse
        // and is set aside below.
        why = read.Reason();
    } else {
        toml::parse_result parsed = toml::parse(data, m_strPath);
        if (!parsed) {
            why = "line " + std::to_string(parsed.error().source().begin.line) + ": " +
                std::string(parsed.error().description());
        } else {
            // Document and values are filled in locals and moved into the store only after
            // ReadValues accepts them, so a file that fails halfway leaves no mixture of its
            // values and the defaults.
            Document document{std::move(parsed).table()};
            Values values;
            if (ReadValues(document, values, why)) {
                m_values = std::move(values);
                // Makes Changed() false right after loading.
                m_saved = m_values;
                m_pDocument->table = std::move(document.table);
                result.status = SettingsLoadResult::Status::Loaded;
                return result;
            }
        }
    }

    // Damaged or not a settings file: moved out of the way under a name of its own, so the user
    // loses nothing and the next save writes a new file.
    result.file = FileResult::Failure(m_strPath, "", 0, why);
    const std::string strBase = m_strPath + ".damaged-" + now.Format("%Y%m%d-%H%M%S");
    std::string strKept;
    int nErrno = EEXIST;
    // nErrno starts as EEXIST only to enter the loop, which goes on while the name is taken and
    // stops at success or another error. The first try has no number and the second ends in "-2",
    // so two damaged files in the same second both stay. After 100 taken names EEXIST is left over
    // and counts as a failure.
    for (int nTry = 1; nTry <= 100 && nErrno == EEXIST; ++nTry) {
        strKept = nTry == 1 ? strBase : strBase + "-" + std::to_string(nTry);
        nErrno = RenameNoReplace(m_strPath, strKept) ? 0 : errno;
    }
    if (nErrno != 0) {
        const FileResult renamed = FileResult::Failure(m_strPath, "rename", nErrno);
        result.status = SettingsLoadResult::Status::Failed;
        result.strMessage = strName + " could not be used (" + why + ") nor kept aside (" + Reason(renamed) +
            "): the default settings are in use and the file is left as it is.";
        // The file still stands at its old name, so a later Save would replace the user's only
        // copy; this text prevents it.
        m_strLeftAlone = "it could not be used nor kept aside at the start (" + Reason(renamed) + ")";
        result.file = renamed;
        return result;
    }
    // m_strLeftAlone stays empty here: the old name is free now, and Save may write a new file
    // there.
    result.status = SettingsLoadResult::Status::KeptAside;
    result.strKeptAs = strKept;
    result.strMessage = strName + " could not be used (" + why + "): it was kept as " + BareName(strKept) +
        " and the default settings are in use.";
    return result;
}

// Fills values from the document, key by key; a key that is absent keeps the default already in
// values. A failure doesn't end the function but turns the remaining reads into no-ops, so on
// false values may be half filled and must be thrown away.
bool SettingsStore::ReadValues(const Document& document, Values& values, std::string& why)
{
    const toml::table& file = document.table;
    SettingsReader read;
    const std::string strDisplay(kDisplay);
    if (const toml::table* pDisplay = read.Table(&file, kDisplay, strDisplay)) {
        if (const auto mode = read.Text(pDisplay, kMode, strDisplay)) {
            if (*mode == kRegular)
                values.displayMode = SavedDisplayMode::Regular;
            else if (*mode == kSmall)
                values.displayMode = SavedDisplayMode::Small;
            else
                read.Fail(*pDisplay->get(kMode), strDisplay + "." + std::string(kMode),
                          "must be \"regular\" or \"small\"");
        }
        read.Bool(pDisplay, kAlwaysOnTop, strDisplay, values.bAlwaysOnTop);
        read.Bool(pDisplay, k24HourClock, strDisplay, values.b24HourClock);
    }
    const std::string strPanel(kPanel);
    const toml::table* pPanel = read.Table(&file, kPanel, strPanel);
    read.Bool(pPanel, kShowInPanel, strPanel, values.bShowInPanel);
    read.Bool(pPanel, kCloseToPanel, strPanel, values.bCloseToPanel);
    read.Bool(pPanel, kNoticeShown, strPanel, values.bPanelNoticeShown);

    const std::string strWindow(kMainWindow);
    const toml::table* pWindow = read.Table(&file, kMainWindow, strWindow);
    // A table without a place is a newer version's, or one whose place was taken back.
    if (pWindow &&
        (pWindow->contains(kX) || pWindow->contains(kY) || pWindow->contains(kWidth) || pWindow->contains(kHeight))) {
        // The place counts only as a whole: one of the four keys makes the other three required. A
        // table with just x = 10 fails with "main_window needs y".
        for (std::string_view key : {kX, kY, kWidth, kHeight})
            read.Require(*pWindow, key, strWindow);
        const auto nX = read.Integer(pWindow, kX, strWindow, kIntMin, kIntMax);
        const auto nY = read.Integer(pWindow, kY, strWindow, kIntMin, kIntMax);
        // Width and height start at 1, the same limit as in SetMainWindowGeometry, while x and y
        // may be negative.
        const auto nWidth = read.Integer(pWindow, kWidth, strWindow, 1, kIntMax);
        const auto nHeight = read.Integer(pWindow, kHeight, strWindow, 1, kIntMax);
        if (nX && nY && nWidth && nHeight)
            values.mainWindow = WindowGeometry{static_cast<int>(*nX), static_cast<int>(*nY), static_cast<int>(*nWidth),
                                               static_cast<int>(*nHeight)};
    }

    const std::string strHours(kWorkingHours);
    if (const toml::table* pHours = read.Table(&file, kWorkingHours, strHours)) {
        // The general hours must be read before the cities, which take a missing hour from them.
        // With 8 to 16 here, a city that holds only start = 10 gets 10 to 16. Save then writes
        // both hours for it, so from that point a change of the general hours no longer reaches
        // that city.
        values.defaultHours = read.Hours(pHours, strHours, WorkingHours{});
        const std::string strCities = strHours + "." + std::string(kCities);
        if (const toml::table* pCities = read.Table(pHours, kCities, strCities)) {
            for (const auto& [key, node] : *pCities) {
                const std::string strCity(key.str());
                const std::string strKey = strCities + "." + PathKey(strCity);
                // After this failure the Table call below returns null, so the bad name doesn't
                // get into the map.
                if (!IsPlainText(strCity))
                    read.Fail(node, strKey, "is not a city's name");
                if (const toml::table* pCity = read.Table(pCities, key.str(), strKey))
                    values.cityHours[strCity] = read.Hours(pCity, strKey, values.defaultHours);
            }
        }
    }

    if (const toml::node* pSnoozes = file.get(kSnoozes); pSnoozes && !read.Failed()) {
        const std::string strSnoozes(kSnoozes);
        const toml::array* pArray = pSnoozes->as_array();
        // An empty list is accepted by its own test, since is_array_of_tables is false for it. The
        // check also lets the loop below, and later Save, dereference as_table() without a test.
        if (!pArray || (!pArray->empty() && !pArray->is_array_of_tables())) {
            read.Fail(*pSnoozes, strSnoozes, "must be a list of [[snoozes]] tables");
        } else {
            for (const toml::node& entry : *pArray) {
                const toml::table& snooze = *entry.as_table();
                for (std::string_view key : {kAlarm, kRecord, kDue})
                    read.Require(snooze, key, strSnoozes);
                const auto alarm = read.Text(&snooze, kAlarm, strSnoozes);
                const auto nRecord = read.Integer(&snooze, kRecord, strSnoozes, 0, kInt64Max);
                const auto nDue = read.Integer(&snooze, kDue, strSnoozes, kInt64Min, kInt64Max);
                // All three are present only if none of them failed, so no half-read snooze is
                // added.
                if (alarm && nRecord && nDue)
                    values.snoozes.push_back(PendingSnooze{*alarm, *nRecord, *nDue});
            }
        }
    }

    if (const toml::node* pSounds = file.get(kAlarmSounds); pSounds && !read.Failed()) {
        const std::string strSounds(kAlarmSounds);
        const toml::array* pArray = pSounds->as_array();
        if (!pArray || (!pArray->empty() && !pArray->is_array_of_tables())) {
            read.Fail(*pSounds, strSounds, "must be a list of [[alarm_sounds]] tables");
        } else {
            for (const toml::node& entry : *pArray) {
                const toml::table& table = *entry.as_table();
                for (std::string_view key : {kAlarm, kRecord})
                    read.Require(table, key, strSounds);
                // The two sides are equal when both keys are there or neither is, and both cases
                // are refused: exactly one must name the sound.
                if (!read.Failed() && table.contains(kTheme) == table.contains(kFile))
                    read.Fail(table, strSounds, "needs either theme or file");
                const auto alarm = read.Text(&table, kAlarm, strSounds);
                const auto nRecord = read.Integer(&table, kRecord, strSounds, 0, kInt64Max);
                const auto theme = read.Text(&table, kTheme, strSounds);
                const auto path = read.Text(&table, kFile, strSounds);
                if ((theme && theme->empty()) || (path && path->empty()))
                    read.Fail(table, strSounds, "names no sound");
                // Failed() is asked once more because an empty name is found only after the texts
                // were read, when theme or path already holds a value. With theme empty here, path
                // is the one set, so *path has something to give.
                if (alarm && nRecord && (theme || path) && !read.Failed())
                    values.alarmSounds.push_back(AlarmSoundChoice{
                        *alarm, *nRecord, theme ? AlarmSound::Theme(*theme) : AlarmSound::File(*path)});
            }
        }
    }

    const std::string strAlarms(kAlarms);
    if (const auto nMinutes =
            read.Integer(read.Table(&file, kAlarms, strAlarms), kSnoozeMinutes, strAlarms, 1, kMaxSnoozeMinutes))
        values.nSnoozeMinutes = static_cast<int>(*nMinutes);

    const std::string strSession(kSession);
    values.nLastExit =
        read.Integer(read.Table(&file, kSession, strSession), kLastExit, strSession, kInt64Min, kInt64Max);
    why = read.Why();
    return !read.Failed();
}

FileResult SettingsStore::Save()
{
    // Returns before the document is touched, so the refused save changes nothing.
    if (!m_strLeftAlone.empty())
        return FileResult::Failure(m_strPath, "", 0, "not written over: " + m_strLeftAlone);
    // Changed in place: a copy of a value would lose the form it was written in (0xFF).
    toml::table& document = m_pDocument->table;

    toml::table& display = MadeTable(document, kDisplay);
    // Any display mode but Small is written as "regular", which ReadValues accepts.
    display.insert_or_assign(kMode, std::string(m_values.displayMode == SavedDisplayMode::Small ? kSmall : kRegular));
    display.insert_or_assign(kAlwaysOnTop, m_values.bAlwaysOnTop);
    display.insert_or_assign(k24HourClock, m_values.b24HourClock);

    toml::table& panel = MadeTable(document, kPanel);
    panel.insert_or_assign(kShowInPanel, m_values.bShowInPanel);
    panel.insert_or_assign(kCloseToPanel, m_values.bCloseToPanel);
    panel.insert_or_assign(kNoticeShown, m_values.bPanelNoticeShown);

    if (const std::optional<WindowGeometry>& window = m_values.mainWindow) {
        toml::table& table = MadeTable(document, kMainWindow);
        table.insert_or_assign(kX, std::int64_t{window->nX});
        table.insert_or_assign(kY, std::int64_t{window->nY});
        table.insert_or_assign(kWidth, std::int64_t{window->nWidth});
        table.insert_or_assign(kHeight, std::int64_t{window->nHeight});
    } else {
        // The keys have to be removed, not just skipped: the document still holds them from the
        // file, and the next load would bring the old place back.
        EraseKeys(document, kMainWindow, {kX, kY, kWidth, kHeight});
    }

    toml::table& hours = MadeTable(document, kWorkingHours);
    SetHours(hours, m_values.defaultHours);
    // A city's entry keeps the keys the store does not know, and its form (inline or a table).
    toml::table* pOldCities = hours.get_as<toml::table>(kCities);
    // The table is built anew from the map, so a city whose own hours were taken back drops out
    // along with its unknown keys. pOldCities points into hours and is used only before the new
    // table replaces it at the end.
    toml::table cities;
    for (const auto& [strCity, cityHours] : m_values.cityHours) {
        toml::table* pOld = pOldCities ? pOldCities->get_as<toml::table>(strCity) : nullptr;
        toml::table entry = pOld ? std::move(*pOld) : toml::table{};
        // A city new to the file is written on one line, as in Paris = { start = 9, end = 17 }.
        if (!pOld)
            entry.is_inline(true);
        SetHours(entry, cityHours);
        cities.insert_or_assign(strCity, std::move(entry));
    }
    if (cities.empty())
        hours.erase(kCities);
    else
        hours.insert_or_assign(kCities, std::move(cities));

    // A snooze that was in the file keeps the keys the store does not know; an entry taken is
    // left empty, so two equal snoozes take one each.
    toml::array* pOldSnoozes = document.get_as<toml::array>(kSnoozes);
    toml::array snoozes;
    for (const PendingSnooze& snooze : m_values.snoozes) {
        toml::table entry;
        if (pOldSnoozes)
            for (toml::node& old : *pOldSnoozes) {
                // Each element is a table: ReadValues accepted no other kind, and Save itself puts
                // in only tables.
                toml::table& table = *old.as_table();
                const auto* pAlarm = table.get_as<std::string>(kAlarm);
                const auto* pRecord = table.get_as<std::int64_t>(kRecord);
                const auto* pDue = table.get_as<std::int64_t>(kDue);
                // An emptied entry has none of the three keys, so its pointers are null and it
                // can't match a second time. A snooze with a new due time matches no old entry and
                // starts from an empty table.
                if (pAlarm && pRecord && pDue && pAlarm->get() == snooze.strAlarm && pRecord->get() == snooze.nRecord &&
                    pDue->get() == snooze.nDueSeconds) {
                    entry = std::move(table);
                    break;
                }
            }
        entry.insert_or_assign(kAlarm, snooze.strAlarm);
        entry.insert_or_assign(kRecord, snooze.nRecord);
        entry.insert_or_assign(kDue, snooze.nDueSeconds);
        snoozes.push_back(std::move(entry));
    }
    if (snoozes.empty())
        document.erase(kSnoozes);
    else
        document.insert_or_assign(kSnoozes, std::move(snoozes));

    // As with the snoozes, a choice that was in the file keeps the keys the store does not know.
    toml::array* pOldSounds = document.get_as<toml::array>(kAlarmSounds);
    // Built like the snoozes, but an entry is matched by alarm and record alone. The sound is what
    // may have changed, and the entry with its unknown keys should outlive that.
    toml::array sounds;
    for (const AlarmSoundChoice& choice : m_values.alarmSounds) {
        toml::table entry;
        if (pOldSounds)
            for (toml::node& old : *pOldSounds) {
                toml::table& table = *old.as_table();
                const auto* pAlarm = table.get_as<std::string>(kAlarm);
                const auto* pRecord = table.get_as<std::int64_t>(kRecord);
                if (pAlarm && pRecord && pAlarm->get() == choice.strAlarm && pRecord->get() == choice.nRecord) {
                    entry = std::move(table);
                    break;
                }
            }
        entry.insert_or_assign(kAlarm, choice.strAlarm);
        entry.insert_or_assign(kRecord, choice.nRecord);
        const bool bFile = choice.sound.kind == AlarmSound::Kind::File;
        // The key of the other kind has to go. If an entry had theme = "bell" and the alarm now
        // plays a file, leaving theme in would give it both keys, and the next load would refuse
        // the whole settings file.
        entry.erase(bFile ? kTheme : kFile);
        entry.insert_or_assign(bFile ? kFile : kTheme, choice.sound.strName);
        sounds.push_back(std::move(entry));
    }
    if (sounds.empty())
        document.erase(kAlarmSounds);
    else
        document.insert_or_assign(kAlarmSounds, std::move(sounds));

    // An unset value is written as no key at all, so the difference between "not chosen" and a
    // number survives the next load.
    if (m_values.nSnoozeMinutes)
        MadeTable(document, kAlarms).insert_or_assign(kSnoozeMinutes, std::int64_t{*m_values.nSnoozeMinutes});
    else
        EraseKeys(document, kAlarms, {kSnoozeMinutes});

    if (m_values.nLastExit)
        MadeTable(document, kSession).insert_or_assign(kLastExit, *m_values.nLastExit);
    else
        EraseKeys(document, kSession, {kLastExit});

    // By now the document holds the new values even if a step below fails. That does no harm to a
    // later try, which sets the same keys again from m_values.
    const std::string text = SettingsText(document);
    // A key the writer can't put in TOML (a control character in a user's key) would make a file
    // the next start sets aside: it is never written.
    if (!toml::parse(text, m_strPath))
        return FileResult::Failure(m_strPath, "", 0, "not written: a key in it can't be written back as TOML");
    if (FileResult written = WriteFileAtomically(m_strPath, text); !written)
        return written;
    // Set only after the write succeeded: until then Changed() stays true and the caller can tell
    // that something is still unsaved.
    m_saved = m_values;
    return {};
}

bool SettingsStore::SetMainWindowGeometry(const std::optional<WindowGeometry>& geometry)
{
    // A size below 1 would be written without complaint and then make the next load refuse the
    // file. An empty geometry is allowed and takes the stored place back.
    if (geometry && (geometry->nWidth <= 0 || geometry->nHeight <= 0))
        return false;
    m_values.mainWindow = geometry;
    return true;
}

bool SettingsStore::SetDefaultWorkingHours(WorkingHours hours)
{
    // Cities with hours of their own keep them; the others follow the new hours through
    // WorkingHoursOf.
    if (!ValidHours(hours))
        return false;
    m_values.defaultHours = hours;
    return true;
}

std::optional<WorkingHours> SettingsStore::OwnWorkingHours(const std::string& strCity) const
{
    const auto it = m_values.cityHours.find(strCity);
    if (it == m_values.cityHours.end())
        return std::nullopt;
    return it->second;
}

bool SettingsStore::SetOwnWorkingHours(const std::string& strCity, const std::optional<WorkingHours>& hours)
{
    // The name becomes a key in the file, so it must pass the same test that ReadValues makes.
    // Nothing is changed on false.
    if (!IsPlainText(strCity) || (hours && !ValidHours(*hours)))
        return false;
    if (hours)
        m_values.cityHours[strCity] = *hours;
    else
        m_values.cityHours.erase(strCity);
    // Also true when there was nothing to erase, since the city then has no hours of its own, as
    // asked.
    return true;
}

WorkingHours SettingsStore::WorkingHoursOf(const std::string& strCity) const
{
    // Looks up the general hours at each call, so a city without its own entry has no copy that
    // could go stale.
    return OwnWorkingHours(strCity).value_or(m_values.defaultHours);
}

bool SettingsStore::SetSnoozeMinutes(int nMinutes)
{
    // The same range as in ReadValues. The setter can't return the value to unset; only a Load
    // does that.
    if (nMinutes < 1 || nMinutes > kMaxSnoozeMinutes)
        return false;
    m_values.nSnoozeMinutes = nMinutes;
    return true;
}

bool SettingsStore::SetSnoozes(std::vector<PendingSnooze> snoozes)
{
    // The whole list is checked before anything is taken over, so one bad entry leaves the old
    // snoozes in place. The due time has no limit here, as at loading.
    for (const PendingSnooze& snooze : snoozes)
        if (!IsPlainText(snooze.strAlarm) || snooze.nRecord < 0)
            return false;
    m_values.snoozes = std::move(snoozes);
    return true;
}

bool SettingsStore::SetAlarmSounds(std::vector<AlarmSoundChoice> choices)
{
    // The default sound has no form in the file, where an entry needs a theme or a file; an alarm
    // that uses it simply has no entry in the list. The other tests match those in ReadValues, and
    // one bad choice refuses the whole list.
    for (const AlarmSoundChoice& choice : choices)
        if (!IsPlainText(choice.strAlarm) || choice.nRecord < 0 || choice.sound.kind == AlarmSound::Kind::Default ||
            choice.sound.strName.empty() || !IsPlainText(choice.sound.strName))
            return false;
    m_values.alarmSounds = std::move(choices);
    return true;
}

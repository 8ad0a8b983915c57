/*
 * Reads the unit tables of measures.dat on demand and works out conversion factors from them. Open
 * has to succeed first; with no file open the queries behave as if the file were empty. Every
 * query rewinds and reads forward with ReadLine, so the stream position is the state they share.
 * ListUnits and ConversionFactor use SkipToLine to reach the measure and then one system's
 * section. ConversionFactor makes that trip twice, once for each side, and notes the first line it
 * can't use instead of stopping there.
 */
#include "conversions/measures.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "conversions/numbertext.h"
#include "timemodel/recordfile.h"

namespace {

// One read delivers at most this many characters, the line feed included.
constexpr std::size_t kMaxPiece = 99;

const char* SectionBegin(int nSystem)
{
    return nSystem == kEnglishSystem ? "BEGIN_ENGLISH" : "BEGIN_METRIC";
}

const char* SectionEnd(int nSystem)
{
    return nSystem == kEnglishSystem ? "END_ENGLISH" : "END_METRIC";
}

// The name is a view into the line given to SplitUnitLine, so it is valid only until that string
// changes, which in the walks means until the next ReadLine.
struct UnitLine {
    std::string_view name;    // before the first comma
    bool bHasFactor = false;  // a comma, then a number other than 0
    double dFactor = 0;
};

UnitLine SplitUnitLine(std::string_view line)
{
    UnitLine unit;
    const std::size_t nComma = line.find(',');
    unit.name = line.substr(0, nComma);
    if (nComma == std::string_view::npos)
        return unit;
    std::string_view factorText = line.substr(nComma + 1);
    // A second comma ends the factor: "x,2.5,note" gives the name "x" and the factor 2.5.
    factorText = factorText.substr(0, factorText.find(','));
    const std::optional<double> dFactor = ReadFactor(factorText);
    if (dFactor && *dFactor != 0 && std::isfinite(*dFactor)) {
        unit.bHasFactor = true;
        unit.dFactor = *dFactor;
    }
    return unit;
}

}  // namespace

bool IsSkippedMeasuresLine(std::string_view line)
{
    return line.empty() || line.front() == '/';
}

// The source is left with a null pointer, so its destructor doesn't close the stream that now
// belongs to this object.
MeasuresFile::MeasuresFile(MeasuresFile&& other) noexcept : m_pFile(std::exchange(other.m_pFile, nullptr)) {}

MeasuresFile& MeasuresFile::operator=(MeasuresFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_pFile = std::exchange(other.m_pFile, nullptr);
    }
    return *this;
}

MeasuresFile::~MeasuresFile()
{
    Close();
}

FileResult MeasuresFile::Open(const std::string& strPath)
{
    // Closing first means that a failed Open leaves no file open rather than the previous one.
    Close();
    // Opened without blocking, and anything but a regular file refused: a named pipe or a device
    // in the file's place would otherwise hang the dialog that opens it.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileResult::Failure(strPath, "open", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The failure is built before close, which may overwrite errno.
        FileResult failure = FileResult::Failure(strPath, "open", errno);
        ::close(fd);
        return failure;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        const std::string kind = DescribeFileKind(st.st_mode);
        return FileResult::Failure(strPath, "", 0,
                                   "not a regular file" + (kind.empty() ? std::string() : " but " + kind));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor and fclose ends both; when fdopen fails, the
    // descriptor still has to be closed here.
    m_pFile = ::fdopen(fd, "rb");
    if (!m_pFile) {
        FileResult failure = FileResult::Failure(strPath, "open", errno);
        ::close(fd);
        return failure;
    }
    return {};
}

void MeasuresFile::Close()
{
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

void MeasuresFile::Rewind()
{
    // rewind also clears the end-of-file mark that an earlier query may have left by reading to
    // the end.
    if (m_pFile)
        std::rewind(m_pFile);
}

bool MeasuresFile::ReadLine(std::string& strLine)
{
    strLine.clear();
    if (!m_pFile)
        return false;
    while (strLine.size() < kMaxPiece) {
        int c = std::getc(m_pFile);
        if (c == EOF)
            break;
        if (c == '\r') {
            // A CR LF pair is stored as one character and counts once towards the limit. A lone
            // carriage return is kept, and the character after it is put back for the next turn.
            const int cNext = std::getc(m_pFile);
            if (cNext == '\n')
                c = '\n';
            else if (cNext != EOF)
                std::ungetc(cNext, m_pFile);
        }
        strLine.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    // A blank line still holds its line feed at this point, so it yields true with an empty
    // string, which tells it apart from the end of the file.
    if (strLine.empty())
        return false;
    strLine.pop_back();
    return true;
}

bool MeasuresFile::SkipToLine(std::string_view text)
{
    std::string strLine;
    while (ReadLine(strLine)) {
        if (strLine == text)
            return true;
    }
    return false;
}

std::vector<std::string> MeasuresFile::ListMeasures()
{
    std::vector<std::string> measures;
    Rewind();
    std::string strLine;
    while (ReadLine(strLine)) {
        if (IsSkippedMeasuresLine(strLine))
            continue;
        if (!strLine.starts_with("BEGIN_")) {
            measures.push_back(strLine);
            continue;
        }
        // Consumes the whole section, its END_ line included, so that unit lines aren't taken for
        // measure names. If the file ends inside a section, the outer read fails as well and the
        // listing ends.
        while (ReadLine(strLine) && !strLine.starts_with("END_")) {
        }
    }
    return measures;
}

std::vector<std::string> MeasuresFile::ListUnits(std::string_view measure, int nSystem)
{
    std::vector<std::string> units;
    Rewind();
    // The skips need no check: one that fails has read to the end, so the loop below gets no line
    // and the list stays empty.
    SkipToLine(measure);
    SkipToLine(SectionBegin(nSystem));
    const std::string_view end = SectionEnd(nSystem);
    std::string strLine;
    while (ReadLine(strLine) && strLine != end) {
        if (IsSkippedMeasuresLine(strLine))
            continue;
        units.emplace_back(strLine.substr(0, strLine.find(',')));
    }
    return units;
}

// F starts at 1 and is changed line by line. With English "a,2" and "b,4" and metric "c,0.5" and
// "d,10", going from b to d gives 2, then 2 / 4 = 0.5, then 0.5 * 10 = 5: one b is 5 d.
ConversionFactorResult MeasuresFile::ConversionFactor(std::string_view measure, int nFromSystem,
                                                      std::string_view fromUnit, int nToSystem, std::string_view toUnit)
{
    ConversionFactorResult result;
    double& dF = result.dFactor;
    std::string strLine;

    auto refuse = [&] {
        // Only the first refused line is kept; the walk goes on, but the result stays invalid.
        if (result.bValid) {
            result.bValid = false;
            result.strBadLine = strLine;
        }
    };
    // One step of the walk with a line's factor. A line without a usable factor, or one that
    // would carry F out of the doubles (to infinity, or down to zero), is refused like the zero
    // factor: the result says so and F stays finite.
    auto apply = [&](const UnitLine& unit, double dNew) {
        if (!unit.bHasFactor || !std::isfinite(dNew) || dNew == 0) {
            refuse();
            return;
        }
        dF = dNew;
    };
    // Up from the from-unit to its system's base unit, across to the other system if needed.
    Rewind();
    SkipToLine(measure);
    SkipToLine(SectionBegin(nFromSystem));
    bool bFirst = true;
    while (ReadLine(strLine) && !strLine.starts_with("END_")) {
        if (IsSkippedMeasuresLine(strLine))
            continue;
        const UnitLine unit = SplitUnitLine(strLine);
        if (bFirst) {
            // Within one system the base unit is just the starting point, so its cross factor is
            // neither used nor checked.
            if (nFromSystem != nToSystem)
                apply(unit, unit.dFactor);
            bFirst = false;
        } else {
            // For a line without a usable factor the divisor is 0; apply refuses it because of
            // bHasFactor, and the quotient is never stored.
            apply(unit, dF / unit.dFactor);
        }
        if (unit.name == fromUnit)
            break;
    }

    // Down from the to-system's base unit to the to-unit.
    Rewind();
    SkipToLine(measure);
    SkipToLine(SectionBegin(nToSystem));
    bFirst = true;
    while (ReadLine(strLine) && !strLine.starts_with("END_")) {
        if (IsSkippedMeasuresLine(strLine))
            continue;
        const UnitLine unit = SplitUnitLine(strLine);
        // The crossing was already made on the way up, so this section's own cross factor is
        // passed over.
        if (bFirst)
            bFirst = false;
        else
            apply(unit, dF * unit.dFactor);
        if (unit.name == toUnit)
            break;
    }
    return result;
}

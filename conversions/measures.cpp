#include "conversions/measures.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "conversions/numbertext.h"
#include "timemodel/recordfile.h"
#include "timemodel/writeall.h"

namespace {

// One read delivers at most this many characters, the line feed included.
constexpr std::size_t kMaxPiece = 99;
// The file is read in pieces of this size (a whole small file at once).
constexpr std::size_t kReadPiece = 16384;

std::string TooLong()
{
    return "longer than " + std::to_string(kMaxMeasuresBytes) + " bytes";
}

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

MeasuresFile::MeasuresFile(MeasuresFile&& other) noexcept
{
    *this = std::move(other);
}

MeasuresFile& MeasuresFile::operator=(MeasuresFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_strPath = std::move(other.m_strPath);
        m_buffer = std::move(other.m_buffer);
        m_nBufferPos = std::exchange(other.m_nBufferPos, 0);
        m_nBufferLength = std::exchange(other.m_nBufferLength, 0);
        m_nNextOffset = std::exchange(other.m_nNextOffset, 0);
        m_bAtEnd = std::exchange(other.m_bAtEnd, false);
        m_failure = std::exchange(other.m_failure, {});
    }
    return *this;
}

MeasuresFile::~MeasuresFile()
{
    Close();
}

FileResult MeasuresFile::Open(const std::string& strPath)
{
    Close();
    // Opened without blocking, and anything but a regular file refused: a named pipe or a device
    // in the file's place would otherwise hang the dialog that opens it.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileResult::Failure(strPath, "open", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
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
    if (static_cast<std::uint64_t>(st.st_size) > kMaxMeasuresBytes) {
        ::close(fd);
        return FileResult::Failure(strPath, "", 0, TooLong());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_strPath = strPath;
    Rewind();
    return {};
}

void MeasuresFile::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    Rewind();
}

void MeasuresFile::Rewind()
{
    m_nBufferPos = 0;
    m_nBufferLength = 0;
    m_nNextOffset = 0;
    m_bAtEnd = false;
    m_failure = {};
}

bool MeasuresFile::Fill()
{
    if (m_fd < 0 || m_bAtEnd || !m_failure)
        return false;
    // A file that grew past the bound since it was opened: one byte more than allowed is asked
    // for, so that it is told rather than cut off unseen.
    if (m_nNextOffset > static_cast<std::int64_t>(kMaxMeasuresBytes)) {
        m_failure = FileResult::Failure(m_strPath, "", 0, TooLong());
        return false;
    }
    if (m_buffer.empty())
        m_buffer.resize(kReadPiece);
    const auto nLeft = static_cast<std::size_t>(static_cast<std::int64_t>(kMaxMeasuresBytes) + 1 - m_nNextOffset);
    const std::size_t nWant = std::min(m_buffer.size(), nLeft);
    for (;;) {
        const long long n = FaultablePread(m_fd, m_buffer.data(), nWant, m_nNextOffset, m_strPath);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_failure = FileResult::Failure(m_strPath, "read", errno);
            return false;
        }
        if (n == 0) {
            // The end, unless the file is longer than that: a read that stopped short.
            struct stat st {};
            if (::fstat(m_fd, &st) != 0)
                m_failure = FileResult::Failure(m_strPath, "read", errno);
            else if (static_cast<std::int64_t>(st.st_size) > m_nNextOffset)
                m_failure = FileResult::Failure(m_strPath, "read", 0,
                                                "the read ended at byte " + std::to_string(m_nNextOffset) + " of " +
                                                    std::to_string(st.st_size));
            else
                m_bAtEnd = true;
            return false;
        }
        m_nBufferPos = 0;
        m_nBufferLength = static_cast<std::size_t>(n);
        m_nNextOffset += n;
        return true;
    }
}

int MeasuresFile::PeekByte()
{
    if (m_nBufferPos >= m_nBufferLength && !Fill())
        return kNoByte;
    return static_cast<unsigned char>(m_buffer[m_nBufferPos]);
}

int MeasuresFile::NextByte()
{
    const int c = PeekByte();
    if (c != kNoByte)
        ++m_nBufferPos;
    return c;
}

LineRead MeasuresFile::ReadLine(std::string& strLine)
{
    strLine.clear();
    while (strLine.size() < kMaxPiece) {
        int c = NextByte();
        if (c == kNoByte)
            break;
        if (c == '\r' && PeekByte() == '\n') {
            NextByte();
            c = '\n';
        }
        strLine.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    if (!m_failure) {
        strLine.clear();
        return LineRead::Failure(m_failure);
    }
    if (strLine.empty())
        return LineRead::End();
    strLine.pop_back();
    return LineRead::Line();
}

LineRead MeasuresFile::SkipToLine(std::string_view text)
{
    std::string strLine;
    for (;;) {
        LineRead read = ReadLine(strLine);
        if (!read.Got() || strLine == text)
            return read;
    }
}

MeasureNames MeasuresFile::ListMeasures()
{
    MeasureNames measures;
    Rewind();
    std::string strLine;
    while (ReadLine(strLine).Got()) {
        if (IsSkippedMeasuresLine(strLine))
            continue;
        if (!strLine.starts_with("BEGIN_")) {
            measures.names.push_back(strLine);
            continue;
        }
        while (ReadLine(strLine).Got() && !strLine.starts_with("END_")) {
        }
    }
    measures.read = m_failure;
    return measures;
}

MeasureNames MeasuresFile::ListUnits(std::string_view measure, int nSystem)
{
    MeasureNames units;
    Rewind();
    SkipToLine(measure);
    SkipToLine(SectionBegin(nSystem));
    const std::string_view end = SectionEnd(nSystem);
    std::string strLine;
    while (ReadLine(strLine).Got() && strLine != end) {
        if (IsSkippedMeasuresLine(strLine))
            continue;
        units.names.emplace_back(strLine.substr(0, strLine.find(',')));
    }
    units.read = m_failure;
    return units;
}

ConversionFactorResult MeasuresFile::ConversionFactor(std::string_view measure, int nFromSystem,
                                                      std::string_view fromUnit, int nToSystem, std::string_view toUnit)
{
    ConversionFactorResult result;
    double& dF = result.dFactor;
    std::string strLine;

    auto refuse = [&] {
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
    while (ReadLine(strLine).Got() && !strLine.starts_with("END_")) {
        if (IsSkippedMeasuresLine(strLine))
            continue;
        const UnitLine unit = SplitUnitLine(strLine);
        if (bFirst) {
            if (nFromSystem != nToSystem)
                apply(unit, unit.dFactor);
            bFirst = false;
        } else {
            apply(unit, dF / unit.dFactor);
        }
        if (unit.name == fromUnit)
            break;
    }
    if (!m_failure) {
        result.read = m_failure;
        return result;
    }

    // Down from the to-system's base unit to the to-unit.
    Rewind();
    SkipToLine(measure);
    SkipToLine(SectionBegin(nToSystem));
    bFirst = true;
    while (ReadLine(strLine).Got() && !strLine.starts_with("END_")) {
        if (IsSkippedMeasuresLine(strLine))
            continue;
        const UnitLine unit = SplitUnitLine(strLine);
        if (bFirst)
            bFirst = false;
        else
            apply(unit, dF * unit.dFactor);
        if (unit.name == toUnit)
            break;
    }
    result.read = m_failure;
    return result;
}

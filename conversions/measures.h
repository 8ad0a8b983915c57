#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "timemodel/fileresult.h"

inline constexpr const char* kMeasuresFileName = "measures.dat";

// Unit systems of measures.dat.
inline constexpr int kEnglishSystem = 0;
inline constexpr int kMetricSystem = 1;

// measures.dat is a small text file; a longer one is refused rather than read on every keystroke.
inline constexpr std::size_t kMaxMeasuresBytes = std::size_t{1024} * 1024;

// What a read of the next line (or a search for one) found: the line, the end of the file, or a
// failure. A failed read, or one that comes back empty before the file's end, is never taken for
// the end.
class LineRead {
public:
    enum class Status { Line, End, Failed };

    static LineRead Line() { return LineRead(Status::Line, {}); }
    static LineRead End() { return LineRead(Status::End, {}); }
    static LineRead Failure(FileResult failure) { return LineRead(Status::Failed, std::move(failure)); }

    Status GetStatus() const { return m_status; }
    bool Got() const { return m_status == Status::Line; }
    bool AtEnd() const { return m_status == Status::End; }
    bool Failed() const { return m_status == Status::Failed; }
    const FileResult& Failure() const { return m_failure; }  // success unless Failed()

private:
    LineRead(Status status, FileResult failure) : m_status(status), m_failure(std::move(failure)) {}

    Status m_status;
    FileResult m_failure;
};

// Names listed from the file, and the failure of a read that stopped the listing early (names
// then holds those read before it).
struct MeasureNames {
    std::vector<std::string> names;
    FileResult read;
};

// The result of ConversionFactor.
struct ConversionFactorResult {
    double dFactor = 1.0;    // how many to-units make one from-unit
    bool bValid = true;      // false: a unit line the walk had to use has no usable factor
    std::string strBadLine;  // that line (after the removal of its last character)
    FileResult read;         // a failed read: the walks stopped early and dFactor is no answer
};

// The unit tables of measures.dat, a text file kept open for reading. For each measure, a line
// with its name is followed by a "BEGIN_ENGLISH" ... "END_ENGLISH" and a "BEGIN_METRIC" ...
// "END_METRIC" section of "name,factor" unit lines; the first unit of a section carries the cross
// factor (how many base units of the other system make one of it), every later unit the step
// factor (how many of it make one of the unit before it). Blank lines and lines beginning with
// "/" may stand anywhere.
//
// Every operation starts again from the file's beginning and reads forward; nothing read is kept
// between operations. Every read says whether it found a line, the end of the file or a failure;
// an operation whose read failed says so in its result.
class MeasuresFile {
public:
    MeasuresFile() = default;
    MeasuresFile(const MeasuresFile&) = delete;
    MeasuresFile& operator=(const MeasuresFile&) = delete;
    MeasuresFile(MeasuresFile&& other) noexcept;
    MeasuresFile& operator=(MeasuresFile&& other) noexcept;
    ~MeasuresFile();

    // A failure when the file can't be opened for reading, is no regular file or is longer than
    // kMaxMeasuresBytes.
    FileResult Open(const std::string& strPath);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Back to the file's beginning; a failure of an earlier read is forgotten.
    void Rewind();
    // Reads the next line: at most 99 characters, the line feed included, so a longer line comes
    // in pieces; a carriage return before the line feed is dropped. The last character of what
    // was read (normally the line feed) is removed. A file that is not open reads as empty. Once a
    // read has failed, every read until the next Rewind fails the same way.
    LineRead ReadLine(std::string& strLine);

    // Reads lines until one equals text exactly (Got); the next read then delivers the line after
    // it. AtEnd when the file ended first.
    LineRead SkipToLine(std::string_view text);

    // The measure names, in file order.
    MeasureNames ListMeasures();
    // The unit names of the measure's section of the given system, in file order.
    MeasureNames ListUnits(std::string_view measure, int nSystem);
    // How many to-units make one from-unit. A measure or unit the file lacks leaves the walks
    // without unit lines: the factor is then 1 (or the walk uses every unit of its section).
    ConversionFactorResult ConversionFactor(std::string_view measure, int nFromSystem, std::string_view fromUnit,
                                            int nToSystem, std::string_view toUnit);

private:
    // The next byte (0 to 255), or kNoByte at the end of the file or after a failed read
    // (m_failure says which); PeekByte leaves it to be read.
    static constexpr int kNoByte = -1;
    int NextByte();
    int PeekByte();
    // Reads the next piece of the file into the buffer; false at the end or on a failure.
    bool Fill();

    int m_fd = -1;
    std::string m_strPath;
    std::vector<char> m_buffer;
    std::size_t m_nBufferPos = 0;
    std::size_t m_nBufferLength = 0;
    std::int64_t m_nNextOffset = 0;  // where the next piece is read
    bool m_bAtEnd = false;
    FileResult m_failure;  // the failed read since the last Rewind
};

// True for a line that the listing and walking steps pass over: blank or a "/" comment.
bool IsSkippedMeasuresLine(std::string_view line);

#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "timemodel/fileresult.h"

inline constexpr const char* kMeasuresFileName = "measures.dat";

// Unit systems of measures.dat.
inline constexpr int kEnglishSystem = 0;
inline constexpr int kMetricSystem = 1;

// The result of ConversionFactor.
struct ConversionFactorResult {
    double dFactor = 1.0;    // how many to-units make one from-unit
    bool bValid = true;      // false: a unit line the walk had to use has no usable factor
    std::string strBadLine;  // that line (after the removal of its last character)
};

// The unit tables of measures.dat, a text file kept open for reading. For each measure, a line
// with its name is followed by a "BEGIN_ENGLISH" ... "END_ENGLISH" and a "BEGIN_METRIC" ...
// "END_METRIC" section of "name,factor" unit lines; the first unit of a section carries the cross
// factor (how many base units of the other system make one of it), every later unit the step
// factor (how many of it make one of the unit before it). Blank lines and lines beginning with
// "/" may stand anywhere.
//
// Every operation starts again from the file's beginning and reads forward; nothing read is kept
// between operations.
class MeasuresFile {
public:
    MeasuresFile() = default;
    MeasuresFile(const MeasuresFile&) = delete;
    MeasuresFile& operator=(const MeasuresFile&) = delete;
    MeasuresFile(MeasuresFile&& other) noexcept;
    MeasuresFile& operator=(MeasuresFile&& other) noexcept;
    ~MeasuresFile();

    // A failure when the file can't be opened for reading or is no regular file.
    FileResult Open(const std::string& strPath);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }

    void Rewind();
    // Reads the next line: at most 99 characters, the line feed included, so a longer line comes
    // in pieces; a carriage return before the line feed is dropped. The last character of what
    // was read (normally the line feed) is removed. False at the end of the file.
    bool ReadLine(std::string& strLine);

    // Reads lines until one equals text exactly; the next read then delivers the line after it.
    // False when the file ended first.
    bool SkipToLine(std::string_view text);

    // The measure names, in file order.
    std::vector<std::string> ListMeasures();
    // The unit names of the measure's section of the given system, in file order.
    std::vector<std::string> ListUnits(std::string_view measure, int nSystem);
    // How many to-units make one from-unit. A measure or unit the file lacks leaves the walks
    // without unit lines: the factor is then 1 (or the walk uses every unit of its section).
    ConversionFactorResult ConversionFactor(std::string_view measure, int nFromSystem, std::string_view fromUnit,
                                            int nToSystem, std::string_view toUnit);

private:
    std::FILE* m_pFile = nullptr;
};

// True for a line that the listing and walking steps pass over: blank or a "/" comment.
bool IsSkippedMeasuresLine(std::string_view line);

// The unit-table reader on a measures.dat from the input: the measures, their units in both
// systems and the conversion factor between a few of them.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversions/measures.h"
#include "tests/fuzz/fuzzfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static const std::string path = qvfuzz::ScratchPath(kMeasuresFileName);
    qvfuzz::WriteWholeFile(path, std::string(reinterpret_cast<const char*>(pData), nSize));
    MeasuresFile file;
    if (!file.Open(path))
        return 0;
    const std::vector<std::string> measures = file.ListMeasures().names;
    for (std::size_t m = 0; m < measures.size() && m < 4; ++m) {
        const std::vector<std::string> english = file.ListUnits(measures[m], kEnglishSystem).names;
        const std::vector<std::string> metric = file.ListUnits(measures[m], kMetricSystem).names;
        for (std::size_t i = 0; i < english.size() && i < 3; ++i) {
            for (std::size_t j = 0; j < metric.size() && j < 3; ++j) {
                const ConversionFactorResult there =
                    file.ConversionFactor(measures[m], kEnglishSystem, english[i], kMetricSystem, metric[j]);
                const ConversionFactorResult back =
                    file.ConversionFactor(measures[m], kMetricSystem, metric[j], kEnglishSystem, english[i]);
                // Whatever the file says, the factor shown is a finite number other than zero.
                for (const ConversionFactorResult* p : {&there, &back})
                    if (!std::isfinite(p->dFactor) || p->dFactor == 0)
                        __builtin_trap();
            }
        }
    }
    return 0;
}

#include "timemodel/fieldtext.h"

std::string FieldText(const char* pField, std::size_t nSize)
{
    return std::string(pField, strnlen(pField, nSize));
}

std::string_view FitUtf8(std::string_view text, std::size_t nMaxBytes)
{
    if (text.size() <= nMaxBytes)
        return text;
    std::size_t nEnd = nMaxBytes;
    // Step back over continuation bytes (10xxxxxx) so the cut falls before a lead byte.
    while (nEnd > 0 && (static_cast<unsigned char>(text[nEnd]) & 0xC0) == 0x80)
        --nEnd;
    return text.substr(0, nEnd);
}

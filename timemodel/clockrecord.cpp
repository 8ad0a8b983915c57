/*
 * Converts clocks between CClock and the fixed-size records of actvclks.dat. Decoding reads the
 * fields one by one; encoding starts from the stored record, decodes it again and replaces what
 * differs, so the clock passed in should stem from that same record. The two image functions join
 * and split whole files, and they encode over a zeroed record, so padding and leftover bytes don't
 * pass through them.
 */
#include "timemodel/clockrecord.h"

#include <cstring>

#include "timemodel/fieldtext.h"

namespace {

// A text takes its field's whole width: one that fills it is kept without a terminator, as a
// reader takes it back whole, so a name of the city database's full width survives a save.
template <std::size_t N>
void PutText(char (&szField)[N], const std::string& text)
{
    // The early return keeps the bytes after the terminator, which the memset below would clear
    // even though the text is the same.
    if (FieldView(szField) == text)
        return;
    const std::string_view fitted = FitUtf8(text, N);
    std::memset(szField, 0, N);
    std::memcpy(szField, fitted.data(), fitted.size());
}

// The fields are packed, so some are misaligned for their type: they are passed by value, never
// bound to a reference.
template <class Field, class Value>
Field NumberField(Field stored, Value value)
{
    // The comparison is made in the clock's type, the one decoding converted to, so a stored value
    // that this conversion alters still counts as unchanged.
    return static_cast<Value>(stored) != value ? static_cast<Field>(value) : stored;
}

// A stored 2 in bBase decodes as false: a clock still false keeps the 2, and a switch to true
// writes 1.
template <class Field>
Field FlagField(Field stored, bool bValue, bool bWas)
{
    return bWas != bValue ? static_cast<Field>(bValue ? 1 : 0) : stored;
}

}  // namespace

ClockRecord MakeEmptyClockRecord()
{
    ClockRecord rec;
    std::memset(&rec, 0, sizeof rec);
    return rec;
}

CClock DecodeClockRecord(const ClockRecord& rec)
{
    CClock clock;
    clock.strCity = FieldText(rec.szCity);
    clock.strCountry = FieldText(rec.szCountry);
    clock.offset = WestOffset{rec.nOffsetHours, rec.nOffsetMinutes};
    clock.bBase = rec.bBase == 1;
    clock.bOpen = rec.bOpen == 1;
    clock.look.strFontFace = FieldText(rec.szFontFace);
    clock.look.nFontWeight = rec.nFontWeight;
    clock.look.bItalic = rec.bFontItalic != 0;
    clock.look.crText = rec.crText;
    clock.look.crBackground = rec.crBackground;
    clock.strAltName = FieldText(rec.szAltName);
    clock.bUseAltName = rec.bUseAltName != 0;
    clock.bSmallShown = rec.bSmallShown == 1;
    return clock;
}

ClockRecord EncodeClockRecord(const CClock& clock, const ClockRecord& stored)
{
    // The old flags come from the decoder itself, so its differing tests (== 1 or != 0) hold here
    // without being repeated.
    const CClock was = DecodeClockRecord(stored);
    ClockRecord rec = stored;
    PutText(rec.szCity, clock.strCity);
    PutText(rec.szCountry, clock.strCountry);
    rec.nOffsetHours = NumberField(rec.nOffsetHours, clock.offset.nHours);
    rec.nOffsetMinutes = NumberField(rec.nOffsetMinutes, clock.offset.nMinutes);
    rec.bBase = FlagField(rec.bBase, clock.bBase, was.bBase);
    rec.bOpen = FlagField(rec.bOpen, clock.bOpen, was.bOpen);
    PutText(rec.szFontFace, clock.look.strFontFace);
    rec.nFontWeight = NumberField(rec.nFontWeight, clock.look.nFontWeight);
    rec.bFontItalic = FlagField(rec.bFontItalic, clock.look.bItalic, was.look.bItalic);
    rec.crText = NumberField(rec.crText, clock.look.crText);
    rec.crBackground = NumberField(rec.crBackground, clock.look.crBackground);
    PutText(rec.szAltName, clock.strAltName);
    rec.bUseAltName = FlagField(rec.bUseAltName, clock.bUseAltName, was.bUseAltName);
    rec.bSmallShown = FlagField(rec.bSmallShown, clock.bSmallShown, was.bSmallShown);
    return rec;
}

std::string ClockFileImage(const std::vector<CClock>& clocks)
{
    std::string image;
    for (const CClock& clock : clocks) {
        const ClockRecord rec = EncodeClockRecord(clock, MakeEmptyClockRecord());
        image.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    return image;
}

std::vector<CClock> ClocksOfFileImage(std::string_view image)
{
    std::vector<CClock> clocks;
    // An image of 300 bytes gives records at 0 and 144; at 288 only 12 bytes are left, so the loop
    // ends.
    for (std::size_t i = 0; i + sizeof(ClockRecord) <= image.size(); i += sizeof(ClockRecord)) {
        ClockRecord rec;
        std::memcpy(&rec, image.data() + i, sizeof rec);
        clocks.push_back(DecodeClockRecord(rec));
    }
    return clocks;
}

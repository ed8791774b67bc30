// Takes an arbitrary buffer as the UTF-8 text an operator typed into the keypad and parses it for
// every item type the keypad writes. A crash or a sanitizer report is a finding; so is an accepted
// number that its type cannot hold as it was parsed: not finite, outside the type's range, a
// fraction for an integer type, a zero with a sign, or a value whose written form differs from it. A
// refusal's message quotes only the start of a long text.
#include "player/EntryValue.h"
#include "support/VariantNumber.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{
void Finding(const char* what)
{
    std::fprintf(stderr, "fuzz_entryvalue: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const struct
    {
        VARTYPE vt;
        double lo, hi;
        bool integer;
    } types[] = {{VT_I2, -32768.0, 32767.0, true},
                 {VT_I4, -2147483648.0, 2147483647.0, true},
                 {VT_UI4, 0.0, 4294967295.0, true},
                 {VT_R4, -3.4028234663852886e38, 3.4028234663852886e38, false},
                 {VT_R8, -1.7976931348623157e308, 1.7976931348623157e308, false}};
    for (const auto& t : types)
    {
        double value = 0.0;
        CString message;
        if (!CEntryValue::Parse(text, t.vt, value, message))
        {
            if (message.IsEmpty())
                Finding("a refusal without a message");
            // The longest message with 40 quoted characters and the cut mark stays well below this.
            if (message.GetLength() > 160)
                Finding("a message that quotes more than the start of the text");
            continue;
        }
        if (!std::isfinite(value) || value < t.lo || value > t.hi)
            Finding("an accepted number outside its type");
        if (value == 0.0 && std::signbit(value))
            Finding("a zero with a sign");
        if (t.integer && value != std::trunc(value))
            Finding("an accepted fraction for an integer type");
        if (VariantNumber(CEntryValue::MakeVariant(value, t.vt)) != value)
            Finding("a written value that differs from the accepted one");
    }
    return 0;
}

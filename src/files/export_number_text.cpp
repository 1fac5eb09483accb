#include "files/export_number_text.h"

#include <cmath>
#include <cstdio>

namespace {

// Writes the decimal digits of `magnitude` ending just before `end`; returns where they start.
char* Digits(uint64_t magnitude, char* end)
{
    do {
        *--end = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

} // namespace

void AppendInt(std::string& out, int64_t value)
{
    char text[24];
    char* end = text + sizeof text;
    char* start = Digits(value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value), end);
    if (value < 0)
        *--start = '-';
    out.append(start, size_t(end - start));
}

void AppendFixed3(std::string& out, float value)
{
    // A float times 1000 is exact in a double (24 + 10 bits), so rounding it to an integer under the default
    // rounding (ties to even) rounds the exact value as printf does.
    const double scaled = double(value) * 1000.0;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", double(value));
        out += text;
        return;
    }
    const int64_t thousandths = int64_t(std::nearbyint(scaled));
    const uint64_t magnitude = thousandths < 0 ? uint64_t(-thousandths) : uint64_t(thousandths);
    char text[32];
    char* const end = text + sizeof text;
    const unsigned fraction = unsigned(magnitude % 1000);
    end[-1] = char('0' + fraction % 10);
    end[-2] = char('0' + fraction / 10 % 10);
    end[-3] = char('0' + fraction / 100);
    end[-4] = '.';
    char* start = Digits(magnitude / 1000, end - 4);
    if (std::signbit(value))
        *--start = '-';
    out.append(start, size_t(end - start));
}

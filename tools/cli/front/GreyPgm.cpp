// SPDX-License-Identifier: Apache-2.0
#include "GreyPgm.h"

namespace greypgm {

namespace {

// Moves one position through the header, each number leaving it just past its own closing blank,
// so that after the third number it is the offset of the dots.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads blanks and comments, then a number of at most nine digits followed by a blank, which is
// taken too.
std::optional<int> ReadNumber(const QByteArray& bytes, int& at)
{
    const int size = int(bytes.size());
    while (at < size && (IsBlank(bytes[at]) || bytes[at] == '#'))
    {
        if (bytes[at] == '#')
        {
            const int end = int(bytes.indexOf('\n', at));
            if (end < 0)
                return std::nullopt;
            at = end;
        }
        ++at;
    }
    int value = 0, digits = 0;
    for (; at < size && IsDigit(bytes[at]); ++at, ++digits)
    {
        // Nine digits reach 999999999 at most, which fits an int, so the sum below cannot
        // overflow.
        if (digits == 9)
            return std::nullopt;
        value = value * 10 + (bytes[at] - '0');
    }
    if (digits == 0 || at >= size || !IsBlank(bytes[at]))
        return std::nullopt;
    // Exactly one blank is taken: a dot may have the value of a blank, and skipping more would eat
    // into the picture.
    ++at;
    return value;
}

} // namespace

std::optional<Header> ReadHeader(const QByteArray& bytes)
{
    if (bytes.size() < 3 || bytes[0] != 'P' || bytes[1] != '5' || !IsBlank(bytes[2]))
        return std::nullopt;
    // Starting on the blank after the magic, "P5\n4 2\n255\n" gives 4, 2 and 255 with dataOffset
    // 11.
    int at = 2;
    Header header;
    const std::optional<int> width = ReadNumber(bytes, at);
    const std::optional<int> height = width ? ReadNumber(bytes, at) : std::nullopt;
    const std::optional<int> maxValue = height ? ReadNumber(bytes, at) : std::nullopt;
    if (!maxValue)
        return std::nullopt;
    header.width = *width;
    header.height = *height;
    header.maxValue = *maxValue;
    header.dataOffset = at;
    return header;
}

} // namespace greypgm

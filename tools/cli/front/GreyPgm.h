// SPDX-License-Identifier: Apache-2.0
#pragma once
// The header of a binary grey PGM picture ("P5"), read strictly: the magic, then width, height and
// the largest value as decimal numbers, each after blanks or whole "#" comment lines and followed by
// one blank, the dots starting right after the last one.

#include <QByteArray>
#include <optional>

namespace greypgm {

struct Header {
    int width = 0;
    int height = 0;
    int maxValue = 0;
    int dataOffset = 0; // where the first row starts
};

// The header at the start of bytes, or nothing when they do not begin with a whole header in the
// form above (another format, a text PGM, a header cut short or written loosely).
std::optional<Header> ReadHeader(const QByteArray& bytes);

} // namespace greypgm

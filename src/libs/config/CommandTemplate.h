// SPDX-License-Identifier: Apache-2.0
#pragma once
// A printer command as a printer file writes it: a byte list that may hold computed fields
// ("1D 28 4C {length+11:2} 30 43 30 {key} ..."). The program fills the fields with the logo's
// size, the length of the data that follows and the slot; it adds no byte of its own. A list with
// no field is the same bytes as a plain byte list. The syntax is in docs/config-files.md.

#include "framework/CString.h"
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// What a command's fields are filled with; a value left at -1 is unknown, and a field that needs it
// cannot be filled.
struct TemplateValues {
    qint64 width = -1;  // logo width in dots
    qint64 height = -1; // logo height in dots
    qint64 length = -1; // bytes of logo data that follow the command
    qint64 slot = -1;   // the logo slot the command addresses
    qint64 count = -1;  // the number of logos the command carries
};

class CCommandTemplate {
public:
    enum class Field { None, Width, Height, WidthBytes, HeightBytes, Length, Slot, SlotChar, Key, Count };

    // nullopt with the reason in problem ("{lenght} is not a field", ...) when the text is no valid
    // byte list or template.
    static std::optional<CCommandTemplate> Parse(const CString& text, QString* problem = nullptr);

    bool HasFields() const;
    bool Uses(Field field) const;
    // The bytes, with every field filled; nullopt with the reason when a field has no value or its
    // value does not fit its bytes ("{width:1} = 576 does not fit in 1 byte").
    std::optional<QByteArray> Fill(const TemplateValues& values, QString* problem = nullptr) const;
    // How many bytes the filled command has, whatever the values.
    int FilledSize() const;

private:
    struct Part {
        QByteArray bytes;          // literal bytes (field None)
        Field field = Field::None;
        qint64 add = 0;            // the constant added to the value
        int size = 1;              // little-endian bytes of the value
        QString text;              // the field as written, for messages
    };
    std::vector<Part> m_parts;
};

// The TextFormat objects scripts make and hand to text fields: a property
// per part of the format, null where the object leaves that part alone.
#pragma once

#include <vector>

#include "engine/script_object.h"
#include "engine/text_field.h"

namespace SWF::engine {

// new TextFormat(font, size, color, bold, italic, underline, url, target,
// align, leftMargin, rightMargin, indent, leading): every property, the
// ones not given null.
void InitTextFormatObject(ScriptObject& o, const std::vector<Value>& args);
// The parts of `format` the object sets (those neither null nor undefined).
void ApplyTextFormatObject(const ScriptObject& o, TextFormat& format, uint8_t version);
// Every property from `format`, as getTextFormat returns it.
void FillTextFormatObject(ScriptObject& o, const TextFormat& format);

}  // namespace SWF::engine

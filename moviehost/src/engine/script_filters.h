// The filter classes scripts make (flash.filters.BlurFilter and
// ColorMatrixFilter) and the filters a clip's `filters` property takes:
// objects of those classes become the clip's filter list, and the list reads
// back as new objects, so changing one changes the clip only when the array
// is assigned again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/script_object.h"
#include "format/tags.h"

namespace SWF::engine {

// A script value as a number, through its valueOf when it has one.
using NumberOf = std::function<double(const Value&)>;
// A new object of the given class for the scripts.
using MakeScriptObject = std::function<std::shared_ptr<ScriptObject>(const std::string& kind)>;

// Whether `name` is a filter class this player draws ("BlurFilter", ...).
bool IsFilterClass(const std::string& name);

// new BlurFilter(blurX = 4, blurY = 4, quality = 1) and
// new ColorMatrixFilter(matrix = identity).
Value MakeFilter(const std::string& name, const std::vector<Value>& args, const MakeScriptObject& make,
                 const NumberOf& num);

// The filters of an array; what is not a filter this player draws is left
// out, as anything that is not an array leaves no filters.
format::FilterList FiltersOf(const Value& array, const NumberOf& num);

// A clip's filters as an array of new filter objects.
Value FilterArray(const format::FilterList& filters, const MakeScriptObject& make);

}  // namespace SWF::engine

#pragma once
#include <string>

#include "host/core/Object.h"
#include "host/core/Fields.h"
#include "host/ui/TextLayout.h"

namespace host {

// When a button calls its handlers: as the finger lifts over it (menus: a press can be
// taken back by sliding off) or as soon as it goes down (the jump and fire buttons).
enum class ClickOn { Release, Press };

// A value-changed handler given in data: like a button's handler, but a handler that
// takes a number gets the new value ("Class.Handler" of a `f.handler(name, &C::fn)` with
// a float parameter); one without a parameter is just called.
struct ValueHandlerRef {
    ObjectRef object;
    std::string className;
    std::string handler;
    // False when the object or its component is gone.
    bool call(float value) const;
};

// A font file by asset path ("fonts/ronin.ttf"); empty is the game's font.
struct FontName {
    std::string path;
    bool operator==(const FontName&) const = default;
};

template <>
struct FieldReader<FontName> {
    static constexpr const char* kind = "a font file (\"fonts/NAME.ttf\")";
    static std::string read(const DataValue& v, FontName& out, BindContext& ctx);
};
template <>
struct FieldReader<HAlign> {
    static constexpr const char* kind = "\"left\", \"center\" or \"right\"";
    static std::string read(const DataValue& v, HAlign& out, BindContext& ctx);
};
template <>
struct FieldReader<VAlign> {
    static constexpr const char* kind = "\"top\", \"middle\" or \"bottom\"";
    static std::string read(const DataValue& v, VAlign& out, BindContext& ctx);
};
template <>
struct FieldReader<ClickOn> {
    static constexpr const char* kind = "\"release\" or \"press\"";
    static std::string read(const DataValue& v, ClickOn& out, BindContext& ctx);
};
template <>
struct FieldReader<ValueHandlerRef> {
    static constexpr const char* kind = "a handler {\"object\": path, \"call\": \"Class.Handler\"}";
    static std::string read(const DataValue& v, ValueHandlerRef& out, BindContext& ctx);
};

}  // namespace host

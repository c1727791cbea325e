/*
 * Builds and searches the tree of parsed values. A factory sets the kind and its matching payload
 * and leaves the rest at defaults, so callers test the kind before reading. Members form a list in
 * insertion order, searched from the front.
 */
#include "host/core/DataValue.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace host {

DataValue DataValue::boolean(bool b) {
    DataValue v;
    v.kind_ = Kind::Bool;
    v.bool_ = b;
    return v;
}

DataValue DataValue::number(double d, bool integral) {
    DataValue v;
    v.kind_ = Kind::Number;
    v.number_ = d;
    v.integral_ = integral;
    return v;
}

DataValue DataValue::string(std::string s) {
    DataValue v;
    v.kind_ = Kind::String;
    v.string_ = std::move(s);
    return v;
}

DataValue DataValue::array(std::vector<DataValue> items) {
    DataValue v;
    v.kind_ = Kind::Array;
    v.items_ = std::move(items);
    return v;
}

DataValue DataValue::object(std::vector<Member> members) {
    DataValue v;
    v.kind_ = Kind::Object;
    v.members_ = std::move(members);
    return v;
}

// If a key occurs twice in the list, the first one wins.
const DataValue* DataValue::find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    for (const auto& m : members_)
        if (m.first == key) return &m.second;
    return nullptr;
}

void DataValue::set(std::string key, DataValue v) {
    // A value of another kind, null included, first becomes an empty object and loses its old
    // content.
    if (kind_ != Kind::Object) *this = object();
    for (auto& m : members_)
        if (m.first == key) {
            m.second = std::move(v);
            return;
        }
    members_.emplace_back(std::move(key), std::move(v));
}

std::string DataValue::describe() const {
    switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return bool_ ? "true" : "false";
    case Kind::Number: {
        // The stream's default precision is six significant digits, so 1234567 is shown as
        // 1.23457e+06.
        std::ostringstream s;
        s << number_;
        return s.str();
    }
    case Kind::String: return "\"" + string_ + "\"";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
    }
    return "a value";
}

// The empty check matters: all_of is true for no members, and {} would otherwise count as a note.
bool isOnlyComments(const DataValue& v) {
    return v.isObject() && !v.members().empty() &&
           std::all_of(v.members().begin(), v.members().end(), [](const auto& m) { return isCommentKey(m.first); });
}

}  // namespace host

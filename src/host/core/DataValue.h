#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// A parsed value from a data file (scene, template, map property, setting). Our own small
// tree so that the JSON library stays inside the loader.
class DataValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, DataValue>;

    DataValue() = default;
    static DataValue boolean(bool b);
    static DataValue number(double d, bool integral);
    static DataValue string(std::string s);
    static DataValue array(std::vector<DataValue> items = {});
    static DataValue object(std::vector<Member> members = {});

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    // A number written without a fraction or exponent part.
    bool isIntegral() const { return kind_ == Kind::Number && integral_; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    bool asBool() const { return bool_; }
    double asNumber() const { return number_; }
    const std::string& asString() const { return string_; }
    const std::vector<DataValue>& items() const { return items_; }
    std::vector<DataValue>& items() { return items_; }
    const std::vector<Member>& members() const { return members_; }
    std::vector<Member>& members() { return members_; }

    // Member lookup on an object; null when absent or not an object.
    const DataValue* find(std::string_view key) const;
    void set(std::string key, DataValue v);

    // Short description for error messages: `"text"`, `12`, `an array`, ...
    std::string describe() const;

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    bool integral_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<DataValue> items_;
    std::vector<Member> members_;
};

// A member named "comment" or "_comment" is a note for whoever edits the file, wherever it
// stands: the readers of game data skip it, and it is never taken for a field or a name.
inline bool isCommentKey(std::string_view key) { return key == "comment" || key == "_comment"; }

// An object of nothing but notes (a heading between the entries of a list): it makes nothing.
bool isOnlyComments(const DataValue& v);

}  // namespace host

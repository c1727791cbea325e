// The only file that includes the JSON library: it is slow to compile, so it stays here.
#include <nlohmann/json.hpp>

#include "host/data/Json.h"

namespace host {

namespace {

// ordered_json keeps members in file order, so object lists and errors follow the file.
using Json = nlohmann::ordered_json;

DataValue convert(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return DataValue();
    case Json::value_t::boolean: return DataValue::boolean(j.get<bool>());
    case Json::value_t::number_integer: return DataValue::number(static_cast<double>(j.get<std::int64_t>()), true);
    case Json::value_t::number_unsigned: return DataValue::number(static_cast<double>(j.get<std::uint64_t>()), true);
    case Json::value_t::number_float: return DataValue::number(j.get<double>(), false);
    case Json::value_t::string: return DataValue::string(j.get<std::string>());
    case Json::value_t::array: {
        std::vector<DataValue> items;
        items.reserve(j.size());
        for (const auto& e : j) items.push_back(convert(e));
        return DataValue::array(std::move(items));
    }
    case Json::value_t::object: {
        std::vector<DataValue::Member> members;
        members.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) members.emplace_back(it.key(), convert(it.value()));
        return DataValue::object(std::move(members));
    }
    default: return DataValue();
    }
}

// Thrown from the parser's callback to stop at the first container past the limit.
struct TooDeep {};

}  // namespace

bool parseJson(std::string_view text, DataValue& out, std::string& error) {
    // The library builds its tree without recursing, but convert() and every reader after
    // it recurse: the depth is held here, once for every file the game reads.
    auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        out = convert(Json::parse(text.begin(), text.end(), limitDepth, true, true));
        return true;
    } catch (const TooDeep&) {
        error = "lists and objects are nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    } catch (const Json::exception& e) {
        error = e.what();
        // Drop the library's "[json.exception.parse_error.101]" prefix.
        if (auto pos = error.find("] "); pos != std::string::npos) error = error.substr(pos + 2);
        return false;
    }
}

}  // namespace host

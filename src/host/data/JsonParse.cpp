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

}  // namespace

bool parseJson(std::string_view text, DataValue& out, std::string& error) {
    try {
        out = convert(Json::parse(text.begin(), text.end(), nullptr, true, true));
        return true;
    } catch (const Json::exception& e) {
        error = e.what();
        // Drop the library's "[json.exception.parse_error.101]" prefix.
        if (auto pos = error.find("] "); pos != std::string::npos) error = error.substr(pos + 2);
        return false;
    }
}

}  // namespace host

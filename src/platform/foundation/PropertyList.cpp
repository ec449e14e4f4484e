#include "platform/foundation/PropertyList.h"

#include "platform/foundation/FileManager.h"

#include <openssl/evp.h>
#include <plist/plist.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <limits>
#include <memory>

namespace foundation {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Property-list dates count from 2001-01-01 UTC.
constexpr int64_t kReferenceDateMillis = 978'307'200'000;

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

std::string base64Encode(const char* bytes, uint64_t length)
{
    std::string out(4 * ((length + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(bytes),
        static_cast<int>(length));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::optional<std::string> base64Decode(const std::string& text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

json toJson(plist_t node, int depth)
{
    if (!node || depth > 512)
        return nullptr;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return v != 0;
    }
    case PLIST_UINT:
    case PLIST_UID: {
        uint64_t v = 0;
        if (plist_get_node_type(node) == PLIST_UID)
            plist_get_uid_val(node, &v);
        else
            plist_get_uint_val(node, &v);
        return static_cast<int64_t>(v); // the library keeps integers as signed 64-bit
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return v;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char* p = plist_get_string_ptr(node, &length);
        return p ? std::string(p, length) : std::string();
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return json { { "$date", kReferenceDateMillis + int64_t(sec) * 1000 + usec / 1000 } };
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* p = plist_get_data_ptr(node, &length);
        return json { { "$data", base64Encode(p, p ? length : 0) } };
    }
    case PLIST_ARRAY: {
        json out = json::array();
        uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i)
            out.push_back(toJson(plist_array_get_item(node, i), depth + 1));
        return out;
    }
    case PLIST_DICT: {
        json out = json::object();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!value) {
                free(key);
                break;
            }
            out[key ? key : ""] = toJson(value, depth + 1);
            free(key);
        }
        free(it);
        return out;
    }
    default:
        return nullptr;
    }
}

plist_t fromJson(const json& value, int depth)
{
    if (depth > 512)
        return nullptr;
    switch (value.type()) {
    case json::value_t::boolean:
        return plist_new_bool(value.get<bool>() ? 1 : 0);
    case json::value_t::number_integer:
        return plist_new_uint(static_cast<uint64_t>(value.get<int64_t>()));
    case json::value_t::number_unsigned: {
        uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return plist_new_real(static_cast<double>(v));
        return plist_new_uint(v);
    }
    case json::value_t::number_float: {
        double v = value.get<double>();
        return std::isfinite(v) ? plist_new_real(v) : nullptr;
    }
    case json::value_t::string:
        return plist_new_string(value.get_ref<const std::string&>().c_str());
    case json::value_t::array: {
        plist_t out = plist_new_array();
        for (const auto& element : value)
            if (plist_t item = fromJson(element, depth + 1))
                plist_array_append_item(out, item);
        return out;
    }
    case json::value_t::object: {
        if (value.size() == 1 && value.contains("$date") && value["$date"].is_number()) {
            int64_t millis = value["$date"].get<int64_t>() - kReferenceDateMillis;
            int64_t sec = millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
            int64_t usec = (millis - sec * 1000) * 1000;
            if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max())
                return nullptr;
            return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>(usec));
        }
        if (value.size() == 1 && value.contains("$data") && value["$data"].is_string()) {
            if (auto bytes = base64Decode(value["$data"].get<std::string>()))
                return plist_new_data(bytes->data(), bytes->size());
        }
        plist_t out = plist_new_dict();
        for (const auto& [key, member] : value.items())
            if (plist_t item = fromJson(member, depth + 1))
                plist_dict_set_item(out, key.c_str(), item);
        return out;
    }
    default:
        return nullptr;
    }
}

} // namespace

std::optional<json> PropertyList::parse(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    Node root(raw);
    if (!root)
        return std::nullopt;
    return toJson(root.get(), 0);
}

std::optional<std::string> PropertyList::toXml(const json& value)
{
    if (!value.is_object() && !value.is_array())
        return std::nullopt;
    Node root(fromJson(value, 0));
    if (!root)
        return std::nullopt;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    std::string out(xml, length);
    plist_to_xml_free(xml);
    return out;
}

json PropertyList::readFile(const fs::path& path)
{
    if (!FileManager::exists(path))
        return nullptr;
    auto bytes = FileManager::read(path);
    if (!bytes) {
        spdlog::error("property list {} cannot be read", path.string());
        return nullptr;
    }
    if (auto value = parse(*bytes))
        return std::move(*value);
    auto aside = FileManager::keepAside(path);
    spdlog::error("property list {} is damaged; kept aside as {}; read as empty", path.string(),
        aside ? aside->string() : std::string("(no copy)"));
    return nullptr;
}

bool PropertyList::writeFile(const fs::path& path, const json& value)
{
    auto xml = toXml(value);
    if (!xml) {
        spdlog::error("property list {}: only a dictionary or an array can be written", path.string());
        return false;
    }
    return FileManager::writeAtomically(path, *xml);
}

} // namespace foundation

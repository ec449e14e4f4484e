/*
 * Converts property lists to and from JSON and stores them as files. Incoming bytes pass a
 * structural check before libplist parses them, and toJson() then copies the node tree into JSON;
 * the way out runs through fromJson(), XML text and an atomic write. Dates and raw data, which
 * JSON has no type for, travel as objects with the single member "$date" (milliseconds since 1970)
 * or "$data" (base64). The checks and both conversions share one depth limit, which bounds the
 * recursion.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Numbers.h"

#include <openssl/evp.h>
#include <plist/plist.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace foundation {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Property-list dates count from 2001-01-01 UTC.
constexpr int64_t kReferenceDateMillis = 978'307'200'000;

// Freeing a node frees its whole subtree, so only a root may be held this way, never a child that
// still has a parent.
struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

std::string base64Encode(const char* bytes, uint64_t length)
{
    // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock() also writes a closing NUL, which lands on the string's own terminator.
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
    // EVP_DecodeBlock() counts padding as decoded zero bytes, so they are cut off here: "TQ=="
    // decodes to 3 bytes, less 2 for the padding, leaving the single byte "M".
    size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

// Deeper than this the library's recursive parser and free run out of stack; no real list
// comes near it.
constexpr int kMaxDepth = 512;
// A binary list may name one object from many places; the library copies it for each, so
// the expanded tree is bounded too.
constexpr uint64_t kMaxBinaryNodes = uint64_t(1) << 20;

uint64_t bigEndian(const unsigned char* p, unsigned size)
{
    // The first byte is the most significant: 01 2c gives 0x012c = 300. A size above 8 would shift
    // the leading bytes out, so callers check their widths first.
    uint64_t v = 0;
    for (unsigned i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Whether a binary list is one the library parses without harm: its objects inside the file,
// containers nested at most kMaxDepth deep (a cycle counts as too deep), and no dictionary key
// holding a NUL (the library asserts on a UTF-16 one and cuts an ASCII one short).
bool binaryIsSafe(std::string_view bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint64_t n = bytes.size();
    // Room for the 8-byte header and the 32-byte trailer; without it the trailer pointer below
    // would fall before the buffer.
    if (n < 8 + 32)
        return false;
    const unsigned char* trailer = b + n - 32;
    const unsigned offsetSize = trailer[6], refSize = trailer[7];
    const uint64_t count = bigEndian(trailer + 8, 8), top = bigEndian(trailer + 16, 8);
    const uint64_t table = bigEndian(trailer + 24, 8);
    // The order matters: table is held to n - 32 before it is subtracted, so the difference cannot
    // wrap, and dividing avoids the overflow that count * offsetSize could have. With n = 100,
    // table = 60 and one-byte offsets, (100 - 32 - 60) / 1 allows 8 objects.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || top >= count
        || table < 8 || table > n - 32 || count > (n - 32 - table) / offsetSize)
        return false;

    // Where an object's marker is, or 0 when it lies outside the object area.
    auto objectAt = [&](uint64_t index) -> uint64_t {
        // The index must be below count, or this reads past the offset table; top and every child
        // reference are tested before they get here. Zero can mean "outside" because a valid
        // offset is at least 8.
        const uint64_t offset = bigEndian(b + table + index * offsetSize, offsetSize);
        return offset >= 8 && offset < table ? offset : 0;
    };
    // The element count of a container or the length of a string at `at`, and where its
    // contents start; false when it does not fit in the object area.
    auto sizeOf = [&](uint64_t at, uint64_t& size, uint64_t& start) {
        // The low four bits hold the size, or 0x0f when an integer object with the size follows.
        // For af 11 01 2c the width is 1 << 1 = 2, the size is 0x012c = 300, and the contents
        // start at at + 4.
        size = b[at] & 0x0f;
        start = at + 1;
        if (size != 0x0f)
            return true;
        if (start >= table || (b[start] & 0xf0) != 0x10)
            return false;
        const unsigned width = 1u << (b[start] & 0x0f);
        if (width > 8 || start + 1 + width > table)
            return false;
        size = bigEndian(b + start + 1, width);
        start += 1 + width;
        return true;
    };
    auto keyHasNul = [&](uint64_t index) {
        // Answers true also for a key that cannot be read within the object area, so that the
        // caller refuses the list.
        const uint64_t at = objectAt(index);
        if (at == 0)
            return true;
        const unsigned type = b[at] >> 4;
        if (type != 0x5 && type != 0x6)
            return false;
        uint64_t length = 0, start = 0;
        if (!sizeOf(at, length, start))
            return true;
        // The length of a UTF-16 string counts two-byte units, and a unit is NUL only when both
        // its bytes are zero: 00 41 is the letter A and passes.
        const uint64_t unit = type == 0x6 ? 2 : 1;
        if (length > (table - start) / unit)
            return true;
        for (uint64_t i = 0; i < length; ++i) {
            bool nul = true;
            for (uint64_t k = 0; k < unit; ++k)
                nul = nul && b[start + i * unit + k] == 0;
            if (nul)
                return true;
        }
        return false;
    };

    // The walk uses its own stack, not recursion, so deep input cannot exhaust the thread's.
    // Objects are not marked as seen: one named from several places is counted each time, as in
    // the expanded tree, and a cycle goes on until a limit stops it.
    std::vector<std::pair<uint64_t, int>> pending { { top, 0 } };
    uint64_t visited = 0;
    while (!pending.empty()) {
        const auto [index, depth] = pending.back();
        pending.pop_back();
        if (++visited > kMaxBinaryNodes)
            return false;
        const uint64_t at = objectAt(index);
        if (at == 0)
            return false;
        const unsigned type = b[at] >> 4;
        // Only arrays (0xa), sets (0xc) and dictionaries (0xd) refer to other objects; anything
        // else is a leaf.
        if (type != 0xa && type != 0xc && type != 0xd)
            continue;
        if (depth + 1 > kMaxDepth)
            return false;
        uint64_t size = 0, start = 0;
        if (!sizeOf(at, size, start))
            return false;
        // A dictionary stores all its key references first and then as many value references, so 3
        // entries with two-byte references take 12 bytes, and only indexes below size are keys.
        const uint64_t refs = type == 0xd ? 2 : 1;
        if (size > (table - start) / refSize / refs)
            return false;
        for (uint64_t i = 0; i < size * refs; ++i) {
            const uint64_t child = bigEndian(b + start + i * refSize, refSize);
            if (child >= count)
                return false;
            if (type == 0xd && i < size && keyHasNul(child))
                return false;
            pending.emplace_back(child, depth + 1);
        }
    }
    return true;
}

// Whether an XML list nests its elements at most kMaxDepth deep. Comments, CDATA sections,
// declarations and processing instructions are skipped; any other tag counts.
bool xmlIsSafe(std::string_view text)
{
    // Counts open elements: in <plist><dict><true/></dict></plist> the depth goes 1, 2, stays 2 at
    // the self-closing tag, then falls to 1 and 0.
    int depth = 0;
    size_t i = 0;
    auto skipPast = [&](std::string_view end) {
        const size_t found = text.find(end, i);
        i = found == std::string_view::npos ? text.size() : found + end.size();
    };
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            skipPast("?>");
        } else if (rest.starts_with("<!")) {
            skipPast(">");
        } else if (rest.starts_with("</")) {
            // Held at zero, so that stray closing tags cannot build up a negative depth that would
            // let later elements nest beyond the limit.
            depth = std::max(0, depth - 1);
            skipPast(">");
        } else {
            const size_t close = text.find('>', i);
            if (close == std::string_view::npos)
                return true; // unfinished: the library refuses it
            if (text[close - 1] != '/' && ++depth > kMaxDepth)
                return false;
            i = close + 1;
        }
    }
    return true;
}

// Checked before the library sees the bytes: it parses the formats it knows by their first
// bytes, and aborts or overflows its stack on what these refuse.
bool libraryCanTake(std::string_view bytes)
{
    if (bytes.starts_with("bplist"))
        return binaryIsSafe(bytes);
    return xmlIsSafe(bytes);
}

json toJson(plist_t node, int depth)
{
    if (!node || depth > kMaxDepth)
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
        // One second and 500000 microseconds after the reference date become 978307200000 + 1000 +
        // 500 = 978307201500.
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
            // The key is a fresh copy that has to be freed here, also on the last round, while the
            // value still belongs to the tree. A null value marks the end.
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
    // Null means that the value has no property-list form, as with JSON null, a non-finite real or
    // a date out of range. The containers below leave such members out, so [1, null, 2] becomes a
    // list of two and later elements move up.
    if (depth > kMaxDepth)
        return nullptr;
    switch (value.type()) {
    case json::value_t::boolean:
        return plist_new_bool(value.get<bool>() ? 1 : 0);
    case json::value_t::number_integer:
        // A negative number passes as its two's-complement bits, the counterpart of the signed
        // cast in toJson(): -1 goes in as 2^64 - 1.
        return plist_new_uint(static_cast<uint64_t>(value.get<int64_t>()));
    case json::value_t::number_unsigned: {
        uint64_t v = value.get<uint64_t>();
        // From 2^63 up the value would read back as negative, so it is stored as a real, at the
        // cost of exact digits.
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
            // Clamped far beyond the library's 32-bit seconds first, so that nothing overflows.
            int64_t millis = std::clamp(integerOf<int64_t>(value["$date"]), -(int64_t(1) << 62), int64_t(1) << 62)
                - kReferenceDateMillis;
            // Seconds are rounded down, not toward zero, so that the microseconds are never
            // negative: -1500 ms gives -((1500 + 999) / 1000) = -2 seconds, and (-1500 + 2000) *
            // 1000 = 500000 microseconds.
            int64_t sec = millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
            int64_t usec = (millis - sec * 1000) * 1000;
            if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max())
                return nullptr;
            return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>(usec));
        }
        if (value.size() == 1 && value.contains("$data") && value["$data"].is_string()) {
            // Text that is not valid base64 falls through and is kept as an ordinary dictionary
            // with a "$data" string.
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
    // The library takes a 32-bit length; a larger size would be cut by the cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    if (!libraryCanTake(bytes)) {
        spdlog::warn("property list refused: nested too deep, or a key that holds a NUL");
        return std::nullopt;
    }
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    // Takes ownership at once, so that each return below frees the tree.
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
    // Copied because the buffer is the library's and has to go back through its own free function.
    std::string out(xml, length);
    plist_to_xml_free(xml);
    return out;
}

json PropertyList::readFile(const fs::path& path)
{
    // Null stands for a missing, an unreadable and a damaged file alike; only the last two are
    // logged. An unreadable file is left where it is, and only one that was read but did not parse
    // goes to keepAside().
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
    // The text is complete before the path is touched, so a value that cannot be converted leaves
    // an existing file as it was.
    if (!xml) {
        spdlog::error("property list {}: only a dictionary or an array can be written", path.string());
        return false;
    }
    return FileManager::writeAtomically(path, *xml);
}

} // namespace foundation

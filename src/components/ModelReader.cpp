/*
 * Fills model objects from JSON text that is walked forward once the nesting check has passed.
 * readArray finds the elements of a top-level list, copies them one by one into a padded window
 * and gives each value to a callback, which can pass it to read. There every key is looked up in
 * byKey_, and take hands the value to the fields behind it, either as one scalar or as parsed
 * JSON. Values that no field takes go through check, so bad text in them still throws. A simdjson
 * value can be consumed once, which decides the order of many steps here.
 */
#include "components/ModelReader.h"

#include "components/BaseModel.h"
#include "platform/foundation/JsonLimits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>
#include <stdexcept>

namespace {

using simdjson::ondemand::json_type;
using Kind = ModelReader::Scalar::Kind;

// Equals the four 64-bit words of seen_. The constructor refuses a class with more columns,
// because mark indexes the words without a bounds test.
constexpr size_t kMaxColumns = 256; // the bits of Filling

[[noreturn]] void fail(simdjson::error_code code) { throw simdjson::simdjson_error(code); }

// A raw simdjson token can carry the whitespace that follows the value, which isIntegerToken would
// refuse.
std::string_view trimmed(std::string_view token)
{
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

// "-?(0|[1-9][0-9]*)": an integer in JSON's grammar.
bool isIntegerToken(std::string_view token)
{
    size_t i = token.empty() || token[0] != '-' ? 0 : 1;
    // The first test catches an empty token and a lone "-"; the second refuses leading zeros, so
    // "0" and "-0" pass while "01" does not.
    if (i == token.size() || (token[i] == '0' && token.size() > i + 1))
        return false;
    for (; i < token.size(); ++i)
        if (token[i] < '0' || token[i] > '9')
            return false;
    return true;
}

ModelReader::Scalar number(ModelReader::Value& value)
{
    ModelReader::Scalar out;
    // Taken before get_number, which consumes the value; the error path below still needs the
    // text.
    const std::string_view token = trimmed(value.raw_json_token());
    simdjson::ondemand::number n;
    if (const auto error = value.get_number().get(n); error) {
        // An integer beyond 64 bits, which the dictionary form's parser reads as a double.
        if (!isIntegerToken(token))
            fail(error);
        // strtod needs a terminated string, and the token is only a view into the text. For
        // example, 18446744073709551616, one past the unsigned range, comes out as about 1.8e19.
        const std::string digits(token);
        out.real = std::strtod(digits.c_str(), nullptr);
        // An integer with several hundred digits overflows even a double; the parser's own error
        // is then thrown.
        if (!std::isfinite(out.real))
            fail(error);
        out.kind = Kind::Real;
        return out;
    }
    switch (n.get_number_type()) {
    case simdjson::ondemand::number_type::signed_integer:
        out.kind = Kind::Integer;
        out.integer = n.get_int64();
        break;
    case simdjson::ondemand::number_type::unsigned_integer:
        out.kind = Kind::Unsigned;
        out.unsignedInteger = n.get_uint64();
        break;
    default:
        out.kind = Kind::Real;
        out.real = n.get_double();
        break;
    }
    return out;
}

// The whole value's text, checked.
std::string_view rawText(ModelReader::Value& value)
{
    switch (value.type()) {
    case json_type::object: {
        ModelReader::Object object = value.get_object();
        return object.raw_json();
    }
    case json_type::array: {
        simdjson::ondemand::array array = value.get_array();
        return array.raw_json();
    }
    default: {
        // The token must be taken before check, which consumes the value.
        const std::string_view token = trimmed(value.raw_json_token());
        ModelReader::check(value);
        return token;
    }
    }
}

} // namespace

// Builds the key table once, so one reader can serve many dictionaries. The class is held by
// reference and its columns by pointer, so it must outlive the reader.
ModelReader::ModelReader(const ModelClass& cls)
    : cls_(cls)
    , pristine_(cls.newInstance())
{
    const auto& columns = cls.columns();
    if (columns.size() > kMaxColumns)
        throw std::length_error("ModelReader: too many columns in " + cls.className());
    // Several columns may share a dictionary key, so a key leads to a list of targets. The
    // column's position is kept as its bit number in Filling.
    for (size_t i = 0; i < columns.size(); ++i)
        byKey_[cls.dictionaryKey(columns[i])].push_back({ &columns[i], i });
}

std::string_view ModelReader::keyOf(simdjson::ondemand::field& field)
{
    // The bytes as they stand when there is no escape in them; the text's end was checked
    // before any value was read.
    const char* begin = field.key().raw();
    const char* end = begin;
    // The scan has no length test: it relies on the closing quote being there.
    while (*end != '"' && *end != '\\')
        ++end;
    if (*end == '"')
        return { begin, size_t(end - begin) };
    // With an escape present, simdjson decodes the key into its own buffer and throws if the
    // escape is invalid.
    return field.unescaped_key();
}

ModelReader::Scalar ModelReader::scalar(Value value)
{
    Scalar out;
    switch (value.type()) {
    case json_type::null:
        // The type is judged from the first character alone, so a misspelt word such as "nul" gets
        // this far and is refused here.
        if (!value.is_null())
            fail(simdjson::N_ATOM_ERROR);
        break;
    case json_type::boolean:
        out.kind = Kind::Boolean;
        out.boolean = value.get_bool();
        break;
    case json_type::string:
        out.kind = Kind::Text;
        out.text = value.get_string();
        break;
    case json_type::number:
        out = number(value);
        break;
    case json_type::object:
    case json_type::array:
        check(value);
        out.kind = Kind::Other;
        break;
    }
    return out;
}

// Recurses once per nesting level and ends in scalar, whose conversions throw on a bad value.
void ModelReader::check(Value value)
{
    switch (value.type()) {
    case json_type::object:
        for (auto result : value.get_object()) {
            simdjson::ondemand::field field = std::move(result);
            // The result is dropped on purpose: the call makes a bad escape in the key throw.
            keyOf(field);
            check(field.value());
        }
        break;
    case json_type::array:
        for (auto element : value.get_array())
            check(element.value());
        break;
    default:
        scalar(value);
        break;
    }
}

int64_t ModelReader::integerOf(const Scalar& scalar)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    switch (scalar.kind) {
    case Kind::Integer:
        return scalar.integer;
    case Kind::Unsigned:
        // Capped, not wrapped: 18446744073709551615 gives 9223372036854775807, where a plain cast
        // would give -1.
        return int64_t(std::min<uint64_t>(scalar.unsignedInteger, uint64_t(kMax)));
    case Kind::Real:
        if (std::isnan(scalar.real))
            return 0;
        // The bound is 2^63 as a double. Casting a real outside the 64-bit range is undefined
        // behaviour, so both ends are cut off before the cast.
        if (scalar.real >= 9.2233720368547758e18)
            return kMax;
        if (scalar.real <= -9.2233720368547758e18)
            return kMin;
        // Truncates towards zero: -2.9 gives -2.
        return int64_t(scalar.real);
    case Kind::Text: {
        int64_t out = 0;
        // Stops at the first character that is no digit, so "42abc" gives 42. With no leading
        // number, a space in front or a number too large, out keeps its 0.
        std::from_chars(scalar.text.data(), scalar.text.data() + scalar.text.size(), out);
        return out;
    }
    default:
        return 0;
    }
}

// Records that a column has been given a value. Column 70, for example, is bit 6 of word 1. On a
// second visit the field first goes back to its value in a new instance; without that,
// {"a":1,"a":null} would keep the 1, since a null sets nothing.
void ModelReader::mark(Filling& filling, const Target& target) const
{
    uint64_t& word = filling.seen_[target.index / 64];
    const uint64_t bit = uint64_t(1) << (target.index % 64);
    // A key given again: its last value counts, as if the earlier ones were not there.
    if (word & bit)
        target.column->field->copyValue(filling.model_, *pristine_);
    word |= bit;
}

void ModelReader::set(Filling& filling, const Target& target, const Scalar& scalar) const
{
    // Comes before the kind is looked at, so that a repeated key undoes the earlier value even
    // when the new one is null.
    mark(filling, target);
    const ModelField& field = *target.column->field;
    BaseModel& model = filling.model_;
    // These field types take JSON, so the scalar is wrapped again. Only the take overload for an
    // already read scalar leads here; the other one sends such fields through rawText.
    switch (field.type()) {
    case FieldType::Json:
    case FieldType::Models:
    case FieldType::Record: {
        nlohmann::json value;
        switch (scalar.kind) {
        case Kind::Integer:
            value = scalar.integer;
            break;
        case Kind::Unsigned:
            value = scalar.unsignedInteger;
            break;
        case Kind::Real:
            value = scalar.real;
            break;
        case Kind::Boolean:
            value = scalar.boolean;
            break;
        case Kind::Text:
            value = std::string(scalar.text);
            break;
        default:
            return;
        }
        field.setFromJson(model, value);
        return;
    }
    default:
        break;
    }
    switch (scalar.kind) {
    case Kind::Integer:
        field.setFromStored(model, scalar.integer);
        return;
    case Kind::Unsigned:
        // The stored form is signed, so larger values are capped at the signed maximum, as in
        // integerOf.
        field.setFromStored(model,
            int64_t(std::min<uint64_t>(scalar.unsignedInteger, uint64_t(std::numeric_limits<int64_t>::max()))));
        return;
    case Kind::Real:
        field.setFromStored(model, scalar.real);
        return;
    case Kind::Boolean:
        field.setFromStored(model, int64_t(scalar.boolean ? 1 : 0));
        return;
    case Kind::Text:
        // The text is copied because the view dies when the reader moves on.
        field.setFromStored(model, SqlValue(std::string(scalar.text)));
        return;
    default:
        return; // null leaves the field; an object or a list names no scalar
    }
}

bool ModelReader::take(Filling& filling, std::string_view key, Value value) const
{
    auto it = byKey_.find(key);
    if (it == byKey_.end()) {
        // An unknown key's value is still read to its end, so faults inside it are not missed.
        check(value);
        return false;
    }
    const std::vector<Target>& targets = it->second;
    // One target of these types is enough to send the value through the JSON parser for all
    // targets of the key, as the value can be consumed only once.
    bool whole = false;
    for (const Target& target : targets) {
        const FieldType type = target.column->field->type();
        whole = whole || type == FieldType::Json || type == FieldType::Models || type == FieldType::Record;
    }
    if (!whole) {
        // Read once and shared by all targets, for the same reason.
        const Scalar read = scalar(value);
        for (const Target& target : targets)
            set(filling, target, read);
        return true;
    }
    // Lists, dictionaries and records are rare in bulk answers: they go through the
    // dictionary form's own parser.
    const std::string_view text = rawText(value);
    // Parsing without exceptions gives a discarded value on bad text, which is turned into a
    // simdjson error so that callers meet a single kind of fault.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        fail(simdjson::TAPE_ERROR);
    for (const Target& target : targets) {
        mark(filling, target);
        target.column->field->setFromJson(filling.model_, parsed);
    }
    return true;
}

bool ModelReader::take(Filling& filling, std::string_view key, const Scalar& scalar) const
{
    auto it = byKey_.find(key);
    // No check is needed here: the caller has already read the value.
    if (it == byKey_.end())
        return false;
    for (const Target& target : it->second)
        set(filling, target, scalar);
    return true;
}

std::shared_ptr<BaseModel> ModelReader::read(Value value) const
{
    if (value.type() != json_type::object) {
        check(value);
        return nullptr;
    }
    auto model = cls_.newInstance();
    // Repeated keys are tracked per dictionary, so each model gets a Filling of its own.
    Filling filling(*model);
    for (auto result : value.get_object()) {
        simdjson::ondemand::field field = std::move(result);
        const std::string_view key = keyOf(field);
        // The result is ignored: unknown keys are allowed and already checked.
        take(filling, key, field.value());
    }
    return model;
}

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Walks a top-level list by its brackets and quotes alone, handing each element's text to
// `span` in order. It keeps no index of the whole text: the elements are read one at a time
// afterwards, so that the reader's working memory is one element's, not the answer's (an
// index of a 30 MB answer is four times its size). The elements' insides are the element
// reader's to check; this checks what lies between them.
template <class Span>
ModelReader::Outcome splitList(std::string_view text, Span&& span)
{
    using Outcome = ModelReader::Outcome;
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && isJsonSpace(text[i]))
            ++i;
    };
    // The closing quote of the string that starts at i, or npos.
    auto stringEnd = [&](size_t at) {
        for (size_t k = at + 1; k < text.size(); ++k) {
            // Jumps to the next quote or backslash. In "a\"b" the backslash at 2 makes k pass over
            // the quote at 3, and the search goes on at 4 and finds the closing quote at 5.
            k = text.find_first_of("\"\\", k);
            if (k == std::string_view::npos)
                return k;
            if (text[k] == '"')
                return k;
            ++k; // the escaped character
        }
        return std::string_view::npos;
    };
    skipSpace();
    if (i == text.size())
        return Outcome::Malformed;
    if (text[i] != '[') {
        const char c = text[i];
        // Only the first character decides: one that can start a JSON value means another top
        // level, anything else is malformed.
        const bool value = c == '{' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n';
        return value ? Outcome::NotAnArray : Outcome::Malformed;
    }
    ++i;
    skipSpace();
    if (i < text.size() && text[i] == ']') {
        ++i;
    } else {
        // The brackets still open inside the current element, innermost last; the vector is reused
        // from element to element.
        std::vector<char> open;
        for (;;) {
            if (i == text.size())
                return Outcome::Malformed;
            const size_t start = i;
            const char first = text[i];
            if (first == '{' || first == '[') {
                open.assign(1, first);
                // The increment also runs after the last bracket is popped, so i ends just behind
                // the element.
                for (++i; !open.empty(); ++i) {
                    if (i == text.size())
                        return Outcome::Malformed;
                    const char c = text[i];
                    if (c == '"') {
                        // Strings are jumped over whole, so a bracket inside one, as in {"a":"}"},
                        // is not counted.
                        i = stringEnd(i);
                        if (i == std::string_view::npos)
                            return Outcome::Malformed;
                    } else if (c == '{' || c == '[') {
                        open.push_back(c);
                    } else if (c == '}' || c == ']') {
                        if (open.back() != (c == '}' ? '{' : '['))
                            return Outcome::Malformed;
                        open.pop_back();
                    }
                }
            } else if (first == '"') {
                i = stringEnd(i);
                if (i == std::string_view::npos)
                    return Outcome::Malformed;
                ++i;
            } else if (first == ',' || first == ']') {
                return Outcome::Malformed; // an element left out
            } else {
                // A bare word or number runs up to whitespace or punctuation. Whether it is valid,
                // as 12 is and 12x is not, is left to the element reader.
                while (i < text.size() && !isJsonSpace(text[i]) && !std::strchr(",]}[{\":", text[i]))
                    ++i;
            }
            // The element is handed over before the text behind it is looked at, so a later fault
            // cannot take it back.
            if (!span(text.substr(start, i - start)))
                return Outcome::Malformed;
            skipSpace();
            if (i == text.size())
                return Outcome::Malformed;
            if (text[i] == ']') {
                ++i;
                break;
            }
            if (text[i] != ',')
                return Outcome::Malformed;
            // After a comma another element must come: for "[1,]" the next round meets the bracket
            // and refuses the text.
            ++i;
            skipSpace();
        }
    }
    // Nothing may follow the list.
    skipSpace();
    return i == text.size() ? Outcome::Read : Outcome::Malformed;
}

} // namespace

ModelReader::Outcome ModelReader::readArray(std::string& text, const std::function<void(Value)>& element)
{
    // A byte-order mark before the text is passed over, as the dictionary form's parser does.
    const size_t skip = std::string_view(text).substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const std::string_view body = std::string_view(text).substr(skip);
    // The checks of values recurse once per level: nesting is limited as the dictionary
    // form's parser limits it, before anything is read.
    if (foundation::jsonTextNestsDeeper(body))
        return Outcome::Malformed;
    // The parser and the window are shared by all elements, so their buffers are reused.
    simdjson::ondemand::parser parser;
    // Each element is read as the one element of a list of its own, with the room behind
    // its bytes that the vectorised reader needs.
    std::string window;
    auto readElement = [&](std::string_view elementText) {
        // Reserving first keeps the capacity at least the padding beyond the text, which iterate
        // requires. {"a":1} has 7 bytes and becomes a 9-byte list.
        window.reserve(elementText.size() + 2 + simdjson::SIMDJSON_PADDING);
        window.assign(1, '[');
        window.append(elementText);
        window.push_back(']');
        simdjson::ondemand::document document = parser.iterate(window.data(), window.size(), window.capacity());
        for (auto item : document.get_array())
            element(item.value());
        // Out of bounds is the wanted answer: it means nothing is left behind the closing bracket.
        return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
    };
    try {
        return splitList(body, readElement);
    } catch (const simdjson::simdjson_error&) {
        // Simdjson errors thrown by the callback end here too; other exceptions pass on to the
        // caller.
        return Outcome::Malformed;
    }
}

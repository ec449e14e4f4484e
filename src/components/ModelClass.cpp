/*
 * Turns a class's field table into everything generic code needs to move its objects between
 * memory, JSON and SQL. The ModelClass constructor derives the columns from the fields once; its
 * methods then walk those columns and leave each single value to ModelField, which reaches the
 * member through a stored member pointer. Values coming in, whether from a column or from a server
 * scalar, meet in setFromStored, so both follow the same conversions. Columns point into the field
 * list and the name index points into the columns, so neither list may change after construction.
 */
#include "components/ModelClass.h"

#include "components/BaseModel.h"
#include "components/QNLogWrapper.h"
#include "platform/foundation/JsonLimits.h"
#include "platform/foundation/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The decimal value at the start of a text, like a numeric text read as an integer: leading
// blanks and a sign, then digits; 0 when there are none, clamped at the 64-bit limits.
int64_t integerValue(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    // The negative range reaches one further: 9223372036854775808 fits only with a minus sign.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = unsigned(text[i] - '0');
        // Tests before multiplying, so the value cannot pass the limit. With 922337203685477580
        // read and the positive limit, a 7 still fits ((limit - 7) / 10 is the same number), while
        // an 8 gives one less and clamps.
        if (value > (limit - digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 + digit;
    }
    // Negating while unsigned also works for the lowest 64-bit value, whose positive counterpart
    // has no signed form.
    return negative ? int64_t(0 - value) : int64_t(value);
}

// YES for a text that starts (after blanks, a sign and zeros) with Y, y, T, t or 1 to 9.
bool boolValue(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Only the first character after the zeros counts, so "007" is true while "0" and "0.5" are
    // false.
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

double doubleValue(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // When strtod converts nothing it leaves end at the start; text after a number is ignored, so
    // "1.5x" gives 1.5.
    return end == begin ? 0.0 : value;
}

// Gives the shortest text that reads back as the same double, whatever the locale: 0.1 becomes
// "0.1" and 3.0 becomes "3".
std::string formatDouble(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

// ---- ModelField ----

ModelField::ModelField(std::string name, FieldType type, Member member, bool secret)
    : name_(std::move(name))
    , type_(type)
    , member_(member)
    , secret_(secret)
{
}

// Leaves member_ at its default, a null member pointer, so methods must handle Record before they
// touch member_.
ModelField::ModelField(std::string name, RecordAccess record)
    : name_(std::move(name))
    , type_(FieldType::Record)
    , record_(std::move(record))
{
}

std::string ModelField::text(const BaseModel& model) const
{
    switch (type_) {
    case FieldType::Integer:
        return std::to_string(model.*std::get<int64_t BaseModel::*>(member_));
    case FieldType::Boolean:
        return model.*std::get<bool BaseModel::*>(member_) ? "1" : "0";
    case FieldType::Double:
        return formatDouble(model.*std::get<double BaseModel::*>(member_));
    case FieldType::Text:
        return model.*std::get<std::string BaseModel::*>(member_);
    case FieldType::Json: {
        const auto& value = model.*std::get<nlohmann::json BaseModel::*>(member_);
        // A null value becomes the empty text instead of "null"; setFromStored turns the empty
        // text back into null.
        return value.is_null() ? std::string() : value.dump();
    }
    case FieldType::Models:
    case FieldType::Record:
        return {};
    }
    return {};
}

std::string ModelField::storedText(const BaseModel& model) const
{
    // Blanks a secret of whatever type, so the texts built from this method carry only an empty
    // value for it.
    return secret_ ? std::string() : text(model);
}

// Keeps the types, where storedText flattens them to text, and returns a secret's real value.
// Nested records go through the caller's conversion, which decides their form.
nlohmann::json ModelField::value(
    const BaseModel& model, const std::function<nlohmann::json(const BaseModel&)>& convertRecord) const
{
    switch (type_) {
    case FieldType::Integer:
        return model.*std::get<int64_t BaseModel::*>(member_);
    case FieldType::Boolean:
        return model.*std::get<bool BaseModel::*>(member_);
    case FieldType::Double:
        return model.*std::get<double BaseModel::*>(member_);
    case FieldType::Text:
        return model.*std::get<std::string BaseModel::*>(member_);
    case FieldType::Json:
        return model.*std::get<nlohmann::json BaseModel::*>(member_);
    case FieldType::Models: {
        auto out = nlohmann::json::array();
        for (const auto& item : (model.*std::get<ModelList BaseModel::*>(member_)).items()) {
            // A list item is either raw JSON, passed on as it is, or a record. An empty record
            // pointer becomes null, so the items keep their positions.
            if (auto* json = std::get_if<nlohmann::json>(&item))
                out.push_back(*json);
            else if (const auto& record = std::get<std::shared_ptr<BaseModel>>(item))
                out.push_back(convertRecord(*record));
            else
                out.push_back(nullptr);
        }
        return out;
    }
    case FieldType::Record:
        if (auto record = record_.get(model))
            return convertRecord(*record);
        return nullptr;
    }
    return nullptr;
}

SqlValue ModelField::storedValue(const BaseModel& model) const
{
    switch (type_) {
    case FieldType::Integer:
        return model.*std::get<int64_t BaseModel::*>(member_);
    case FieldType::Boolean:
        // SqlValue gets an integer here, to match the "integer" column type that the constructor
        // gives booleans.
        return int64_t(model.*std::get<bool BaseModel::*>(member_) ? 1 : 0);
    case FieldType::Double:
        return model.*std::get<double BaseModel::*>(member_);
    case FieldType::Text:
        return secret_ ? std::string() : model.*std::get<std::string BaseModel::*>(member_);
    default:
        // JSON is bound as its text; records and lists of records give the empty text.
        return text(model);
    }
}

// Branches first on what the column held, then on what the field needs, because a column may hold
// another kind than the field. Pairs without a conversion, such as a number for a JSON field,
// leave the field unchanged.
void ModelField::setFromStored(BaseModel& model, SqlValue value) const
{
    static const std::string kEmpty;
    switch (value.kind()) {
    case SqlValue::Kind::Integer: {
        const int64_t v = value.integer();
        switch (type_) {
        case FieldType::Integer:
            model.*std::get<int64_t BaseModel::*>(member_) = v;
            return;
        case FieldType::Boolean:
            model.*std::get<bool BaseModel::*>(member_) = v != 0;
            return;
        case FieldType::Double:
            model.*std::get<double BaseModel::*>(member_) = double(v);
            return;
        case FieldType::Text:
            model.*std::get<std::string BaseModel::*>(member_) = std::to_string(v);
            return;
        default:
            return;
        }
    }
    case SqlValue::Kind::Real: {
        const double v = value.real();
        switch (type_) {
        case FieldType::Integer:
            // A plain cast of a double outside the 64-bit range is undefined in C++, hence the
            // helper.
            model.*std::get<int64_t BaseModel::*>(member_) = foundation::clampedInteger<int64_t>(v);
            return;
        case FieldType::Boolean:
            model.*std::get<bool BaseModel::*>(member_) = v != 0;
            return;
        case FieldType::Double:
            model.*std::get<double BaseModel::*>(member_) = v;
            return;
        case FieldType::Text:
            model.*std::get<std::string BaseModel::*>(member_) = formatDouble(v);
            return;
        default:
            return;
        }
    }
    // NULL shares the text path as an empty text: numbers become 0, booleans false and JSON null.
    case SqlValue::Kind::Null:
    case SqlValue::Kind::Text: {
        const std::string& v = value.isNull() ? kEmpty : value.text();
        switch (type_) {
        case FieldType::Integer:
            model.*std::get<int64_t BaseModel::*>(member_) = integerValue(v);
            return;
        case FieldType::Boolean:
            model.*std::get<bool BaseModel::*>(member_) = boolValue(v);
            return;
        case FieldType::Double:
            model.*std::get<double BaseModel::*>(member_) = doubleValue(v);
            return;
        case FieldType::Text:
            // The parameter is this method's own value, so its text can be moved out; v must not
            // be read after that. NULL has no text to take, hence the clear.
            if (value.isNull())
                (model.*std::get<std::string BaseModel::*>(member_)).clear();
            else
                model.*std::get<std::string BaseModel::*>(member_) = std::move(value.mutableText());
            return;
        case FieldType::Json:
            model.*std::get<nlohmann::json BaseModel::*>(member_)
                = v.empty() ? nlohmann::json() : foundation::parseJson(v, true);
            // The JSON library marks a failed parse with a discarded value; it is replaced by null
            // so that the field holds an ordinary value.
            if ((model.*std::get<nlohmann::json BaseModel::*>(member_)).is_discarded())
                model.*std::get<nlohmann::json BaseModel::*>(member_) = nullptr;
            return;
        default:
            return;
        }
    }
    }
}

void ModelField::setFromJson(BaseModel& model, const nlohmann::json& value) const
{
    using Json = nlohmann::json;
    if (value.is_null())
        return;
    // Checked before anything is copied, since a JSON field or a list keeps the whole nested
    // value. A record needs no check here: its own fields pass through this method one by one.
    if ((type_ == FieldType::Json || type_ == FieldType::Models) && !foundation::withinJsonDepth(value)) {
        QNLogWrapper::logError("A server value for " + name_ + " nests too deep; the field keeps its value");
        return;
    }
    switch (type_) {
    case FieldType::Json:
        model.*std::get<Json BaseModel::*>(member_) = value;
        return;
    case FieldType::Models:
        // A value that is no array leaves the list alone, while an empty array replaces it with an
        // empty list.
        if (value.is_array())
            model.*std::get<ModelList BaseModel::*>(member_) = ModelList::fromJson(value);
        return;
    case FieldType::Record:
        // Builds a new record instead of merging into the old one, so keys missing from the object
        // leave that record's fields at their defaults.
        if (value.is_object())
            record_.set(model, record_.recordClass().createModelFromDic(value));
        return;
    default:
        break;
    }
    // Scalars take the same route as column values, so loosely typed answers still fit: "42" sets
    // an integer field to 42, and true sets a text field to "1".
    switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        setFromStored(model, foundation::integerOf<int64_t>(value));
        return;
    case Json::value_t::number_float:
        setFromStored(model, value.get<double>());
        return;
    case Json::value_t::boolean:
        setFromStored(model, int64_t(value.get<bool>() ? 1 : 0));
        return;
    case Json::value_t::string:
        setFromStored(model, value.get_ref<const std::string&>());
        return;
    default:
        return; // an object or a list names no scalar value
    }
}

void ModelField::copyValue(BaseModel& to, const BaseModel& from) const
{
    // Must come before the visit, as a record field's member pointer is null. The pointer from get
    // goes straight to set, with no copy of the record made here.
    if (type_ == FieldType::Record) {
        record_.set(to, record_.get(from));
        return;
    }
    std::visit([&](auto member) { to.*member = from.*member; }, member_);
}

// ---- ModelClass ----

ModelClass::ModelClass(ModelDescription description, std::vector<ModelField> fields, Factory factory)
    : description_(std::move(description))
    , fields_(std::move(fields))
    , factory_(factory)
{
    if (description_.tableName.empty())
        description_.tableName = description_.className;
    columns_.reserve(fields_.size());
    for (const auto& f : fields_) {
        // Such a field gets no column, so the dictionaries and statements, which walk the columns,
        // pass over it. "rowid" is also the default key name and stands for having no key column.
        if (f.name().empty() || f.name() == "rowid")
            continue;
        Column column;
        column.name = f.name();
        column.fieldName = f.name();
        switch (f.type()) {
        case FieldType::Integer:
        case FieldType::Boolean:
            column.type = "integer";
            break;
        case FieldType::Double:
            column.type = "double";
            break;
        default:
            column.type = "text";
            break;
        }
        // The pointer stays valid because fields_ is not changed after this and the class cannot
        // be copied.
        column.field = &f;
        // The hook runs on the finished column and may change its name, type or attributes; the
        // index and the key are worked out afterwards from the result.
        if (description_.columnAttributes)
            description_.columnAttributes(column);
        columns_.push_back(std::move(column));
    }
    // A second pass, because the index keys are views of the column names and the other entries
    // are pointers to columns: both need columns_ at its final size. Of two columns with one name
    // the index keeps the first.
    for (size_t i = 0; i < columns_.size(); ++i) {
        byName_.emplace(columns_[i].name, i);
        if (columns_[i].name == description_.primaryKey)
            primaryKey_ = &columns_[i];
        if (columns_[i].field->isSecret())
            secrets_.push_back(&columns_[i]);
    }
}

const Column* ModelClass::column(std::string_view name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &columns_[it->second];
}

const ModelField* ModelClass::field(std::string_view name) const
{
    // Searches by column name, which differs from the field's name if the hook renamed the column.
    const Column* c = column(name);
    return c ? c->field : nullptr;
}

// Compares addresses, which works because each class has a single ModelClass object. A field's
// member pointer is valid only on objects of the class that declared it, so the methods below test
// this before reading a model.
bool ModelClass::owns(const BaseModel& model) const { return &model.classInfo() == this; }

std::shared_ptr<BaseModel> ModelClass::createModelFromDic(const nlohmann::json& dictionary) const
{
    if (!dictionary.is_object())
        return nullptr;
    auto model = newInstance();
    for (const auto& column : columns_) {
        auto it = dictionary.find(dictionaryKey(column));
        // A missing key leaves the new object's default in place.
        if (it != dictionary.end())
            column.field->setFromJson(*model, *it);
    }
    return model;
}

std::string ModelClass::getCreateTableSQL() const
{
    std::string definitions;
    for (const auto& column : columns_) {
        if (!definitions.empty())
            definitions += ',';
        definitions += column.name + ' ' + column.type;
        const auto& a = column.attributes;
        // The length applies to text columns only: a length of 64 gives "text(64)".
        if (column.type == "text" && a.length > 0)
            definitions += '(' + std::to_string(a.length) + ')';
        if (a.notNull)
            definitions += " NOT NULL";
        if (a.unique)
            definitions += " UNIQUE";
        if (!a.check.empty())
            definitions += " CHECK(" + a.check + ')';
        if (!a.defaultValue.empty())
            definitions += " DEFAULT " + a.defaultValue;
        if (column.name == description_.primaryKey)
            definitions += " PRIMARY KEY";
    }
    return "CREATE TABLE IF NOT EXISTS " + description_.tableName + '(' + definitions + ')';
}

bool ModelClass::isPrimaryKeyEmpty(const BaseModel& model) const
{
    // Without a key column this answers true, yet getInsertDataSQL then skips nothing, as no
    // column's address equals the null primaryKey_.
    if (!primaryKey_)
        return true;
    const SqlValue value = primaryKey_->field->storedValue(model);
    switch (value.kind()) {
    case SqlValue::Kind::Integer:
        return value.integer() == 0;
    case SqlValue::Kind::Text:
        return value.text().empty();
    // A real number never counts as empty, so a double key of 0.0 is kept.
    default:
        return false;
    }
}

std::string ModelClass::getInsertDataSQL(const BaseModel& model) const
{
    if (!owns(model))
        return {};
    // An empty key is left out of the statement; written as 0, it would make each unsaved model
    // replace the one before it.
    const bool skipKey = isPrimaryKeyEmpty(model);
    std::string names;
    std::string values;
    for (const auto& column : columns_) {
        if (&column == primaryKey_ && skipKey)
            continue;
        if (!names.empty()) {
            names += ',';
            values += ',';
        }
        names += column.name;
        values += '\'';
        // Doubles each quote so that it stays inside the literal: O'Brien becomes 'O''Brien'.
        // Numbers are quoted as well.
        for (char c : column.field->storedText(model)) {
            values += c;
            if (c == '\'')
                values += '\'';
        }
        values += '\'';
    }
    return "replace into " + description_.tableName + '(' + names + ") values (" + values + ')';
}

nlohmann::json ModelClass::getDictionaryForModel(const BaseModel& model) const
{
    auto out = nlohmann::json::object();
    if (!owns(model))
        return out;
    for (const auto& column : columns_) {
        // The key goes under "id", the name createModelFromDic reads it from, and is left out when
        // empty. All values are texts, so an integer key of 42 gives "42", which setFromJson turns
        // back into a number.
        if (&column == primaryKey_) {
            if (!isPrimaryKeyEmpty(model))
                out["id"] = column.field->storedText(model);
            continue;
        }
        out[column.fieldName] = column.field->storedText(model);
    }
    return out;
}

std::string ModelClass::modelValueWithProperty(const Column& column, const BaseModel& model) const
{
    // A model of another class gives the empty text, the same answer as for a secret.
    return owns(model) ? column.field->storedText(model) : std::string();
}

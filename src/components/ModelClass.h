#pragma once

#include "components/ModelList.h"
#include "components/SqlValue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

class BaseModel;
class ModelClass;

// What a declared field holds. Integers and booleans are "integer" columns, doubles
// "double", everything else "text".
enum class FieldType { Integer, Boolean, Double, Text, Json, Models, Record };

// One field of a model class, as the class declares it in its field table: name, type,
// where it lives in the object, and whether it is a secret (kept in the keychain).
class ModelField {
public:
    using Member = std::variant<int64_t BaseModel::*, bool BaseModel::*, double BaseModel::*,
        std::string BaseModel::*, nlohmann::json BaseModel::*, ModelList BaseModel::*>;
    // A field that holds another record.
    struct RecordAccess {
        std::function<std::shared_ptr<BaseModel>(const BaseModel&)> get;
        std::function<void(BaseModel&, std::shared_ptr<BaseModel>)> set;
        const ModelClass& (*recordClass)() = nullptr;
    };

    ModelField(std::string name, FieldType type, Member member, bool secret = false);
    ModelField(std::string name, RecordAccess record);

    const std::string& name() const { return name_; }
    FieldType type() const { return type_; }
    bool isSecret() const { return secret_; }

    // The text that goes into a table column: decimal digits for an integer, "1"/"0" for a
    // boolean, the text itself, compact JSON for a list or dictionary; the empty text for a
    // secret, a record or a list of records.
    std::string storedText(const BaseModel& model) const;
    // The value bound to the field's column (typed like storedText).
    SqlValue storedValue(const BaseModel& model) const;
    // The field's own text (a secret's real value); used to name and fill keychain items.
    std::string text(const BaseModel& model) const;

    // The field's value as JSON: numbers, booleans and texts typed, a JSON field as it is,
    // a list as an array and a record (null when none) each through the given conversion.
    nlohmann::json value(const BaseModel& model,
        const std::function<nlohmann::json(const BaseModel&)>& convertRecord) const;

    // Sets the field from a column value: an integer field takes an integer as it is and a
    // text as its decimal value, a boolean is YES for a non-zero value, NULL counts as the
    // empty text.
    void setFromStored(BaseModel& model, SqlValue value) const;
    // Sets the field from a server value; JSON null leaves the field as it was.
    void setFromJson(BaseModel& model, const nlohmann::json& value) const;
    // Gives `to` the field's value in `from` (both of the field's class).
    void copyValue(BaseModel& to, const BaseModel& from) const;

private:
    std::string name_;
    FieldType type_;
    Member member_ {};
    RecordAccess record_;
    bool secret_ = false;
};

// Optional attributes of a column, set by a class's column hook.
struct ColumnAttributes {
    int length = 0;
    bool notNull = false;
    bool unique = false;
    std::string check;
    std::string defaultValue;
    bool indexed = false; // the database keeps an index on the column ("<table>_<column>_index")
};

// One table column: a declared field under its own name.
struct Column {
    std::string name;
    std::string fieldName;
    std::string type; // "integer", "double" or "text"
    ColumnAttributes attributes;
    const ModelField* field = nullptr;
};

// The class-level description of a model class: ModelDescription("User").key("userId").
struct ModelDescription {
    explicit ModelDescription(std::string name)
        : className(std::move(name))
    {
    }
    ModelDescription& table(std::string name)
    {
        tableName = std::move(name);
        return *this;
    }
    ModelDescription& key(std::string name)
    {
        primaryKey = std::move(name);
        return *this;
    }
    ModelDescription& systemDB()
    {
        inSystemDB = true;
        return *this;
    }
    ModelDescription& attributes(std::function<void(Column&)> hook)
    {
        columnAttributes = std::move(hook);
        return *this;
    }

    std::string className;
    std::string tableName;             // empty: the class name
    std::string primaryKey = "rowid";  // a field name, or "rowid" (no key column)
    bool inSystemDB = false;
    std::function<void(Column&)> columnAttributes; // per-column hook
};

// Everything a model class answers at class level, built once from its field table: the
// column list, the statements, the constructor from a server dictionary, the fields by name.
class ModelClass {
public:
    using Factory = std::shared_ptr<BaseModel> (*)();

    ModelClass(ModelDescription description, std::vector<ModelField> fields, Factory factory);
    ModelClass(const ModelClass&) = delete;
    ModelClass& operator=(const ModelClass&) = delete;

    const std::string& className() const { return description_.className; }
    const std::string& getTableName() const { return description_.tableName; }
    const std::string& getPrimaryKey() const { return description_.primaryKey; }
    bool isInSystemDB() const { return description_.inSystemDB; }
    bool isOrderDesc() const { return true; }

    const std::vector<Column>& columns() const { return columns_; }
    // The column named by getPrimaryKey, when the class has such a field; else none.
    const Column* primaryKeyColumn() const { return primaryKey_; }
    const Column* column(std::string_view name) const;
    const std::vector<const Column*>& secretColumns() const { return secrets_; }
    const ModelField* field(std::string_view name) const;

    std::shared_ptr<BaseModel> newInstance() const { return factory_(); }
    bool owns(const BaseModel& model) const;

    // None when the argument is not a JSON object. The key field comes from "id", every
    // other field from the key of its own name.
    std::shared_ptr<BaseModel> createModelFromDic(const nlohmann::json& dictionary) const;
    // The key of a server dictionary that fills the column.
    std::string_view dictionaryKey(const Column& column) const
    {
        return &column == primaryKey_ ? std::string_view("id") : std::string_view(column.fieldName);
    }
    std::string getCreateTableSQL() const;
    // The documented text form of the statement that stores the instance; values as SQL
    // literals. Saving itself binds the values (see DBManager).
    std::string getInsertDataSQL(const BaseModel& model) const;
    nlohmann::json getDictionaryForModel(const BaseModel& model) const;
    std::string modelValueWithProperty(const Column& column, const BaseModel& model) const;
    // Empty for an integer key of 0 and for an empty text key; always for a keyless class.
    bool isPrimaryKeyEmpty(const BaseModel& model) const;

private:
    ModelDescription description_;
    std::vector<ModelField> fields_;
    std::vector<Column> columns_;
    const Column* primaryKey_ = nullptr;
    std::vector<const Column*> secrets_;
    std::unordered_map<std::string_view, size_t> byName_;
    Factory factory_;
};

#pragma once

#include "components/ModelClass.h"

#include <memory>
#include <string>
#include <string_view>

// The base of every model. A model class derives from Model<Itself> and declares its
// fields once, in the table of its static modelClass():
//
//     const ModelClass& User::modelClass()
//     {
//         static const ModelClass cls(ModelDescription("User").key("userId"),
//             { field("imageURL", &User::imageURL_), field("userId", &User::userId_), ...,
//               secretField("password", &User::password_) },
//             &make<User>);
//         return cls;
//     }
//
// The column list, the statements, createModelFromDic and the fields by name all come
// from that table.
class BaseModel {
public:
    virtual ~BaseModel() = default;

    // The class of this instance.
    virtual const ModelClass& classInfo() const = 0;

    // Sets a field by its name from a stored value; false when the class has no such field.
    bool setValue(std::string_view fieldName, const SqlValue& value);
    // A field's stored text; the empty text when the class has no such field.
    std::string storedText(std::string_view fieldName) const;

protected:
    BaseModel() = default;
    BaseModel(const BaseModel&) = default;
    BaseModel& operator=(const BaseModel&) = default;

    template <class M>
    static std::shared_ptr<BaseModel> make()
    {
        return std::make_shared<M>();
    }

    // Entries of a field table.
    template <class M>
    static ModelField field(std::string name, int64_t M::*member)
    {
        return { std::move(name), FieldType::Integer, static_cast<int64_t BaseModel::*>(member) };
    }
    template <class M>
    static ModelField field(std::string name, bool M::*member)
    {
        return { std::move(name), FieldType::Boolean, static_cast<bool BaseModel::*>(member) };
    }
    template <class M>
    static ModelField field(std::string name, double M::*member)
    {
        return { std::move(name), FieldType::Double, static_cast<double BaseModel::*>(member) };
    }
    template <class M>
    static ModelField field(std::string name, std::string M::*member)
    {
        return { std::move(name), FieldType::Text, static_cast<std::string BaseModel::*>(member) };
    }
    template <class M>
    static ModelField field(std::string name, nlohmann::json M::*member)
    {
        return { std::move(name), FieldType::Json, static_cast<nlohmann::json BaseModel::*>(member) };
    }
    template <class M>
    static ModelField field(std::string name, ModelList M::*member)
    {
        return { std::move(name), FieldType::Models, static_cast<ModelList BaseModel::*>(member) };
    }
    template <class M, class R>
    static ModelField field(std::string name, std::shared_ptr<R> M::*member)
    {
        ModelField::RecordAccess access;
        access.get = [member](const BaseModel& model) -> std::shared_ptr<BaseModel> {
            return static_cast<const M&>(model).*member;
        };
        access.set = [member](BaseModel& model, std::shared_ptr<BaseModel> value) {
            static_cast<M&>(model).*member = std::dynamic_pointer_cast<R>(std::move(value));
        };
        access.recordClass = &R::modelClass;
        return { std::move(name), std::move(access) };
    }
    // A password, token or SIP password: its column holds the empty text, its value lives
    // in the keychain.
    template <class M>
    static ModelField secretField(std::string name, std::string M::*member)
    {
        return { std::move(name), FieldType::Text, static_cast<std::string BaseModel::*>(member), true };
    }
};

// Class-level operations of a model class D, answered from D::modelClass().
template <class D>
class Model : public BaseModel {
public:
    const ModelClass& classInfo() const override { return D::modelClass(); }

    static std::shared_ptr<D> createModelFromDic(const nlohmann::json& dictionary)
    {
        return std::static_pointer_cast<D>(D::modelClass().createModelFromDic(dictionary));
    }
    static const std::string& getTableName() { return D::modelClass().getTableName(); }
    static const std::string& getPrimaryKey() { return D::modelClass().getPrimaryKey(); }
    static bool isInSystemDB() { return D::modelClass().isInSystemDB(); }
    static bool isOrderDesc() { return D::modelClass().isOrderDesc(); }
    static std::string getCreateTableSQL() { return D::modelClass().getCreateTableSQL(); }
    static std::string getInsertDataSQL(const D& model) { return D::modelClass().getInsertDataSQL(model); }
    static nlohmann::json getDictionaryForModel(const D& model) { return D::modelClass().getDictionaryForModel(model); }
    static std::string modelValueWithProperty(std::string_view column, const D& model)
    {
        const Column* c = D::modelClass().column(column);
        return c ? D::modelClass().modelValueWithProperty(*c, model) : std::string();
    }
};

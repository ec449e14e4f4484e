#pragma once

#include "components/ModelClass.h"

#include <simdjson.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Reads server dictionaries from JSON text straight into models, through the class's own
// field table, without building the parsed document first. A model read here equals the
// one ModelClass::createModelFromDic makes from the parsed text: numbers as texts and texts
// as numbers, nulls, unknown keys and "id" for the key are taken alike, and a key given twice
// counts with its last value. Every value is read to its end, the ones no field takes too,
// so that text the parser of the dictionary form refuses is refused here as well. Faults
// are thrown as simdjson::simdjson_error.
class ModelReader {
public:
    using Value = simdjson::ondemand::value;
    using Object = simdjson::ondemand::object;

    // A scalar as the dictionary form types it; objects and arrays are none of these.
    struct Scalar {
        enum class Kind { Null, Integer, Unsigned, Real, Boolean, Text, Other };
        Kind kind = Kind::Null;
        int64_t integer = 0;
        uint64_t unsignedInteger = 0;
        double real = 0;
        bool boolean = false;
        std::string_view text; // valid until the reader moves on
    };

    // The fields of one model that a dictionary has filled so far.
    class Filling {
    public:
        explicit Filling(BaseModel& model)
            : model_(model)
        {
        }
        BaseModel& model() const { return model_; }

    private:
        friend class ModelReader;
        BaseModel& model_;
        std::array<uint64_t, 4> seen_ {};
    };

    explicit ModelReader(const ModelClass& cls);

    const ModelClass& modelClass() const { return cls_; }

    // Sets the fields that `key` names from `value`; false, with the value read and checked
    // but not kept, when no field takes the key.
    bool take(Filling& filling, std::string_view key, Value value) const;
    // A field's value from a scalar read by the caller (who used it for something too).
    bool take(Filling& filling, std::string_view key, const Scalar& scalar) const;

    // One dictionary as a model; none, with the value checked, when it is no object.
    std::shared_ptr<BaseModel> read(Value value) const;
    template <class M>
    std::shared_ptr<M> read(Value value) const
    {
        return std::static_pointer_cast<M>(read(value));
    }

    // The key of an object's field, unescaped.
    static std::string_view keyOf(simdjson::ondemand::field& field);
    // A scalar value, read and checked; objects and arrays are checked and come back as Other.
    static Scalar scalar(Value value);
    // Reads and checks a value that nobody keeps.
    static void check(Value value);
    // An integer as the server's identifiers are read: a number (truncated, within the
    // 64-bit limits) or the decimal digits at the start of a text; 0 for anything else.
    static int64_t integerOf(const Scalar& scalar);

    enum class Outcome { Read, NotAnArray, Malformed };
    // Reads a JSON text whose top level is an array, giving each element to `element` in
    // order, one element in memory at a time (beside the text). Malformed when
    // the text, anywhere, is no JSON (then `element` may have seen the elements before the
    // fault) and, with nothing given, when it nests deeper than foundation::kMaxJsonDepth;
    // NotAnArray, with nothing given, for any other top level.
    static Outcome readArray(std::string& text, const std::function<void(Value)>& element);

private:
    struct Target {
        const Column* column;
        size_t index;
    };
    void set(Filling& filling, const Target& target, const Scalar& scalar) const;
    void mark(Filling& filling, const Target& target) const;

    const ModelClass& cls_;
    std::unordered_map<std::string_view, std::vector<Target>> byKey_;
    std::shared_ptr<BaseModel> pristine_; // a new instance: what a key given again starts from
};
